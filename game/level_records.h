// LiftData and StepData: the per-lift and per-step records a level template authors.
#pragma once

#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <string>

namespace pulley {
class GameObject;
} // namespace pulley

/// One lift of a level. The level holds three, left (index 0), centre (1), right (2).
struct LiftData {
    /// A label for authors; not read by the game.
    std::string Name;
    /// False switches the lift object off for this level.
    bool Enabled = true;
    /// Lift-config mode: bring the lift in after DelayStart seconds.
    bool StartDelay = false;
    float DelayStart = 0.0f;
    /// Lift-config mode: bring the lift in once the level has delivered CountStart characters.
    bool StartCount = false;
    std::int32_t CountStart = 0;
    /// Authored, not read by the game.
    float StartingPosition = 0.0f;
    /// Lift-config mode: after each validation the lift comes back empty. Forced to false in
    /// steps mode.
    bool ComeBackAfterFill = false;
    /// The lift's object, which carries its LiftManager.
    pulley::Ref<pulley::GameObject> LiftObject;

    static void Describe(pulley::FieldTable<LiftData>& fields);
};

/// One step: which lifts come in, each after its delay in seconds. The step ends when all of them
/// have been validated.
struct StepData {
    bool LiftLeft = false;
    float LiftLeftDelay = 0.0f;
    bool LiftCenter = false;
    float LiftCenterDelay = 0.0f;
    bool LiftRight = false;
    float LiftRightDelay = 0.0f;

    static void Describe(pulley::FieldTable<StepData>& fields);
};
