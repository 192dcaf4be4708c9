/*
 * Holds the GLSL programs as string constants, paired by name prefix into a vertex and a fragment
 * stage. Each string starts with #version right after the opening parenthesis, because GLSL ES
 * 3.00 accepts that directive only on the first line. Attribute locations are fixed in the vertex
 * stages, so vertex buffers must be laid out to match them, and what a vertex stage puts out must
 * agree in name, type and flat qualifier with what its partner takes in. Colours leave every
 * fragment stage without being multiplied by their alpha.
 */
#include "engine/platform/sdl/shader_sources.h"

namespace pulley::shaders {

// The world position is worked out once and serves both the lighting and the projection. Normals
// go through their own 3x3 matrix, which leaves out translation; under non-uniform scale it has to
// be the inverse transpose of the model's upper 3x3, or the normals tilt off the surface. Their
// length does not matter here, since the fragment stage normalizes them.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
out vec3 v_worldPosition;
out vec3 v_worldNormal;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_worldPosition = world.xyz;
    v_worldNormal = u_normalMatrix * a_normal;
    gl_Position = u_viewProjection * world;
}
)";

// Unlit draws return early with colour plus emission. Otherwise the normal is normalized again
// because interpolation between vertices can shorten it, while u_toLight is used as given and must
// be a unit vector from the surface to the light. Ambient blends by n.y: 1 takes the sky colour,
// -1 the ground, 0 half of each. Smoothness drives both the exponent and the strength of the
// highlight: at 0.5 they are 52 and 0.3, and at 0 the highlight vanishes. Highlight and emission
// are not multiplied by the surface colour, so a black surface still shows them.
const char* const kLitFragment = R"(#version 300 es
precision highp float;
in vec3 v_worldPosition;
in vec3 v_worldNormal;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_smoothness;
uniform bool u_lit;
uniform vec3 u_cameraPosition;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
out vec4 o_color;
void main() {
    if (!u_lit) {
        o_color = vec4(u_color.rgb + u_emission, u_color.a);
        return;
    }
    vec3 n = normalize(v_worldNormal);
    vec3 toViewer = normalize(u_cameraPosition - v_worldPosition);
    // Two-sided: quads and the inside of open shapes are lit from the side the viewer sees.
    if (dot(n, toViewer) < 0.0) {
        n = -n;
    }
    float diffuse = max(dot(n, u_toLight), 0.0);
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    vec3 halfway = normalize(u_toLight + toViewer);
    float shininess = mix(8.0, 96.0, u_smoothness);
    float specular = pow(max(dot(n, halfway), 0.0), shininess) * u_smoothness * 0.6;
    vec3 rgb = u_color.rgb * (ambient + u_lightColor * diffuse) + u_lightColor * specular + u_emission;
    o_color = vec4(rgb, u_color.a);
}
)";

// There is no model matrix: positions arrive in world space, so the geometry of many effects can
// share one draw. Colour comes per vertex and is interpolated, which lets a ribbon fade along its
// length.
const char* const kEffectVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

const char* const kEffectFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform bool u_disc;
out vec4 o_color;
void main() {
    float alpha;
    if (u_disc) {
        alpha = smoothstep(1.0, 0.55, length(v_uv * 2.0 - 1.0));
    } else {
        alpha = smoothstep(0.0, 0.35, 1.0 - abs(v_uv.y * 2.0 - 1.0));
    }
    o_color = vec4(v_color.rgb, v_color.a * alpha);
}
)";

// Positions are already in clip space, so a y from -1 to 1 gives a height from 0 at the bottom of
// the screen to 1 at the top. With z and w both 1 the sky lies on the far plane; a strict
// less-than depth test against a buffer cleared to 1 would reject it.
const char* const kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
out float v_height;
void main() {
    v_height = a_position.y * 0.5 + 0.5;
    gl_Position = vec4(a_position, 1.0, 1.0);
}
)";

// smoothstep flattens the blend near both ends: a quarter of the way up, the top colour's share is
// about 0.16 instead of 0.25.
const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in float v_height;
uniform vec3 u_top;
uniform vec3 u_bottom;
out vec4 o_color;
void main() {
    o_color = vec4(mix(u_bottom, u_top, smoothstep(0.0, 1.0, v_height)), 1.0);
}
)";

// Maps screen positions to clip space with the origin at the bottom left: on a 540 x 960 screen,
// (270, 960) becomes (0, 1). kUiFragment reads a_shape as kind, parameter, rotation in radians and
// outline width, and a_fill as radial switch, start side, fraction and clockwise flag. Its kinds 0
// to 9 follow the order of ShapeKind, and 16 is a glyph from the atlas. Flat values come from a
// single vertex, so all vertices of a triangle should carry the same ones. The minimum size keeps
// the fragment stage from dividing by zero.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_outline;
layout(location = 5) in vec4 a_fill;
layout(location = 6) in vec2 a_size;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_shape;
out vec4 v_outline;
flat out vec4 v_fill;
flat out vec2 v_size;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    v_outline = a_outline;
    v_fill = a_fill;
    v_size = max(a_size, vec2(1e-3));
    gl_Position = vec4(a_position / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are signed distances in units of half the rectangle's shorter side (negative inside),
// centred; a shape drawn "fitted" lives in [-1, 1] on both axes.
const char* const kUiFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_shape;
in vec4 v_outline;
flat in vec4 v_fill;
flat in vec2 v_size;
uniform sampler2D u_atlas;
out vec4 o_color;

const float kTau = 6.28318531;

float Box(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

float Capsule(vec2 p, vec2 a, vec2 b, float radius) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - radius;
}

// Distance outside the edge a->b of a counter-clockwise polygon (negative on the inner side).
float Edge(vec2 p, vec2 a, vec2 b) {
    vec2 e = b - a;
    return (e.y * (p.x - a.x) - e.x * (p.y - a.y)) / length(e);
}

float Triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    return max(max(Edge(p, a, b), Edge(p, b, c)), Edge(p, c, a));
}

float Gem(vec2 p) {
    vec2 t0 = vec2(-0.55, 0.6), t1 = vec2(0.55, 0.6), s1 = vec2(0.95, 0.2);
    vec2 s0 = vec2(-0.95, 0.2), tip = vec2(0.0, -0.95);
    float d = max(Edge(p, tip, s1), Edge(p, s1, t1));
    d = max(d, Edge(p, t1, t0));
    d = max(d, Edge(p, t0, s0));
    return max(d, Edge(p, s0, tip));
}

// A five-pointed star, a point up: fold the plane into one half-wedge around the top point and
// measure to its edge from the point (outer radius 1) to the valley (radius `inner`).
float Star(vec2 p, float inner) {
    float wedge = kTau / 5.0;
    float angle = atan(p.x, p.y);
    angle = mod(angle + 0.5 * wedge, wedge) - 0.5 * wedge;
    vec2 q = length(p) * vec2(abs(sin(angle)), cos(angle));
    vec2 tip = vec2(0.0, 1.0);
    vec2 valley = inner * vec2(sin(0.5 * wedge), cos(0.5 * wedge));
    vec2 e = valley - tip;
    vec2 w = q - tip;
    float h = clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    float d = length(w - e * h);
    return (e.x * w.y - e.y * w.x) < 0.0 ? -d : d;
}

float Hand(vec2 p) {
    float d = Capsule(p, vec2(-0.16, -0.1), vec2(-0.16, 0.78), 0.18);      // index finger
    d = min(d, Box(p - vec2(0.12, -0.36), vec2(0.44, 0.34), 0.22));         // palm
    d = min(d, Capsule(p, vec2(0.16, -0.2), vec2(0.16, 0.04), 0.16));       // folded fingers
    d = min(d, Capsule(p, vec2(0.4, -0.22), vec2(0.4, -0.02), 0.15));
    d = min(d, Capsule(p, vec2(0.62, -0.26), vec2(0.62, -0.1), 0.13));
    d = min(d, Capsule(p, vec2(-0.12, -0.46), vec2(-0.58, -0.14), 0.16));   // thumb
    return min(d, Box(p - vec2(0.12, -0.86), vec2(0.36, 0.12), 0.04));      // cuff
}

float ShapeDistance(int kind, vec2 p, vec2 halfSize, float parameter) {
    if (kind == 0) return Box(p, halfSize, 0.0);
    if (kind == 1) return Box(p, halfSize, clamp(parameter, 0.0, 1.0));
    if (kind == 2) return length(p) - 1.0;
    if (kind == 3) return abs(length(p) - (1.0 - 0.5 * parameter)) - 0.5 * parameter;
    if (kind == 4) return (abs(p.x) + abs(p.y) - 1.0) * 0.70710678;
    if (kind == 5) return Gem(p);
    if (kind == 6) return Star(p, parameter);
    if (kind == 7) return Triangle(p, vec2(-0.95, -0.8), vec2(0.95, -0.8), vec2(0.0, 0.9));
    if (kind == 8) {
        float head = Triangle(p, vec2(-0.92, 0.02), vec2(0.92, 0.02), vec2(0.0, 0.98));
        return min(head, Box(p - vec2(0.0, -0.45), vec2(0.3, 0.5), 0.06));
    }
    return Hand(p);
}

// Cuts a radial fill: 1 inside the filled wedge, 0 outside, anti-aliased along both edges.
float RadialCoverage(vec2 uv) {
    vec2 q = (uv - 0.5) * v_size;
    int origin = int(v_fill.y + 0.5);
    vec2 start = origin == 0 ? vec2(0.0, -1.0) : origin == 1 ? vec2(1.0, 0.0)
               : origin == 2 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
    float ccw = atan(start.x * q.y - start.y * q.x, dot(start, q));
    float angle = v_fill.w > 0.5 ? -ccw : ccw;
    angle = mod(angle + kTau, kTau);
    float radius = length(q);
    float end = v_fill.z * kTau;
    return clamp(0.5 + (end - angle) * radius, 0.0, 1.0) * clamp(0.5 + angle * radius, 0.0, 1.0);
}

void main() {
    int kind = int(v_shape.x + 0.5);
    if (kind == 16) {
        float distance = texture(u_atlas, v_uv).r;
        float width = max(fwidth(distance) * 0.75, 1e-4);
        o_color = vec4(v_color.rgb, v_color.a * smoothstep(0.5 - width, 0.5 + width, distance));
        return;
    }
    float shorter = 0.5 * min(v_size.x, v_size.y);
    vec2 p = (v_uv - 0.5) * v_size / shorter;
    vec2 halfSize = 0.5 * v_size / shorter;
    float rotation = v_shape.z;
    if (rotation != 0.0) {
        float c = cos(rotation), s = sin(rotation);
        p = mat2(c, -s, s, c) * p;
    }
    float d = ShapeDistance(kind, p, halfSize, v_shape.y);
    float pixel = max(fwidth(d), 1e-5);
    float coverage = clamp(0.5 - d / pixel, 0.0, 1.0);
    vec4 fillColor = v_color;
    if (kind == 5) {
        // Facets: a bright crown, a shaded left pavilion.
        float shade = p.y > 0.2 ? 1.3 : (p.x < 0.0 ? 0.82 : 1.0);
        fillColor.rgb = min(fillColor.rgb * shade, vec3(1.0));
    }
    vec4 color = fillColor;
    if (v_shape.w > 0.0) {
        float inner = clamp(0.5 - (d + v_shape.w) / pixel, 0.0, 1.0);
        color = mix(v_outline, fillColor, inner);
    }
    if (v_fill.x > 0.5) {
        coverage *= RadialCoverage(v_uv);
    }
    o_color = vec4(color.rgb, color.a * coverage);
}
)";

} // namespace pulley::shaders
