/*
 * Generates the vertices and triangle indices of the built-in shapes. BuildPrimitiveMesh picks a
 * generator; sphere and capsule share one that differs only in how far the halves are pulled
 * apart. Vertices are duplicated wherever two surfaces meet with different normals, and round
 * shapes repeat their first column at the end so that no quad has to wrap around. The generators
 * add vertices first and then index them relative to a known base.
 */
#include "engine/platform/sdl/primitive_mesh.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace pulley {

namespace {

constexpr int kSegments = 24;
constexpr int kRings = 16; // pole to pole; even, so a capsule can split at the equator

// The corners go around the quad and the two triangles share the diagonal a-c: 0, 1, 2, 3 becomes
// 0, 1, 2 and 0, 2, 3.
void AddQuadIndices(MeshData& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                    std::uint16_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// Narrows without a check. The largest mesh here, the capsule, has 18 rings of 25 vertices, 450 in
// all; raising the segment or ring count must keep every index within 65535.
std::uint16_t Index(std::size_t value) {
    return static_cast<std::uint16_t>(value);
}

MeshData Box() {
    MeshData mesh;
    // Each face: its normal and two axes spanning it, so the four corners are n +- u +- v.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : faces) {
        const Vector3 n = face[0];
        const Vector3 u = face[1];
        const Vector3 v = face[2];
        const auto base = Index(mesh.vertices.size());
        for (const Vector2 corner :
             {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
            // For the +X face, corner (-1, -1) gives 0.5 * ((1, 0, 0) - (0, 0, 1) - (0, 1, 0)) =
            // (0.5, -0.5, -0.5). Each face has its own four vertices, 24 in total, because the
            // normal differs from face to face.
            mesh.vertices.push_back({0.5f * (n + corner.x * u + corner.y * v), n});
        }
        AddQuadIndices(mesh, base, Index(base + 1u), Index(base + 2u), Index(base + 3u));
    }
    return mesh;
}

/// A sphere of radius 0.5 whose upper half is lifted by `stretch` and lower half lowered by it
/// (0: a sphere; 0.5: the capsule of height 2). The equator ring is doubled so the straight part
/// gets its own quads.
MeshData StretchedSphere(float stretch) {
    MeshData mesh;
    const float pi = glm::pi<float>();
    std::vector<std::pair<float, float>> rings; // (polar angle, vertical offset)
    for (int ring = 0; ring <= kRings; ++ring) {
        const float theta = pi * static_cast<float>(ring) / static_cast<float>(kRings);
        // For the capsule both equator rings have the same angle but sit at y = 0.5 and y = -0.5,
        // and the quads between them form the straight wall. The poles land at 0.5 + 0.5 = 1 and
        // at -1. A sphere skips this branch and has 17 rings instead of 18.
        if (ring == kRings / 2 && stretch > 0.0f) {
            rings.emplace_back(theta, stretch);
            rings.emplace_back(theta, -stretch);
        } else {
            rings.emplace_back(theta, ring < kRings / 2 ? stretch : -stretch);
        }
    }
    for (const auto& [theta, offset] : rings) {
        for (int segment = 0; segment <= kSegments; ++segment) {
            const float phi = 2.0f * pi * static_cast<float>(segment) / kSegments;
            const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                            std::sin(theta) * std::sin(phi));
            // The offset moves the position only. The normal stays that of the sphere, so it is
            // horizontal at both equator rings and shading runs smoothly from wall to cap.
            mesh.vertices.push_back({0.5f * n + Vector3(0.0f, offset, 0.0f), n});
        }
    }
    // Each ring holds 25 vertices, the last repeating the first. Ring 1, segment 2 gives a = 27
    // and b = 52, so the quad is 27, 28, 53, 52. Next to a pole one of the quad's two triangles
    // collapses to no visible area.
    const std::size_t stride = kSegments + 1;
    for (std::size_t ring = 0; ring + 1 < rings.size(); ++ring) {
        for (std::size_t segment = 0; segment < kSegments; ++segment) {
            const std::size_t a = ring * stride + segment;
            const std::size_t b = a + stride;
            AddQuadIndices(mesh, Index(a), Index(a + 1), Index(b + 1), Index(b));
        }
    }
    return mesh;
}

MeshData Cylinder() {
    MeshData mesh;
    const float pi = glm::pi<float>();
    for (int segment = 0; segment <= kSegments; ++segment) {
        const float phi = 2.0f * pi * static_cast<float>(segment) / kSegments;
        const Vector3 n(std::cos(phi), 0.0f, std::sin(phi));
        // Side vertices come in pairs, top at an even index and bottom at the odd one after it, so
        // the next column starts at a + 2.
        mesh.vertices.push_back({0.5f * n + Vector3(0, 1, 0), n});
        mesh.vertices.push_back({0.5f * n + Vector3(0, -1, 0), n});
    }
    for (std::size_t segment = 0; segment < kSegments; ++segment) {
        const std::size_t a = segment * 2;
        AddQuadIndices(mesh, Index(a), Index(a + 2), Index(a + 3), Index(a + 1));
    }
    // The caps need vertices of their own because their normals point along Y. The side uses 50,
    // so the top cap's centre is index 50 with its rim at 51 to 75, and its first triangle is 50,
    // 51, 52.
    for (const float y : {1.0f, -1.0f}) {
        const Vector3 n(0.0f, y, 0.0f);
        const auto centre = Index(mesh.vertices.size());
        mesh.vertices.push_back({Vector3(0.0f, y, 0.0f), n});
        for (int segment = 0; segment <= kSegments; ++segment) {
            const float phi = 2.0f * pi * static_cast<float>(segment) / kSegments;
            mesh.vertices.push_back({Vector3(0.5f * std::cos(phi), y, 0.5f * std::sin(phi)), n});
        }
        for (std::size_t segment = 0; segment < kSegments; ++segment) {
            mesh.indices.insert(mesh.indices.end(),
                                {centre, Index(centre + 1 + segment), Index(centre + 2 + segment)});
        }
    }
    return mesh;
}

MeshData Quad() {
    MeshData mesh;
    const Vector3 n(0.0f, 0.0f, -1.0f);
    mesh.vertices = {{{-0.5f, -0.5f, 0.0f}, n},
                     {{0.5f, -0.5f, 0.0f}, n},
                     {{0.5f, 0.5f, 0.0f}, n},
                     {{-0.5f, 0.5f, 0.0f}, n}};
    AddQuadIndices(mesh, 0, 1, 2, 3);
    return mesh;
}

} // namespace

MeshData BuildPrimitiveMesh(PrimitiveMesh mesh) {
    switch (mesh) {
    case PrimitiveMesh::Box:
        return Box();
    case PrimitiveMesh::Sphere:
        return StretchedSphere(0.0f);
    case PrimitiveMesh::Capsule:
        return StretchedSphere(0.5f);
    case PrimitiveMesh::Cylinder:
        return Cylinder();
    case PrimitiveMesh::Quad:
        return Quad();
    }
    // Reached only by a value outside the cases above, which is drawn as a box.
    return Box();
}

} // namespace pulley
