// Slider: a value within a range, shown by a fill rectangle and a handle.
//
// The value is kept within [MinValue, MaxValue] (between the two, whichever is larger) and, with
// whole numbers on, rounded to the nearest integer (halves to even) after clamping. Every change
// of the range or of the flag clamps the value again. The fill and handle rectangles follow the
// normalised value: along the slider's axis the fill's anchors span from the start to the value
// and the handle's anchors sit at the value; across the axis both stretch over the whole slider.
// A fill rectangle with a Filled Image on it shows the value by its fill amount instead.
// Pointer dragging is not supported: the game sets values from code.
#pragma once

#include "engine/core/field_table_fwd.h"
#include "engine/core/notification.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

#include <array>
#include <string_view>

namespace pulley {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
constexpr std::array<std::string_view, 4> EnumNames(SliderDirection) {
    return {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
}

class Slider : public Selectable {
public:
    static void Describe(FieldTable<Slider>& fields);

    /// Raised with the new value whenever the value changes through SetValue, SetNormalizedValue
    /// or a change of range or whole-number flag; not when it is set to what it already is.
    Notification<float> OnValueChanged;

    // Setters throw std::invalid_argument for NaN (values) or non-finite (range ends) arguments.

    /// Default 0.
    float MinValue() const { return _minValue; }
    void SetMinValue(float value);
    /// Default 1.
    float MaxValue() const { return _maxValue; }
    void SetMaxValue(float value);
    /// Default false.
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool wholeNumbers);

    /// Default 0.
    float Value() const { return _value; }
    void SetValue(float value);
    /// As SetValue, without raising OnValueChanged.
    void SetValueWithoutNotify(float value);

    /// Where the value lies between MinValue (0) and MaxValue (1); 0 when the two are equal.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    /// Default LeftToRight.
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection direction);

    /// The rectangle stretched from the start to the value; may be empty.
    Ref<RectTransform> FillRect() const { return _fillRect; }
    void SetFillRect(Ref<RectTransform> rect);
    /// The rectangle placed at the value; may be empty.
    Ref<RectTransform> HandleRect() const { return _handleRect; }
    void SetHandleRect(Ref<RectTransform> rect);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    float ClampValue(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
};

} // namespace pulley
