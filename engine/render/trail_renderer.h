// TrailRenderer: a ribbon through the recent positions of its transform.
//
// Once per frame (render server, animation phase) the trail drops the points older than its time,
// then, while it is emitting, active and enabled, records the transform's world position when it
// has moved at least the minimum vertex distance from the last point (the first point is always
// recorded). Ages use the scaled clock. The backend draws the points oldest first and, while
// emitting, one more segment to the transform's current position; width and colour follow a
// point's age from the start values (age 0) to the end values (age = time).
//
// Authored fields (besides those of Renderer): "_time" (seconds a point lives, default 5),
// "_minVertexDistance" (world units, default 0.1), "_startWidth" and "_endWidth" (world units,
// default 1 and 1), "_colorGradient" (over the normalised age, default white), "_emitting"
// (default true).
#pragma once

#include "engine/core/gradient.h"
#include "engine/render/renderer.h"

#include <span>
#include <vector>

namespace pulley {

struct TrailPoint {
    Vector3 position{0.0f};
    /// Scaled time it was recorded at.
    double birthTimeSeconds = 0.0;
    /// Seconds since then, as of the last frame the trail ran.
    float ageSeconds = 0.0f;
};

class TrailRenderer : public Renderer {
public:
    static void Describe(FieldTable<TrailRenderer>& fields);

    /// Seconds a point lives; > 0 (std::invalid_argument otherwise).
    float Time() const { return _time; }
    void SetTime(float seconds);
    /// World units; >= 0.
    float MinVertexDistance() const { return _minVertexDistance; }
    void SetMinVertexDistance(float distance);
    float StartWidth() const { return _startWidth; }
    float EndWidth() const { return _endWidth; }
    void SetWidths(float startWidth, float endWidth);
    const Gradient& ColorGradient() const { return _colorGradient; }
    void SetColorGradient(Gradient gradient) { _colorGradient = std::move(gradient); }

    /// A trail that is not emitting records nothing; its points still age and drop out.
    bool Emitting() const { return _emitting; }
    void SetEmitting(bool emitting) { _emitting = emitting; }

    /// Erases every point.
    void Clear() { _points.clear(); }
    std::span<const TrailPoint> Points() const { return _points; }
    std::size_t PointCount() const { return _points.size(); }

    /// Width and colour for a point of that age (clamped to 0..time).
    float WidthAtAge(float ageSeconds) const;
    Color ColorAtAge(float ageSeconds) const;

protected:
    void Awake() override;

private:
    friend class RenderServer;
    /// One frame at scaled time `now` (see the header comment).
    void Record(double nowSeconds);

    float _time = 5.0f;
    float _minVertexDistance = 0.1f;
    float _startWidth = 1.0f;
    float _endWidth = 1.0f;
    Gradient _colorGradient;
    bool _emitting = true;
    std::vector<TrailPoint> _points;
};

} // namespace pulley
