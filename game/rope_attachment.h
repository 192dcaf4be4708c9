// RopeAttachment: one pinned end of a rope, as a lift lists them to release them when it falls.
#pragma once

#include "engine/core/field_codec.h"
#include "engine/core/ref.h"
#include "engine/physics/rope.h"

struct RopeAttachment {
    /// The rope; an attachment without one does nothing.
    pulley::Ref<pulley::Rope> Rope;
    /// Which end of it this attachment pins.
    pulley::RopeEnd End = pulley::RopeEnd::Start;

    /// Authored fields: "Rope" (a Rope component), "End" ("Start" or "End").
    static void Describe(pulley::FieldTable<RopeAttachment>& fields) {
        fields.Field("Rope", &RopeAttachment::Rope).Field("End", &RopeAttachment::End);
    }

    /// Releases the end (from the next physics step the rope hangs free there).
    void Disable() const {
        if (pulley::Rope* rope = Rope.Get()) {
            rope->SetAttached(End, false);
        }
    }
    bool IsAttached() const {
        const pulley::Rope* rope = Rope.Get();
        return rope != nullptr && rope->IsAttached(End);
    }
};
