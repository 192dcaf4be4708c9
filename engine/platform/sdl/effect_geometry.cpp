/*
 * Turns particles and trail points into plain triangle lists, appended to the caller's vector
 * without clearing it. Both builders work out four corners per quad and pass them to AppendQuad,
 * which repeats two of them to make six vertices, so no index buffer is needed. Particle quads
 * share the camera's right and up axes, while a ribbon finds its own sideways direction at each
 * point.
 */
#include "engine/platform/sdl/effect_geometry.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <numeric>

namespace pulley {

namespace {

void AppendQuad(std::vector<EffectVertex>& out, const EffectVertex (&corners)[4]) {
    // corners: bottom-left, bottom-right, top-right, top-left
    out.insert(out.end(), {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
}

} // namespace

void AppendParticleQuads(std::span<const Particle> particles, const BillboardFrame& camera,
                         Color tint, bool backToFront, std::vector<EffectVertex>& out) {
    std::vector<std::size_t> order(particles.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (backToFront) {
        std::vector<float> depth(particles.size());
        for (std::size_t i = 0; i < particles.size(); ++i) {
            // Depth is measured along the view direction, not as straight-line distance, and is
            // computed once per particle rather than in each comparison.
            depth[i] = glm::dot(particles[i].position - camera.position, camera.forward);
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
    }
    out.reserve(out.size() + particles.size() * 6);
    for (const std::size_t i : order) {
        const Particle& p = particles[i];
        // Written as a negation so that a NaN size is skipped too.
        if (!(p.size > 0.0f)) {
            continue;
        }
        const Vector3 r = camera.right * (0.5f * p.size);
        const Vector3 u = camera.up * (0.5f * p.size);
        const Color color = p.color * tint;
        AppendQuad(out, {{p.position - r - u, {0, 0}, color},
                         {p.position + r - u, {1, 0}, color},
                         {p.position + r + u, {1, 1}, color},
                         {p.position - r + u, {0, 1}, color}});
    }
}

void AppendRibbon(std::span<const RibbonPoint> input, Vector3 cameraPosition,
                  std::vector<EffectVertex>& out) {
    std::vector<RibbonPoint> points;
    points.reserve(input.size());
    for (const RibbonPoint& p : input) {
        // Each point is compared with the last one kept, not the last one read, so many tiny steps
        // still yield a point once they add up to more than the threshold.
        if (points.empty() || glm::distance(points.back().position, p.position) > 1e-6f) {
            points.push_back(p);
        }
    }
    if (points.size() < 2) {
        return;
    }
    const std::size_t n = points.size();
    std::vector<Vector3> sides(n);
    Vector3 previous(0.0f, 1.0f, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        // Inner points use the line from the previous to the next point, and the ends use their
        // single segment. Adjoining segments share the resulting side, so the ribbon has no gaps
        // at bends.
        const Vector3 tangent =
            points[std::min(i + 1, n - 1)].position - points[i == 0 ? 0 : i - 1].position;
        const Vector3 toCamera = cameraPosition - points[i].position;
        const Vector3 side = glm::cross(tangent, toCamera);
        const float length = glm::length(side);
        // Seen end-on the ribbon has no facing side; keep the neighbour's so it does not flip.
        sides[i] = length > 1e-8f ? side / length : previous;
        previous = sides[i];
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const RibbonPoint& a = points[i];
        const RibbonPoint& b = points[i + 1];
        const Vector3 sa = sides[i] * (0.5f * a.width);
        const Vector3 sb = sides[i + 1] * (0.5f * b.width);
        // The u coordinate follows the point index, not the length: five points give 0, 0.25, 0.5,
        // 0.75 and 1. At least two points remain here, so n - 1 is not zero.
        const float ua = static_cast<float>(i) / static_cast<float>(n - 1);
        const float ub = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        AppendQuad(out, {{a.position - sa, {ua, 0}, a.color},
                         {b.position - sb, {ub, 0}, b.color},
                         {b.position + sb, {ub, 1}, b.color},
                         {a.position + sa, {ua, 1}, a.color}});
    }
}

} // namespace pulley
