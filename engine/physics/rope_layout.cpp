/*
 * Computes the starting points of a rope of given length by bending a straight chord into a
 * parabola. RopeLayout finds the sag direction and tries the straight line; if the rope is longer,
 * it searches for the depth at which the polyline has the wanted length, using Fill and
 * PolylineLength for each trial.
 */
#include "engine/physics/rope_layout.h"

#include <algorithm>
#include <cmath>

namespace pulley::physics_detail {

namespace {

Vector3 SagDirection(Vector3 chord, Vector3 down) {
    const float chordLength = glm::length(chord);
    Vector3 across = down;
    if (chordLength > 1e-6f) {
        const Vector3 along = chord / chordLength;
        // Keeps only the part of down across the chord. For chord (3, -4, 0) and down (0, -1, 0)
        // this gives (-0.48, -0.36, 0), normalized below to (-0.8, -0.6, 0).
        across = down - along * glm::dot(down, along);
    }
    if (glm::length(across) > 1e-6f) {
        return glm::normalize(across);
    }
    // Gravity runs along the rope (or there is none): any direction across the chord will do.
    const Vector3 axis = std::fabs(chord.x) < std::fabs(chord.z) ? Vector3(1.0f, 0.0f, 0.0f)
                                                                 : Vector3(0.0f, 0.0f, 1.0f);
    const Vector3 fallback =
        chordLength > 1e-6f ? axis - chord * (glm::dot(axis, chord) / (chordLength * chordLength))
                            : Vector3(0.0f, -1.0f, 0.0f);
    return glm::normalize(fallback);
}

void Fill(std::vector<Vector3>& points, Vector3 start, Vector3 chord, Vector3 sag, float depth) {
    const std::size_t count = points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        // The factor 4t(1 - t) is 0 at both ends and 1 in the middle, so depth is the sag at
        // mid-chord: with depth 2, the point at t = 0.25 sags 1.5.
        points[i] = start + chord * t + sag * (depth * 4.0f * t * (1.0f - t));
    }
}

float PolylineLength(const std::vector<Vector3>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += glm::length(points[i] - points[i - 1]);
    }
    return length;
}

} // namespace

std::vector<Vector3> RopeLayout(Vector3 start, Vector3 end, float length, int segments,
                                Vector3 down) {
    // At least two points, since Fill divides by count - 1.
    std::vector<Vector3> points(static_cast<std::size_t>(std::max(segments, 1)) + 1);
    const Vector3 chord = end - start;
    const Vector3 sag = SagDirection(chord, down);
    Fill(points, start, chord, sag, 0.0f);
    if (length <= PolylineLength(points) + 1e-6f) {
        return points;
    }
    // The polyline grows with the depth of the sag; at depth == length it is longer than length.
    float low = 0.0f;
    float high = length;
    // Each round halves the range, so 40 rounds narrow it to the limit of float precision.
    for (int iteration = 0; iteration < 40; ++iteration) {
        const float middle = 0.5f * (low + high);
        Fill(points, start, chord, sag, middle);
        (PolylineLength(points) < length ? low : high) = middle;
    }
    Fill(points, start, chord, sag, 0.5f * (low + high));
    // Rounding can make start + chord differ slightly from end, so both ends are written exactly.
    points.front() = start;
    points.back() = end;
    return points;
}

} // namespace pulley::physics_detail
