// LevelManager: the component on the root of every level template. It prepares the level's three
// lifts and its crowd launcher on its first frame, runs the level's steps, keeps the count of
// delivered characters, pays one unit of currency per character, announces completion through the
// static OnCharactersValidated event and reports the win or the loss to the level flow.
//
// Life cycle:
//   created by the level host, which calls LevelIn() at once (the level camera is handed to the
//   camera direction and switched off; the disabled lifts are already off, so the frame of the
//   creation never shows them) -> first frame (Start): lifts set up, the crowd starts
//   spawning, the input mode is chosen from the sides the steps use -> the launcher calls
//   StartLevel() when the crowd is in place: steps mode runs the step executor; lift-config mode
//   lets each lift follow its record -> the level ends with LevelWon(score) or LevelLost() on the
//   level flow (a falling lift reports its own loss), once: whatever falls after the end reports
//   nothing -> idle until the host calls LevelOut(),
//   which removes the level object (with its lifts, launcher and crowd) at the end of the frame.
//
// The level also ends when its crowd is used up (nothing left to launch, nothing in flight, every
// lift idle), in both modes: a lift holding characters whose countdown never started then starts
// it, so they are delivered; a lift that can receive nobody more is not waited for. Without this a
// step whose lift stays empty, or a lift-config level, could never end.
//
// Authored fields: "_useLiftConfig", "_stepsData" (StepData list), "FloorLose" (object),
// "_lifts" (three LiftData, left, centre, right), "ValidateCount", "CharacterCount",
// "_characterLauncher" (CharacterLauncher), "LevelCamera" (Camera), "ScoreLimits" (three
// ascending fractions in [0, 1]).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/notification.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/input_mode.h"
#include "game/level_records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pulley {
class Camera;
}

class CharacterLauncher;
class LiftManager;

class LevelManager : public pulley::Behaviour {
public:
    using InputMode = ::InputMode;
    /// The completion callback: delivered so far, needed to win, crowd size.
    using Damaged =
        std::function<void(float completionReached, float completionGoal, float completionMax)>;

    /// How a level ended from within (a fall is reported by the lift and recorded here too).
    enum class Outcome { Won, Lost };

    /// Raised by every level after each validation with (Validated, ValidateCount,
    /// CharacterCount). One for the whole program; subscribe and unsubscribe are compare-and-swap
    /// loops. Nothing is raised without a subscriber.
    static inline pulley::AtomicNotification<float, float, float> OnCharactersValidated;
    /// Test only: drops every subscriber of OnCharactersValidated, which otherwise outlives the
    /// tests of a program.
    static void ResetForTests() { OnCharactersValidated.Clear(); }

    static void Describe(pulley::FieldTable<LevelManager>& fields);

    /// Starts the entry routine: the level camera's placement goes to the camera direction and
    /// the level camera's object is switched off.
    void LevelIn();
    /// Starts the exit routine: the level's root object is removed at the end of this frame.
    void LevelOut();
    /// The launcher's call once the crowd is in place: runs the steps (steps mode) or watches for
    /// the crowd to be used up (lift-config mode).
    void StartLevel();
    /// A lift's report at its validation: `count` characters delivered (liftCapacity, its load
    /// ratio, is not used). Adds to Validated, pays `count` units of currency, raises
    /// OnCharactersValidated.
    void ValidatedCharacters(int count, float liftCapacity);

    /// The level's crowd launcher. Throws pulley::MissingReferenceError when the template names
    /// none.
    CharacterLauncher& Launcher() const;

    // --- Queries (tests, autoplay) -----------------------------------------------------------

    bool UsesLiftConfig() const { return _useLiftConfig; }
    const std::vector<StepData>& Steps() const { return _stepsData; }
    /// The lift records, left, centre, right.
    const std::vector<LiftData>& LiftRecords() const { return _lifts; }
    /// The lifts in record order (disabled ones included) once the first frame ran; empty before.
    std::vector<LiftManager*> Lifts() const;
    /// The step being run (0-based) while the executor runs; nullopt otherwise.
    std::optional<int> CurrentStep() const { return _currentStep; }
    /// Set once the level has ended from within (executor, used-up crowd, or a fall).
    std::optional<Outcome> Ended() const { return _outcome; }
    /// The star count the level would score now (1 to 3), as a win reports it.
    int Score() const;

    /// Called by a falling lift before it reports the loss. True when this fall ends the level;
    /// false when it had already ended (won, lost, or another lift fell), and the lift then
    /// reports nothing: one end per level.
    bool NoteLiftFell();
    /// A lift of this level has broken and fallen (from the overload on, before the loss is
    /// reported).
    bool AnyLiftFell() const;

    // Authored and run-time values read by others.
    pulley::Ref<pulley::GameObject> FloorLose;
    std::int32_t Validated = 0;
    std::int32_t ValidateCount = 0;
    std::int32_t CharacterCount = 0;
    pulley::Ref<pulley::Camera> LevelCamera;
    std::array<float, 3> ScoreLimits{0.0f, 0.5f, 0.85f};

protected:
    void Awake() override;
    void Start() override;

private:
    void SetUpLevel();
    void ChooseInputMode();
    /// Nothing left to launch and nothing in flight.
    bool CrowdUsedUp() const;
    /// When the crowd is used up: starts the countdown of lifts still holding characters and
    /// answers whether every one of `lifts` is idle (validated, away, or open and empty).
    bool SettleUsedUpCrowd(const std::vector<LiftManager*>& lifts) const;
    void EndLevel();

    pulley::Routine LevelInCR();
    pulley::Routine LevelOutCR();
    pulley::Routine ExecuteSteps();
    pulley::Routine WatchUsedUpCrowd();

    bool _useLiftConfig = false;
    std::vector<StepData> _stepsData;
    std::vector<LiftData> _lifts;
    pulley::Ref<CharacterLauncher> _characterLauncher;

    std::vector<pulley::Ref<LiftManager>> _liftManagers;
    std::optional<int> _currentStep;
    std::optional<Outcome> _outcome;
    bool _levelStarted = false;
};
