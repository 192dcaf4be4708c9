/*
 * Keeps a time-limited list of positions and gives the width and colour for a point's age. Record
 * does the per-frame work in a fixed order: expire old points, maybe append the current position,
 * then refresh the ages. The setters and Awake apply the same range checks, which keeps _time
 * usable as a divisor in WidthAtAge and ColorAtAge.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/field_codec.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

namespace {

void CheckTime(float seconds) {
    // The negated comparison also rejects NaN, which a plain seconds <= 0 test would let through;
    // zero is refused because ages are divided by the time.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        throw std::invalid_argument("a trail's time must be positive, got " +
                                    std::to_string(seconds));
    }
}

void CheckDistance(float distance) {
    if (!(distance >= 0.0f) || !std::isfinite(distance)) {
        throw std::invalid_argument("a trail's minimum vertex distance must not be negative, got " +
                                    std::to_string(distance));
    }
}

void CheckWidth(float width) {
    if (!(width >= 0.0f) || !std::isfinite(width)) {
        throw std::invalid_argument("a trail's width must not be negative, got " +
                                    std::to_string(width));
    }
}

} // namespace

void TrailRenderer::Describe(FieldTable<TrailRenderer>& fields) {
    fields.Inherit<Renderer>()
        .Field("_time", &TrailRenderer::_time)
        .Field("_minVertexDistance", &TrailRenderer::_minVertexDistance)
        .Field("_startWidth", &TrailRenderer::_startWidth)
        .Field("_endWidth", &TrailRenderer::_endWidth)
        .Field("_colorGradient", &TrailRenderer::_colorGradient)
        .Field("_emitting", &TrailRenderer::_emitting);
}

void TrailRenderer::SetTime(float seconds) {
    CheckTime(seconds);
    _time = seconds;
}

void TrailRenderer::SetMinVertexDistance(float distance) {
    CheckDistance(distance);
    _minVertexDistance = distance;
}

void TrailRenderer::SetWidths(float startWidth, float endWidth) {
    // Both widths are checked before either is stored, so a bad end width leaves the old pair
    // intact.
    CheckWidth(startWidth);
    CheckWidth(endWidth);
    _startWidth = startWidth;
    _endWidth = endWidth;
}

float TrailRenderer::WidthAtAge(float ageSeconds) const {
    // With widths 1 to 0 and a time of 5, a point aged 2 is 0.6 wide.
    return Lerp(_startWidth, _endWidth, ageSeconds / _time);
}

Color TrailRenderer::ColorAtAge(float ageSeconds) const {
    return _colorGradient.Evaluate(Clamp01(ageSeconds / _time));
}

void TrailRenderer::Record(double nowSeconds) {
    // Points are kept oldest first, so the old ones are a prefix.
    const auto firstKept = std::find_if(_points.begin(), _points.end(), [&](const TrailPoint& p) {
        // A point exactly _time old is kept: at time 12 with a limit of 5, births 6.5, 7 and 9
        // lose only the first. The prefix rule needs nowSeconds not to run backwards between
        // calls.
        return nowSeconds - p.birthTimeSeconds <= static_cast<double>(_time);
    });
    // When every point has expired, firstKept is the end and the list empties, so the next test
    // records a fresh first point.
    _points.erase(_points.begin(), firstKept);
    if (_emitting && IsActiveAndEnabled()) {
        const Vector3 position = GetTransform().Position();
        // Distance is measured from the last recorded point, not last frame's position, so slow
        // movement adds up: at 0.04 per frame in a straight line with a minimum of 0.1, the third
        // frame records. A minimum of 0 records even at rest.
        if (_points.empty() || Distance(_points.back().position, position) >= _minVertexDistance) {
            _points.push_back({position, nowSeconds, 0.0f});
        }
    }
    // Runs after the append and outside the emitting test, so existing points keep ageing while
    // nothing is recorded. Subtracting in double before narrowing keeps small ages precise at
    // large clock values.
    for (TrailPoint& point : _points) {
        point.ageSeconds = static_cast<float>(nowSeconds - point.birthTimeSeconds);
    }
}

void TrailRenderer::Awake() {
    Renderer::Awake();
    CheckTime(_time);
    CheckDistance(_minVertexDistance);
    CheckWidth(_startWidth);
    CheckWidth(_endWidth);
}

} // namespace pulley
