// GLSL ES 3.00 sources of the GL renderer's programs.
//
//   Lit      primitives: world-space directional light plus a sky/ground ambient, Blinn specular
//            by smoothness, emission; two-sided (the normal is turned toward the viewer)
//   Effect   particles (soft discs) and trails (ribbons with soft edges), unlit
//   Sky      a vertical gradient behind everything
//   Ui       the interface: procedural sprite shapes, plain blocks, radial fills, SDF glyphs
#pragma once

namespace pulley::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace pulley::shaders
