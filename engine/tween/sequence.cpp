/*
 * Builds a sequence's timeline through chainable calls that confirm the sequence can still change
 * and then hand the placement to its SequenceNode. The calls that place tweens share Add, which
 * takes the child from its server and gives the sequence ownership of it. Where an appended or
 * joined item lands depends on what the node has recorded so far, so the order of the calls
 * matters.
 */
#include "engine/tween/sequence.h"

#include "engine/tween/sequence_node.h"
#include "engine/tween/tween_server.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

namespace {

void CheckSeconds(float seconds, const char* operation) {
    // The negated >= also refuses NaN, which fails every ordered comparison; isfinite then catches
    // infinity.
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        throw std::invalid_argument(std::string(operation) +
                                    ": seconds must be finite and >= 0, got " +
                                    std::to_string(seconds));
    }
}

} // namespace

SequenceHandle::SequenceHandle(std::shared_ptr<detail::TweenStatus> status,
                               detail::SequenceNode* node)
    : TweenHandle(std::move(status), node)
    , _sequence(node) {}

// Live throws first when the sequence is gone, so _sequence is dereferenced only while its node
// exists.
detail::SequenceNode& SequenceHandle::Editable(const char* operation) const {
    Live(operation);
    if (_sequence->HasStarted() || _sequence->Status()->state != TweenState::Created) {
        throw std::logic_error(std::string(operation) + ": the sequence has already started");
    }
    return *_sequence;
}

void SequenceHandle::Add(const char* operation, double atSeconds, const TweenHandle& tween) {
    detail::SequenceNode& sequence = Editable(operation);
    detail::TweenNode* child = tween.Find();
    if (child == nullptr) {
        throw std::logic_error(std::string(operation) + ": the tween is gone");
    }
    if (child == &sequence) {
        throw std::logic_error(std::string(operation) + ": a sequence cannot contain itself");
    }
    if (child->Parent() != nullptr) {
        throw std::logic_error(std::string(operation) + ": the tween is already in a sequence");
    }
    if (child->HasStarted() || child->Status()->state != TweenState::Created) {
        throw std::logic_error(std::string(operation) + ": the tween has already started");
    }
    // Insert needs a finite length to work out where the child ends.
    if (child->IsEndless()) {
        throw std::logic_error(std::string(operation) +
                               ": a tween with endless loops has no end to place after");
    }
    if (&child->Server() != &sequence.Server()) {
        throw std::logic_error(std::string(operation) + ": the tween belongs to another world");
    }
    // Detach gives up the server's ownership, so it comes after all the checks: a refused tween
    // stays with its server.
    sequence.Insert(atSeconds, sequence.Server().Detach(*child));
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
    // CycleSeconds is the current end. At an end of 0.5, a tween with a 0.5 s delay is passed on
    // at 0.5 and the node starts it at 1.0.
    Add("Append", Editable("Append").CycleSeconds(), tween);
    return *this;
}

SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) {
    // The recorded place already includes the previous tween's delay; the joined tween's own delay
    // is added on top.
    Add("Join", Editable("Join").LastInsertSeconds(), tween);
    return *this;
}

SequenceHandle& SequenceHandle::Insert(float atSeconds, const TweenHandle& tween) {
    CheckSeconds(atSeconds, "Insert");
    Add("Insert", atSeconds, tween);
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    CheckSeconds(seconds, "AppendInterval");
    Editable("AppendInterval").AppendInterval(seconds);
    return *this;
}

SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
    CheckSeconds(seconds, "PrependInterval");
    Editable("PrependInterval").PrependInterval(seconds);
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
    detail::SequenceNode& sequence = Editable("AppendCallback");
    // The callback sits at the current end without lengthening the timeline. A tween appended next
    // without a delay shares that time but comes after it in entry order.
    sequence.InsertCallback(sequence.CycleSeconds(), std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float atSeconds, std::function<void()> callback) {
    CheckSeconds(atSeconds, "InsertCallback");
    Editable("InsertCallback").InsertCallback(atSeconds, std::move(callback));
    return *this;
}

} // namespace pulley
