/*
 * Chooses one virtual camera per frame and moves the real Camera to its view, cutting or blending
 * when the choice changes. Direct runs the steps: ChooseLive picks, BlendSecondsFor sets the
 * length of a switch, and the result is written to the Camera. The Camera itself holds the view a
 * new blend starts from, so it must be read before that write.
 */
#include "engine/render/camera_brain.h"

#include "engine/core/field_codec.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_server.h"
#include "engine/render/virtual_camera.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

namespace {

void CheckBlendSeconds(float seconds) {
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        throw std::invalid_argument("a camera blend time must be 0 or more seconds, got " +
                                    std::to_string(seconds));
    }
}

// Highest priority; between equals, the most recently activated.
VirtualCamera* ChooseLive(const std::vector<VirtualCamera*>& candidates) {
    // Inactive candidates are skipped, and null means that none was active. Priorities 10, 20, 20
    // with serials 7, 3, 5 pick the third.
    VirtualCamera* best = nullptr;
    for (VirtualCamera* candidate : candidates) {
        if (!candidate->IsActiveAndEnabled()) {
            continue;
        }
        if (best == nullptr || candidate->Priority() > best->Priority() ||
            (candidate->Priority() == best->Priority() &&
             candidate->ActivationSerial() > best->ActivationSerial())) {
            best = candidate;
        }
    }
    return best;
}

CameraState StateOf(const Camera& camera) {
    const Transform& t = camera.GetTransform();
    return {t.Position(), t.Rotation(), camera.FieldOfView()};
}

} // namespace

void CameraBlendRule::Describe(FieldTable<CameraBlendRule>& fields) {
    fields.Field("from", &CameraBlendRule::from)
        .Field("to", &CameraBlendRule::to)
        .Field("seconds", &CameraBlendRule::seconds);
}

void CameraBrain::Describe(FieldTable<CameraBrain>& fields) {
    fields.Field("_defaultBlendSeconds", &CameraBrain::_defaultBlendSeconds)
        .Field("_customBlends", &CameraBrain::_customBlends);
}

void CameraBrain::SetDefaultBlendSeconds(float seconds) {
    CheckBlendSeconds(seconds);
    _defaultBlendSeconds = seconds;
}

void CameraBrain::SetCustomBlends(std::vector<CameraBlendRule> rules) {
    for (const CameraBlendRule& rule : rules) {
        // Every rule is checked before the move, so one bad time leaves the old rules in place.
        CheckBlendSeconds(rule.seconds);
    }
    _customBlends = std::move(rules);
}

float CameraBrain::BlendSecondsFor(std::string_view from, std::string_view to) const {
    const CameraBlendRule* anyToThis = nullptr;
    const CameraBlendRule* thisToAny = nullptr;
    // An exact pair returns at once; one-sided matches are only remembered, as an exact pair may
    // follow later in the list. With ("", B) at 1 s, (A, "") at 3 s and (A, B) at 0.5 s, A to B
    // takes 0.5, C to B 1 and A to D 3.
    for (const CameraBlendRule& rule : _customBlends) {
        const bool fromMatches = rule.from == from;
        const bool toMatches = rule.to == to;
        if (fromMatches && toMatches) {
            return rule.seconds;
        }
        if (rule.from.empty() && toMatches && anyToThis == nullptr) {
            anyToThis = &rule;
        }
        if (fromMatches && rule.to.empty() && thisToAny == nullptr) {
            thisToAny = &rule;
        }
    }
    if (anyToThis != nullptr) {
        return anyToThis->seconds;
    }
    if (thisToAny != nullptr) {
        return thisToAny->seconds;
    }
    return _defaultBlendSeconds;
}

void CameraBrain::Direct(const std::vector<VirtualCamera*>& candidates, float deltaSeconds) {
    Camera* camera = GetComponent<Camera>();
    if (camera == nullptr) {
        return;
    }
    VirtualCamera* best = ChooseLive(candidates);
    if (best == nullptr) {
        // _liveName and _hadLive are kept, so the next live camera can blend from the view left
        // here instead of cutting as the first one does.
        _live.Reset();
        _blending = false;
        return;
    }
    if (best != _live.Get()) {
        // Must run before _liveName is overwritten below. The name is a stored copy, so the lookup
        // does not need the outgoing camera to exist still.
        const float seconds = _hadLive ? BlendSecondsFor(_liveName, best->Name()) : 0.0f;
        _blending = seconds > 0.0f;
        _blendElapsed = 0.0f;
        _blendDuration = seconds;
        _blendFrom = StateOf(*camera);
        _live = Ref<VirtualCamera>(best);
        _liveName = best->Name();
        _hadLive = true;
    } else if (_blending) {
        _blendElapsed += deltaSeconds;
    }
    CameraState shown = best->State();
    if (_blending) {
        // With a 2 s blend and 0.5 s frames the ratio runs 0, 0.25, 0.5, 0.75, then the blend ends
        // at 2. _blending is set only for a duration above 0, so the division never meets a zero.
        if (_blendElapsed >= _blendDuration) {
            _blending = false;
        } else {
            shown = BlendCameraStates(_blendFrom, shown,
                                      CameraBlendEase(_blendElapsed / _blendDuration));
        }
    }
    camera->GetTransform().SetPositionAndRotation(shown.position, shown.rotation);
    camera->SetFieldOfView(shown.fieldOfView);
}

void CameraBrain::Awake() {
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Add(*this);
    }
    // Authored times have not been through the setters; the first bad one throws, after the brain
    // was added to the server.
    CheckBlendSeconds(_defaultBlendSeconds);
    for (const CameraBlendRule& rule : _customBlends) {
        CheckBlendSeconds(rule.seconds);
    }
}

void CameraBrain::OnDestroy() {
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Remove(*this);
    }
}

} // namespace pulley
