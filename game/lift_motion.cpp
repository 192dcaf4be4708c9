// The lift's per-frame motion: doors, cabin and counterweight from the animated values, and the
// load shake of the noise locator.
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "game/lift_manager.h"

void LiftManager::Update() {
    UpdateDoors();
    UpdateLiftHeight();
    Shake();
}

void LiftManager::UpdateDoors() {
    const float c = pulley::Clamp01(_doorOpen);
    for (const auto& door : {_doorLeft, _doorRight}) {
        if (pulley::Transform* transform = door.Get()) {
            transform->SetLocalScale({c, 1.0f, 1.0f});
        }
    }
}

void LiftManager::UpdateLiftHeight() {
    const float h = _liftHeightCurve.Evaluate(_liftHeight);
    if (pulley::Transform* cabin = _liftMainLocator.Get()) {
        cabin->SetLocalPosition({0.0f, h * _liftMaxHeight, 0.0f});
    }
    // The counterweight mirrors the cabin until a fall; then it goes down with it.
    const float w = _liftHeightCurve.Evaluate(_reverseWeights ? _liftHeight : -_liftHeight);
    if (pulley::Transform* weights = _liftBalancingWeightsLocator.Get()) {
        weights->SetLocalPosition({0.0f, w * _liftMaxHeight, 0.0f});
    }
}

void LiftManager::Shake() {
    const float m = ModifiedLoadCharge();
    if (_idleMode || m <= 0.01f) {
        return;
    }
    pulley::Transform* locator = _noiseLocator.Get();
    if (locator == nullptr) {
        return;
    }
    const float a = _liftNoiseCurve.Evaluate(m);
    const float rx = GetRandom().Range(-1.0f, 1.0f);
    const float ry = GetRandom().Range(-0.5f, 0.5f);
    pulley::Vector3 p = locator->LocalPosition();
    p += 0.3f * pulley::Vector3(rx * a, ry * a, 0.0f);
    p += 0.1f * (pulley::Vector3(0.0f) - p);
    locator->SetLocalPosition(p);
}
