/*
 * Runs one level from setup to a single outcome. Start connects the lift records to the launcher,
 * which calls StartLevel once the crowd is in place. From there one of two routines polls once per
 * frame: ExecuteSteps plays the authored steps in order, while WatchUsedUpCrowd waits until no
 * more characters can be brought in. EndLevel then compares Validated with ValidateCount. EndLevel
 * and NoteLiftFell share _outcome, and whichever sets it first decides the level.
 */
#include "game/level_manager.h"

#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/character_launcher.h"
#include "game/level_rules.h"
#include "game/lift_manager.h"
#include "template/flow/demo_camera_manager.h"
#include "template/flow/demo_flow_manager.h"
#include "template/flow/demo_graph.h"
#include "template/progress/currency.h"

#include <stdexcept>
#include <string>
#include <tuple>

using Talvo::PrototypeTemplate::Demo::DemoGraph;

namespace {

/// Lift record indices.
constexpr std::size_t kLeft = 0;
constexpr std::size_t kCenter = 1;
constexpr std::size_t kRight = 2;

} // namespace

void LevelManager::Describe(pulley::FieldTable<LevelManager>& fields) {
    fields.Field("_useLiftConfig", &LevelManager::_useLiftConfig)
        .Field("_stepsData", &LevelManager::_stepsData)
        .Field("FloorLose", &LevelManager::FloorLose)
        .Field("_lifts", &LevelManager::_lifts)
        .Field("ValidateCount", &LevelManager::ValidateCount)
        .Field("CharacterCount", &LevelManager::CharacterCount)
        .Field("_characterLauncher", &LevelManager::_characterLauncher)
        .Field("LevelCamera", &LevelManager::LevelCamera)
        .Field("ScoreLimits", &LevelManager::ScoreLimits);
}

// Dereferences without a test, so the _characterLauncher field has to be authored.
CharacterLauncher& LevelManager::Launcher() const {
    return *_characterLauncher;
}

std::vector<LiftManager*> LevelManager::Lifts() const {
    std::vector<LiftManager*> lifts;
    for (const auto& lift : _liftManagers) {
        lifts.push_back(lift.Get());
    }
    return lifts;
}

int LevelManager::Score() const {
    return LevelRules::Score(Validated, ValidateCount, CharacterCount, ScoreLimits);
}

// --- Entry and exit --------------------------------------------------------------------------

void LevelManager::LevelIn() {
    StartRoutine(LevelInCR());
}

void LevelManager::LevelOut() {
    StartRoutine(LevelOutCR());
}

pulley::Routine LevelManager::LevelInCR() {
    if (const pulley::Camera* camera = LevelCamera.Get()) {
        DemoGraph::DemoCameraManager().SetRegularCamera(*camera);
        camera->GetGameObject().SetActive(false);
    }
    co_await pulley::NextFrame();
}

pulley::Routine LevelManager::LevelOutCR() {
    // Destroys from the root of the hierarchy, so this component goes along with the rest of the
    // level.
    GetWorld().Destroy(GetTransform().Root().GetGameObject());
    co_await pulley::NextFrame();
}

// --- First frame ---------------------------------------------------------------------------------

void LevelManager::Awake() {
    // Acts on disabled records alone; SetUpLevel later sets the active state of both kinds.
    for (const LiftData& data : _lifts) {
        if (pulley::GameObject* object = data.LiftObject.Get();
            object != nullptr && !data.Enabled) {
            object->SetActive(false);
        }
    }
}

void LevelManager::Start() {
    SetUpLevel();
}

void LevelManager::SetUpLevel() {
    // The steps and ChooseInputMode index records 0 to 2 without checking, so a shorter list has
    // to stop here.
    if (_lifts.size() < 3) {
        throw std::invalid_argument("LevelManager on '" + GetGameObject().Name() +
                                    "': a level needs three lift records (left, centre, right)");
    }
    _liftManagers.clear();
    std::vector<LiftManager*> lifts;
    for (std::size_t i = 0; i < _lifts.size(); ++i) {
        LiftData& data = _lifts[i];
        pulley::GameObject* object = data.LiftObject.Get();
        LiftManager* lift = object != nullptr ? object->GetComponent<LiftManager>() : nullptr;
        if (lift == nullptr) {
            throw std::invalid_argument("LevelManager on '" + GetGameObject().Name() +
                                        "': lift record " + std::to_string(i) +
                                        " names no object with a LiftManager");
        }
        object->SetActive(data.Enabled);
        if (data.Enabled) {
            lift->Setup(data, *this, _useLiftConfig);
        }
        // Disabled lifts are kept too, so an index means the same lift in _lifts, in _liftManagers
        // and in the launcher's list.
        _liftManagers.emplace_back(lift);
        lifts.push_back(lift);
    }
    Launcher().Spawn(CharacterCount, lifts, *this);
    // Running after Spawn is early enough: the launcher reads its mode in Update, which ignores
    // input until the crowd has been spawned over later frames.
    ChooseInputMode();
}

// Derives the mode from the sides the steps use and gives the lifts matching sides. When the rules
// yield no mode, the launcher's authored mode and the lifts' sides stay as they are.
void LevelManager::ChooseInputMode() {
    const std::optional<InputMode> mode = LevelRules::InputModeFor(LevelRules::SidesOf(_stepsData));
    if (!mode) {
        return;
    }
    CharacterLauncher& launcher = Launcher();
    launcher.InputMode = *mode;
    switch (*mode) {
    case InputMode::Single:
        _liftManagers[kCenter]->Side = SideToLaunch::Center;
        break;
    case InputMode::Double:
        // The centre record plays the left lift in this mode; CheckTargetLift makes the same
        // choice with its index 1.
        _liftManagers[kCenter]->Side = SideToLaunch::Left;
        _liftManagers[kRight]->Side = SideToLaunch::Right;
        break;
    case InputMode::Triple:
        _liftManagers[kLeft]->Side = SideToLaunch::Left;
        _liftManagers[kCenter]->Side = SideToLaunch::Center;
        _liftManagers[kRight]->Side = SideToLaunch::Right;
        break;
    }
}

// --- Play ----------------------------------------------------------------------------------------

void LevelManager::StartLevel() {
    // A second call must not start a second routine, which would run the steps twice over the same
    // lifts.
    if (_levelStarted) {
        return;
    }
    _levelStarted = true;
    StartRoutine(_useLiftConfig ? WatchUsedUpCrowd() : ExecuteSteps());
}

// The currency gets this delivery, while listeners get the running total. After deliveries of 4
// and 3, the second call pays 3 and reports 7.
void LevelManager::ValidatedCharacters(int count, float liftCapacity) {
    (void)liftCapacity;
    pulley::Log::Debug("Count : ");
    Validated += count;
    pulley::Log::Debug("Total validated : " + std::to_string(Validated));
    DemoGraph::Currency().GainCurrency(count);
    OnCharactersValidated.Invoke(static_cast<float>(Validated), static_cast<float>(ValidateCount),
                                 static_cast<float>(CharacterCount));
}

// Returns true just for the call that settles the level, so a caller can tell a deciding fall from
// one after the outcome. It does not notify the level flow itself.
bool LevelManager::NoteLiftFell() {
    if (_outcome) {
        return false;
    }
    _outcome = Outcome::Lost;
    return true;
}

bool LevelManager::AnyLiftFell() const {
    for (const auto& lift : _liftManagers) {
        if (const LiftManager* l = lift.Get(); l != nullptr && l->HasFallen()) {
            return true;
        }
    }
    return false;
}

// Characters inside a lift count as used up here; SettleUsedUpCrowd covers them by waiting for
// their lift.
bool LevelManager::CrowdUsedUp() const {
    const CharacterLauncher& launcher = Launcher();
    return launcher.CharacterAvailable() < 1 && launcher.InFlightCount() == 0;
}

// Asks the active lifts to close and reports whether they have all finished. It has an effect on
// the lifts although it is const, so call it only once CrowdUsedUp holds.
bool LevelManager::SettleUsedUpCrowd(const std::vector<LiftManager*>& lifts) const {
    bool idle = true;
    for (LiftManager* lift : lifts) {
        if (lift == nullptr || !lift->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        if (lift->HasFallen()) {
            return false; // the fall reports the loss; the level ends no other way
        }
        // Called before the busy test and regardless of earlier results, so one busy lift does not
        // keep the next from closing.
        lift->CloseWhenCrowdUsedUp();
        idle = idle && !lift->IsBusy();
    }
    return idle;
}

// Plays the steps one after another. A step ends when the lifts it uses are validated, or when the
// crowd is used up and those lifts are idle; the second case ends the level too. A step that uses
// no lift passes after one frame.
pulley::Routine LevelManager::ExecuteSteps() {
    for (std::size_t index = 0; index < _stepsData.size(); ++index) {
        _currentStep = static_cast<int>(index);
        const StepData step = _stepsData[index];
        std::vector<pulley::Ref<LiftManager>> checked;
        const std::array<std::tuple<bool, float, std::size_t>, 3> sides = {
            std::tuple{step.LiftLeft, step.LiftLeftDelay, kLeft},
            std::tuple{step.LiftCenter, step.LiftCenterDelay, kCenter},
            std::tuple{step.LiftRight, step.LiftRightDelay, kRight}};
        for (const auto& [used, delaySeconds, lift] : sides) {
            if (used) {
                _liftManagers[lift]->WaitAndStartDelay(delaySeconds);
                checked.push_back(_liftManagers[lift]);
            }
        }

        bool crowdEnd = false;
        while (true) {
            bool allValidated = true;
            std::vector<LiftManager*> lifts;
            for (const auto& lift : checked) {
                allValidated = allValidated && lift->Validated;
                lifts.push_back(lift.Get());
            }
            // The order of the conditions matters: SettleUsedUpCrowd closes lifts, so it must not
            // run while characters are still waiting or flying.
            if (!allValidated && CrowdUsedUp() && SettleUsedUpCrowd(lifts)) {
                crowdEnd = true;
                break;
            }
            co_await pulley::NextFrame();
            // Uses the result from before the wait, so a finished step lasts one more frame before
            // the next one starts its lifts.
            if (allValidated) {
                break;
            }
        }
        // With an empty pool the remaining steps are skipped, even if this one was validated.
        if (crowdEnd || Launcher().CharacterAvailable() < 1) {
            break;
        }
        pulley::Log::Debug("Step validated");
    }
    _currentStep.reset();
    EndLevel();
}

pulley::Routine LevelManager::WatchUsedUpCrowd() {
    while (true) {
        co_await pulley::NextFrame();
        // A fall has already settled the level, so the routine leaves without going through
        // EndLevel.
        if (_outcome) {
            co_return;
        }
        if ((CrowdUsedUp() && SettleUsedUpCrowd(Lifts())) || NoLiftCanCome()) {
            break;
        }
    }
    EndLevel();
}

// Covers the case where characters remain in the pool but no active lift is open, busy or coming
// in. Someone still in flight holds the answer at false.
bool LevelManager::NoLiftCanCome() const {
    if (Launcher().InFlightCount() > 0) {
        return false;
    }
    // Runs every frame: walks the lifts in place rather than through a copy of the list.
    for (const auto& ref : _liftManagers) {
        const LiftManager* lift = ref.Get();
        if (lift == nullptr || !lift->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        if (lift->HasFallen()) {
            return false; // the fall reports the loss
        }
        if (lift->IsOpen() || lift->IsBusy() || lift->IsComingIn()) {
            return false;
        }
    }
    return true;
}

// Reaching ValidateCount exactly is a win: with 20 required, 20 wins and 19 loses. The outcome is
// stored before the flow is told, so a call arriving during that notification returns at once.
void LevelManager::EndLevel() {
    if (_outcome) {
        return;
    }
    if (Validated < ValidateCount) {
        _outcome = Outcome::Lost;
        DemoGraph::DemoFlowManager().LevelLost();
    } else {
        _outcome = Outcome::Won;
        DemoGraph::DemoFlowManager().LevelWon(Score());
    }
}
