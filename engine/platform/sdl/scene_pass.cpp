/*
 * Draws a camera's view in two stages: trails and meshes in sorted order, then particle systems.
 * Draw sets _viewProjection before anything calls DrawEffect, which reads it, and refills _scratch
 * for each trail and particle system. Per-frame uniforms of the lit program are set once before
 * the loop and stay stored in the program object, so after a trail has switched programs,
 * rebinding the lit one is enough. The overlay uses the same path, but clears only depth and picks
 * only the layers shown over the interface.
 */
#include "engine/platform/sdl/scene_pass.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/platform/sdl/draw_order.h"
#include "engine/platform/sdl/shader_sources.h"
#include "engine/platform/sdl/surface_look.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_server.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/trail_renderer.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstddef>

namespace pulley {

namespace {

// Looked up by name on each call; a name that is not an active uniform gives -1, which the
// glUniform calls silently ignore.
GLint Uniform(const gl::Program& program, const char* name) {
    return glGetUniformLocation(program.Get(), name);
}

void SetBlending(MaterialBlendMode mode) {
    if (mode == MaterialBlendMode::Opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    // Blended surfaces still test depth but do not write it, so one cannot hide another blended
    // surface drawn after it.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // The destination alpha stays a coverage value, so read-back frames are not see-through.
    if (mode == MaterialBlendMode::Additive) {
        // The alpha factors 0 and 1 leave the destination alpha exactly as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        // Alpha accumulates as coverage: a source of 0.5 over 1 gives 0.5 + 1 x 0.5 = 1, and over
        // 0.5 it gives 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

Vector3 Forward(const Transform& transform) {
    return transform.Rotation() * kVectorForward;
}

} // namespace

ScenePass::ScenePass(SceneLighting lighting)
    : _lighting(lighting)
    , _lit(gl::LinkProgram("lit", shaders::kLitVertex, shaders::kLitFragment))
    , _effect(gl::LinkProgram("effect", shaders::kEffectVertex, shaders::kEffectFragment))
    , _sky(gl::LinkProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment))
    , _effectArray(gl::CreateVertexArray())
    , _effectBuffer(gl::CreateBuffer())
    , _skyArray(gl::CreateVertexArray())
    , _skyBuffer(gl::CreateBuffer()) {
    // Slot i holds the primitive whose enum value is i; Draw indexes _meshes by that value, so the
    // array size and the enum must stay in step.
    for (std::size_t i = 0; i < _meshes.size(); ++i) {
        _meshes[i] = std::make_unique<GpuMesh>(BuildPrimitiveMesh(static_cast<PrimitiveMesh>(i)));
    }

    // The vertex array records the attribute layout and the buffer each attribute reads, so
    // DrawEffect need not set them again.
    glBindVertexArray(_effectArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, _effectBuffer.Get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<const void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<const void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<const void*>(offsetof(EffectVertex, color)));

    // One triangle covering the screen.
    const float sky[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    glBindVertexArray(_skyArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, _skyBuffer.Get());
    // The triangle's long edge runs along x + y = 2, through the corner (1, 1), so the whole -1..1
    // square is covered and the rest is clipped.
    glBufferData(GL_ARRAY_BUFFER, sizeof(sky), sky, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ScenePass::DrawBackground(const Camera& camera) {
    const CameraClearFlags flags = camera.ClearFlags();
    if (flags == CameraClearFlags::Nothing) {
        return;
    }
    // With depth writes masked off, glClear would leave the depth buffer untouched.
    glDepthMask(GL_TRUE);
    if (flags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
        return;
    }
    const Color background = camera.BackgroundColor();
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!_lighting.skyGradient) {
        return;
    }
    const Vector3 top(background);
    // A blend of 0 makes both ends the background colour, a flat sky; 1 makes the bottom the pure
    // horizon colour.
    const Vector3 bottom = glm::mix(top, _lighting.horizonColor, _lighting.horizonBlend);
    glUseProgram(_sky.Get());
    glUniform3fv(Uniform(_sky, "u_top"), 1, glm::value_ptr(top));
    glUniform3fv(Uniform(_sky, "u_bottom"), 1, glm::value_ptr(bottom));
    // Turning the depth test off also stops depth writes, so the sky leaves the freshly cleared
    // depth for the scene. Draw turns the test back on.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(_skyArray.Get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Leaves the effect program and its blending state set, so a caller that goes on with lit meshes
// must bind the lit program again.
void ScenePass::DrawEffect(const std::vector<EffectVertex>& vertices, bool disc, bool additive) {
    if (vertices.empty()) {
        return;
    }
    glUseProgram(_effect.Get());
    glUniformMatrix4fv(Uniform(_effect, "u_viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(_viewProjection));
    glUniform1i(Uniform(_effect, "u_disc"), disc ? 1 : 0);
    SetBlending(additive ? MaterialBlendMode::Additive : MaterialBlendMode::Transparent);
    glBindVertexArray(_effectArray.Get());
    // The array buffer binding is not part of the vertex array state, so it is bound explicitly
    // for the upload.
    glBindBuffer(GL_ARRAY_BUFFER, _effectBuffer.Get());
    // Respecifying the whole store lets one buffer serve several draws per frame, as the driver
    // can hand out new memory while earlier draws still use the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(EffectVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
}

void ScenePass::Draw(const RenderServer& server, const Camera& camera, Vector2 viewport,
                     Layers layers) {
    const bool over = layers == Layers::OverInterface;
    // The two passes split the layers: one drawn over the interface is left out of the normal
    // pass, so nothing appears twice.
    const auto drawn = [&camera, over](int layer) {
        return over ? camera.DrawsLayerOverInterface(layer)
                    : camera.DrawsLayer(layer) && !camera.DrawsLayerOverInterface(layer);
    };
    if (over) {
        // Without this clear, scene surfaces nearer to the camera would hide overlay objects. The
        // colour buffer is kept, as it holds the scene and interface.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        DrawBackground(camera);
    }
    // Needs a viewport height above 0; GlRenderer::Draw returns early for empty sizes.
    const float aspect = viewport.x / viewport.y;
    _viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    const Transform& eye = camera.GetTransform();
    const Vector3 cameraPosition = eye.Position();
    const Vector3 forward = Forward(eye);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);

    const std::vector<Renderer*> renderers = server.DrawOrder();
    // Both lists are filled in the order of renderers. Sorting moves only the keys, and each key's
    // index still finds its renderer and look.
    std::vector<DrawKey> keys;
    std::vector<SurfaceLook> looks;
    keys.reserve(renderers.size());
    looks.reserve(renderers.size());
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const Renderer& renderer = *renderers[i];
        looks.push_back(ResolveSurfaceLook(renderer));
        const bool trail = dynamic_cast<const TrailRenderer*>(&renderer) != nullptr;
        // Depth along the view direction, not straight-line distance: with the camera at the
        // origin and forward (0, 0, 1), an object at (3, 0, 5) gets 5, not 5.83. It is negative
        // behind the camera.
        const float distance =
            glm::dot(renderer.GetTransform().Position() - cameraPosition, forward);
        // A trail counts as blended even with an opaque material, because DrawEffect always
        // blends; it is therefore sorted by distance.
        keys.push_back({renderer.SortingLayer(), renderer.SortingOrder(),
                        looks.back().blend == MaterialBlendMode::Opaque && !trail, distance, i});
    }
    SortBlendedBackToFront(keys);

    const Vector3 toLight = -glm::normalize(_lighting.lightDirection);
    glUseProgram(_lit.Get());
    glUniformMatrix4fv(Uniform(_lit, "u_viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(_viewProjection));
    glUniform3fv(Uniform(_lit, "u_cameraPosition"), 1, glm::value_ptr(cameraPosition));
    glUniform3fv(Uniform(_lit, "u_toLight"), 1, glm::value_ptr(toLight));
    glUniform3fv(Uniform(_lit, "u_lightColor"), 1, glm::value_ptr(_lighting.lightColor));
    glUniform3fv(Uniform(_lit, "u_skyAmbient"), 1, glm::value_ptr(_lighting.skyAmbient));
    glUniform3fv(Uniform(_lit, "u_groundAmbient"), 1, glm::value_ptr(_lighting.groundAmbient));
    // Locations of the per-object uniforms are fetched once here, not by name for every mesh.
    const GLint model = Uniform(_lit, "u_model");
    const GLint normalMatrix = Uniform(_lit, "u_normalMatrix");
    const GLint color = Uniform(_lit, "u_color");
    const GLint emission = Uniform(_lit, "u_emission");
    const GLint smoothness = Uniform(_lit, "u_smoothness");
    const GLint lit = Uniform(_lit, "u_lit");

    for (const DrawKey& key : keys) {
        const Renderer& renderer = *renderers[key.index];
        if (!drawn(renderer.GetGameObject().Layer())) {
            continue;
        }
        const SurfaceLook& look = looks[key.index];
        if (const auto* trail = dynamic_cast<const TrailRenderer*>(&renderer)) {
            std::vector<RibbonPoint> points;
            for (const TrailPoint& point : trail->Points()) {
                points.push_back({point.position, trail->WidthAtAge(point.ageSeconds),
                                  trail->ColorAtAge(point.ageSeconds) * look.color});
            }
            // While emitting, the ribbon is extended to the object's current position at age 0. It
            // goes last because AppendRibbon expects the oldest point first.
            if (trail->Emitting()) {
                points.push_back({trail->GetTransform().Position(), trail->WidthAtAge(0.0f),
                                  trail->ColorAtAge(0.0f) * look.color});
            }
            _scratch.clear();
            AppendRibbon(points, cameraPosition, _scratch);
            DrawEffect(_scratch, false, look.blend == MaterialBlendMode::Additive);
            // The glUniform calls below act on the bound program, so the next mesh needs the lit
            // one back.
            glUseProgram(_lit.Get());
            continue;
        }
        const auto* mesh = dynamic_cast<const MeshRenderer*>(&renderer);
        if (mesh == nullptr) {
            continue;
        }
        glm::mat4 world = renderer.GetTransform().LocalToWorldMatrix();
        if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(mesh)) {
            // glm::scale multiplies on the right, so the deformation acts in object space before
            // the transform's own scale and rotation, and the normal matrix below includes it.
            world = glm::scale(world, skinned->DeformationScale());
        }
        // The determinant of this part is the volume scale: a uniform scale of 0.0001 gives about
        // 1e-12, roughly the cut-off below. The test there is written as a negated comparison so
        // that a NaN determinant is skipped too.
        const glm::mat3 linear(world);
        // A collapsed transform (a scale of 0) shows nothing and has no normal matrix.
        if (!(std::fabs(glm::determinant(linear)) > 1e-12f)) {
            continue;
        }
        // Keeps normals perpendicular under uneven scale: stretching x by 2 scales the normal's x
        // by 0.5.
        const glm::mat3 normals = glm::inverseTranspose(linear);
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(world));
        glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
        glUniform4fv(color, 1, glm::value_ptr(look.color));
        glUniform3fv(emission, 1, glm::value_ptr(look.emission));
        glUniform1f(smoothness, look.smoothness);
        glUniform1i(lit, look.lit ? 1 : 0);
        SetBlending(look.blend);
        _meshes[static_cast<std::size_t>(mesh->Mesh())]->Draw();
    }

    // Particles come after every mesh and trail, whatever the sorting layers; opaque surfaces in
    // front still hide them through the depth test.
    const BillboardFrame frame{cameraPosition, eye.Rotation() * kVectorRight,
                               eye.Rotation() * kVectorUp, forward};
    for (const ParticleSystem* system : server.ParticleSystems()) {
        if (!system->IsActiveAndEnabled() || system->ParticleCount() == 0 ||
            !drawn(system->GetGameObject().Layer())) {
            continue;
        }
        const Material* material = system->SharedMaterial().get();
        // A system without a material is alpha blended.
        const bool additive =
            material != nullptr && material->BlendMode() == MaterialBlendMode::Additive;
        _scratch.clear();
        // Additive light sums to the same result in any order, so only alpha-blended particles are
        // sorted back to front.
        AppendParticleQuads(system->Particles(), frame, MainColorOf(material), !additive, _scratch);
        DrawEffect(_scratch, true, additive);
    }
    // Puts back the opaque state, since the last surface may have left blending on and depth
    // writes off, which would defeat a later depth clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace pulley
