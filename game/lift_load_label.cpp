/*
 * Turns a lift's public state into the look of its badge, polled once a frame with no events from
 * the lift. Refresh decides visibility first and stops there for a hidden badge, then derives
 * text, colours and scale from the same weight and capacity, so the three agree within a frame.
 */
#include "game/lift_load_label.h"

#include "engine/core/clock.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/lift_manager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// Weights are sums of whole characters; this keeps a sum like 0.1 x 10 from reading as 1 short.
constexpr float kWeightTolerance = 1e-3f;

// Rounds up after taking off the tolerance: 6.2 reads as 7, while 10.0005 still reads as 10.
int Places(float weight) {
    return static_cast<int>(std::ceil(weight - kWeightTolerance));
}

} // namespace

void LiftLoadLabel::Describe(pulley::FieldTable<LiftLoadLabel>& fields) {
    fields.Field("_lift", &LiftLoadLabel::_lift)
        .Field("_text", &LiftLoadLabel::_text)
        .Field("_back", &LiftLoadLabel::_back)
        .Field("_backColor", &LiftLoadLabel::_backColor)
        .Field("_textColor", &LiftLoadLabel::_textColor)
        .Field("_fullBackColor", &LiftLoadLabel::_fullBackColor)
        .Field("_fullTextColor", &LiftLoadLabel::_fullTextColor)
        .Field("_pulseScale", &LiftLoadLabel::_pulseScale)
        .Field("_pulseSeconds", &LiftLoadLabel::_pulseSeconds);
}

std::string LiftLoadLabel::LoadText(float weight, float capacity) {
    return std::to_string(std::max(0, Places(weight))) + "/" + std::to_string(Places(capacity));
}

bool LiftLoadLabel::IsFull(float weight, float capacity) {
    return weight >= capacity - kWeightTolerance;
}

void LiftLoadLabel::Awake() {
    // Hidden until a lift in play says otherwise: the frame the level is created in included.
    Show(false);
}

void LiftLoadLabel::Update() {
    Refresh();
}

void LiftLoadLabel::Refresh() {
    const LiftManager* lift = _lift.Get();
    // A falling lift counts as in play whatever its barrier says; a Normal one must also be open.
    const bool inPlay = lift != nullptr && lift->LiftAvailable && !lift->IsIdleMode() &&
                        ((lift->StateLift == LiftManager::LiftState::Normal && lift->IsOpen()) ||
                         lift->StateLift == LiftManager::LiftState::FallingDown);
    Show(inPlay);
    if (!inPlay) {
        return;
    }
    _full = IsFull(lift->Weight(), lift->MaxWeight());
    if (pulley::Label* text = _text.Get()) {
        text->SetText(LoadText(lift->Weight(), lift->MaxWeight()));
        text->SetColor(_full ? _fullTextColor : _textColor);
    }
    if (pulley::Image* back = _back.Get()) {
        back->SetColor(_full ? _fullBackColor : _backColor);
    }
    float scale = 1.0f;
    // The test on _pulseSeconds also keeps the division below from dividing by zero.
    if (_full && _pulseSeconds > 0.0f) {
        const double phase = GetClock().UnscaledTimeAsDouble() / _pulseSeconds;
        // The wave runs from 0 to 1 and back once per pulse: with a scale of 1.18 and 0.5 seconds,
        // the badge is at 1.0 at phase 0 and at 1.18 a quarter of a second later.
        const float wave =
            0.5f - 0.5f * static_cast<float>(std::cos(2.0 * std::numbers::pi * phase));
        scale = 1.0f + (_pulseScale - 1.0f) * wave;
    }
    GetTransform().SetLocalScale(pulley::Vector3(scale));
}

void LiftLoadLabel::Show(bool shown) {
    // _shown starts as true, so the first Show(false) from Awake gets past this test and really
    // hides the badge.
    if (shown == _shown) {
        return;
    }
    _shown = shown;
    const float alpha = shown ? 1.0f : 0.0f;
    if (pulley::Label* text = _text.Get()) {
        text->SetRendererAlpha(alpha);
    }
    if (pulley::Image* back = _back.Get()) {
        back->SetRendererAlpha(alpha);
    }
    // Refresh returns early while hidden, so the full look's flag and scale must be reset here.
    if (!shown) {
        _full = false;
        GetTransform().SetLocalScale(pulley::Vector3(1.0f));
    }
}
