// Image: a sprite drawn in its rectangle, whole or partly filled (progress bars, timers).
//
// The sprite is an id the window backend resolves; an empty id draws a plain colour block. A
// Filled image shows FillAmount() of its rectangle, growing from the fill origin. Pointer hits
// always test the whole rectangle, whatever the fill.
#pragma once

#include "engine/core/field_table_fwd.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image_fill.h"

#include <array>
#include <string>
#include <string_view>

namespace pulley {

class Image : public Graphic {
public:
    static void Describe(FieldTable<Image>& fields);

    /// Fill origins, by method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    /// Radial360 0 bottom, 1 right, 2 top, 3 left.
    static int FillOriginCount(ImageFillMethod method);

    /// The sprite's id; default empty (a plain colour block).
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string spriteId) { _sprite = std::move(spriteId); }

    /// Default Simple.
    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }

    /// Default Horizontal. Changing the method resets an origin the new method lacks to 0.
    ImageFillMethod FillMethod() const { return _fillMethod; }
    void SetFillMethod(ImageFillMethod method);

    /// Default 0; an authored origin the method lacks reads as 0. Throws std::out_of_range for an
    /// origin the current method lacks.
    int FillOrigin() const;
    void SetFillOrigin(int origin);

    /// The filled fraction, 0..1. Default 1. Set values are clamped into 0..1, and authored ones
    /// read clamped. Throws std::invalid_argument for NaN.
    float FillAmount() const;
    void SetFillAmount(float amount);

    /// Radial fills turn clockwise from the origin. Default true.
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }

private:
    std::string _sprite;
    ImageType _type = ImageType::Simple;
    ImageFillMethod _fillMethod = ImageFillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1.0f;
    bool _fillClockwise = true;
};

} // namespace pulley
