/*
 * Keeps an image's fill settings usable whether they come from setters or from loaded fields.
 * Setters validate or clamp what they store, while the FillOrigin and FillAmount getters correct
 * bad loaded values on reading and leave the fields untouched. Set the fill method before the
 * origin, which is checked against the current method.
 */
#include "engine/ui/image.h"

#include "engine/core/field_codec.h"
#include "engine/core/math.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

void Image::Describe(FieldTable<Image>& fields) {
    fields.Inherit<Graphic>()
        .Field("_sprite", &Image::_sprite)
        .Field("_type", &Image::_type)
        .Field("_fillMethod", &Image::_fillMethod)
        .Field("_fillOrigin", &Image::_fillOrigin)
        .Field("_fillAmount", &Image::_fillAmount)
        .Field("_fillClockwise", &Image::_fillClockwise);
}

int Image::FillOriginCount(ImageFillMethod method) {
    return method == ImageFillMethod::Radial360 ? 4 : 2;
}

void Image::SetFillMethod(ImageFillMethod method) {
    _fillMethod = method;
    // Going from Radial360 to Horizontal turns origin 3 into 0, while origin 1 is kept.
    if (_fillOrigin < 0 || _fillOrigin >= FillOriginCount(method)) {
        _fillOrigin = 0;
    }
}

int Image::FillOrigin() const {
    return _fillOrigin >= 0 && _fillOrigin < FillOriginCount(_fillMethod) ? _fillOrigin : 0;
}

void Image::SetFillOrigin(int origin) {
    if (origin < 0 || origin >= FillOriginCount(_fillMethod)) {
        throw std::out_of_range("Image fill origin " + std::to_string(origin) +
                                " does not exist for this fill method (0.." +
                                std::to_string(FillOriginCount(_fillMethod) - 1) + ")");
    }
    _fillOrigin = origin;
}

float Image::FillAmount() const {
    // NaN is handled separately and reads as unfilled.
    return std::isnan(_fillAmount) ? 0.0f : Clamp01(_fillAmount);
}

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        throw std::invalid_argument("Image fill amount must not be NaN");
    }
    _fillAmount = Clamp01(amount);
}

} // namespace pulley
