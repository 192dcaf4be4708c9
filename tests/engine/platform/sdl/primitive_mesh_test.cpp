#include "engine/platform/sdl/primitive_mesh.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace pulley {
namespace {

struct MeshCase {
    PrimitiveMesh mesh;
    // The sizes mesh_renderer.h promises: box 1 x 1 x 1, sphere diameter 1, capsule radius 0.5
    // and height 2, cylinder diameter 1 and height 2, quad 1 x 1 in the XY plane.
    Vector3 expectedMin;
    Vector3 expectedMax;
};

class PrimitiveMeshBounds : public ::testing::TestWithParam<MeshCase> {};

TEST_P(PrimitiveMeshBounds, SpanTheDocumentedSizeAroundTheOrigin) {
    const MeshData mesh = BuildPrimitiveMesh(GetParam().mesh);
    ASSERT_FALSE(mesh.vertices.empty());
    Vector3 lo(1e9f);
    Vector3 hi(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], GetParam().expectedMin[axis], 1e-5f) << "axis " << axis;
        EXPECT_NEAR(hi[axis], GetParam().expectedMax[axis], 1e-5f) << "axis " << axis;
    }
}

TEST_P(PrimitiveMeshBounds, HaveUnitNormalsPointingOutOfTheSurface) {
    const MeshData mesh = BuildPrimitiveMesh(GetParam().mesh);
    for (const MeshVertex& v : mesh.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
        // Every shape here is convex around the origin (the quad is flat and faces -Z), so an
        // outward normal never points back toward the centre.
        if (GetParam().mesh == PrimitiveMesh::Quad) {
            EXPECT_EQ(v.normal, Vector3(0.0f, 0.0f, -1.0f));
        } else {
            EXPECT_GT(glm::dot(v.normal, v.position), 0.0f);
        }
    }
}

TEST_P(PrimitiveMeshBounds, IndexWholeTrianglesOfExistingVertices) {
    const MeshData mesh = BuildPrimitiveMesh(GetParam().mesh);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ASSERT_FALSE(mesh.indices.empty());
    for (const std::uint16_t index : mesh.indices) {
        EXPECT_LT(index, mesh.vertices.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveMeshBounds,
    ::testing::Values(MeshCase{PrimitiveMesh::Box, Vector3(-0.5f), Vector3(0.5f)},
                      MeshCase{PrimitiveMesh::Sphere, Vector3(-0.5f), Vector3(0.5f)},
                      MeshCase{PrimitiveMesh::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
                      MeshCase{PrimitiveMesh::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
                      MeshCase{PrimitiveMesh::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}}));

TEST(PrimitiveMesh, BoxFacesAreFlat) {
    // Flat shading needs each face's own normal at its corners: 6 faces x 4 corners.
    const MeshData box = BuildPrimitiveMesh(PrimitiveMesh::Box);
    ASSERT_EQ(box.vertices.size(), 24u);
    for (const MeshVertex& v : box.vertices) {
        EXPECT_NEAR(glm::dot(v.position, v.normal), 0.5f, 1e-6f)
            << "every corner lies on its face's plane, half a unit out";
    }
}

} // namespace
} // namespace pulley
