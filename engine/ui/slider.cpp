/*
 * Keeps a slider's value inside its range and mirrors it onto the fill and handle rectangles. The
 * value setters and range changes go through Set(), which clamps, compares, stores, updates the
 * visuals and then notifies. Awake() settles the loaded value by itself, so no listener hears of
 * it.
 */
#include "engine/ui/slider.h"

#include "engine/core/field_codec.h"
#include "engine/core/math.h"
#include "engine/ui/detail/ui_checks.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pulley {

void Slider::Describe(FieldTable<Slider>& fields) {
    fields.Inherit<Selectable>()
        .Field("_minValue", &Slider::_minValue)
        .Field("_maxValue", &Slider::_maxValue)
        .Field("_wholeNumbers", &Slider::_wholeNumbers)
        .Field("_value", &Slider::_value)
        .Field("_direction", &Slider::_direction)
        .Field("_fillRect", &Slider::_fillRect)
        .Field("_handleRect", &Slider::_handleRect);
}

void Slider::SetMinValue(float value) {
    detail::RequireFinite(value, "Slider minimum");
    _minValue = value;
    Set(_value, true);
    // Needed even when Set() returns early, since the position can move while the value stays.
    // Value 5 in 0 to 10 sits at 0.5; with the minimum raised to 4 it sits at 1/6.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    detail::RequireFinite(value, "Slider maximum");
    _maxValue = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    _wholeNumbers = wholeNumbers;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    // Only NaN is refused. An infinity is clamped to the nearer end of the range.
    if (std::isnan(value)) {
        throw std::invalid_argument("Slider value must not be NaN");
    }
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    if (std::isnan(value)) {
        throw std::invalid_argument("Slider value must not be NaN");
    }
    Set(value, false);
}

float Slider::NormalizedValue() const {
    if (_minValue == _maxValue) {
        return 0.0f;
    }
    return InverseLerp(_minValue, _maxValue, _value);
}

void Slider::SetNormalizedValue(float normalized) {
    if (std::isnan(normalized)) {
        throw std::invalid_argument("Slider normalized value must not be NaN");
    }
    SetValue(Lerp(_minValue, _maxValue, normalized));
}

void Slider::SetDirection(SliderDirection direction) {
    _direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(Ref<RectTransform> rect) {
    _fillRect = std::move(rect);
    UpdateVisuals();
}

void Slider::SetHandleRect(Ref<RectTransform> rect) {
    _handleRect = std::move(rect);
    UpdateVisuals();
}

void Slider::Awake() {
    // Authored values may lie outside the authored range; settle them quietly.
    if (std::isnan(_value)) {
        _value = _minValue;
    }
    _value = ClampValue(_value);
    UpdateVisuals();
}

void Slider::OnEnable() {
    UpdateVisuals();
}

float Slider::ClampValue(float value) const {
    // The ends may be given in reverse, such as 10 and 0, but std::clamp requires the lower bound
    // first.
    const float lo = std::min(_minValue, _maxValue);
    const float hi = std::max(_minValue, _maxValue);
    float clamped = std::clamp(value, lo, hi);
    if (_wholeNumbers) {
        clamped = std::nearbyint(clamped);
    }
    return clamped;
}

void Slider::Set(float value, bool notify) {
    const float next = ClampValue(value);
    if (next == _value) {
        return;
    }
    _value = next;
    // Runs before the notification, so listeners find the rectangles up to date. A listener may
    // set the slider again: the nested call compares with the value already stored.
    UpdateVisuals();
    if (notify) {
        OnValueChanged.Invoke(_value);
    }
}

void Slider::UpdateVisuals() {
    const bool vertical =
        _direction == SliderDirection::BottomToTop || _direction == SliderDirection::TopToBottom;
    const bool reversed =
        _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float normalized = NormalizedValue();

    if (RectTransform* fill = _fillRect.Get()) {
        Image* image = fill->GetComponent<Image>();
        if (image != nullptr && image->Type() == ImageType::Filled) {
            image->SetFillAmount(normalized);
        } else {
            // Starts from the full stretch and moves one anchor on the slider's axis. At 0.25,
            // LeftToRight spans 0 to 0.25 and RightToLeft spans 0.75 to 1.
            Vector2 anchorMin(0.0f);
            Vector2 anchorMax(1.0f);
            if (reversed) {
                anchorMin[axis] = 1.0f - normalized;
            } else {
                anchorMax[axis] = normalized;
            }
            fill->SetAnchorMin(anchorMin);
            fill->SetAnchorMax(anchorMax);
        }
    }
    if (RectTransform* handle = _handleRect.Get()) {
        Vector2 anchorMin(0.0f);
        Vector2 anchorMax(1.0f);
        const float at = reversed ? 1.0f - normalized : normalized;
        // Both anchors meet at one point, so the handle's size along the axis comes from its size
        // delta alone.
        anchorMin[axis] = at;
        anchorMax[axis] = at;
        handle->SetAnchorMin(anchorMin);
        handle->SetAnchorMax(anchorMax);
    }
}

} // namespace pulley
