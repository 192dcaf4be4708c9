// ScenePass: draws the 3D render state through one camera: background, primitives, trails and
// particles.
//
// Order: the camera's clear (its background colour, as a vertical sky gradient when enabled),
// then the renderers in RenderServer::DrawOrder with blended surfaces back to front (see
// draw_order.h), then the particle systems in registration order. Opaque surfaces write depth;
// Transparent ones alpha-blend and Additive ones add, both depth-tested without writing depth.
// Trails always blend (their colour gradient fades them), additively with an Additive material.
// Objects on layers the camera's culling mask leaves out are skipped; those on its overlay layers
// are drawn by a second call after the interface (ScenePass::Layers). Particles without a
// material alpha-blend. Loaded meshes (MeshRenderer::MeshId) have no loader yet: their
// primitive is drawn in their place.
#pragma once

#include "engine/core/types.h"
#include "engine/platform/sdl/effect_geometry.h"
#include "engine/platform/sdl/gl_objects.h"
#include "engine/platform/sdl/gpu_mesh.h"

#include <array>
#include <memory>
#include <vector>

namespace pulley {

class Camera;
class RenderServer;

struct SceneLighting {
    /// The way the key light travels, world space (from above, behind a camera looking +Z).
    Vector3 lightDirection{0.35f, -0.8f, 0.5f};
    Vector3 lightColor{0.62f, 0.6f, 0.56f};
    /// Ambient light on surfaces facing up and facing down; blended by the normal's height.
    Vector3 skyAmbient{0.55f, 0.58f, 0.66f};
    Vector3 groundAmbient{0.36f, 0.34f, 0.32f};
    /// Draw the background as a gradient: the camera's colour at the top, lighter at the bottom.
    bool skyGradient = true;
    /// How far the bottom of the sky is blended toward the horizon colour, 0..1.
    float horizonBlend = 0.5f;
    Vector3 horizonColor{1.0f, 0.95f, 0.88f};
};

class ScenePass {
public:
    /// Compiles the programs and uploads the primitives; needs a current GL ES 3 context.
    /// Throws std::runtime_error when a program does not build.
    explicit ScenePass(SceneLighting lighting = {});

    /// Which of the camera's layers a call draws.
    enum class Layers {
        /// Background, then every drawn layer except the overlay ones.
        UnderInterface,
        /// The overlay layers alone, after clearing depth only: they show over whatever the
        /// framebuffer holds (the interface).
        OverInterface,
    };

    /// Draws `server`'s state through `camera` into the bound framebuffer, `viewport` pixels
    /// large (GL viewport already set).
    void Draw(const RenderServer& server, const Camera& camera, Vector2 viewport,
              Layers layers = Layers::UnderInterface);

    SceneLighting& Lighting() { return _lighting; }

private:
    void DrawBackground(const Camera& camera);
    void DrawEffect(const std::vector<EffectVertex>& vertices, bool disc, bool additive);

    SceneLighting _lighting;
    gl::Program _lit;
    gl::Program _effect;
    gl::Program _sky;
    std::array<std::unique_ptr<GpuMesh>, 5> _meshes;
    gl::VertexArray _effectArray;
    gl::Buffer _effectBuffer;
    gl::VertexArray _skyArray;
    gl::Buffer _skyBuffer;
    glm::mat4 _viewProjection{1.0f};
    std::vector<EffectVertex> _scratch;
};

} // namespace pulley
