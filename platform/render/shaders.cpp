/*
 * Holds the GLSL source of five programs (lit, unlit, shadow, sky, UI) as string constants in
 * vertex and fragment pairs. Two macros splice shared text between the raw strings: attribute
 * inputs for the three mesh vertex shaders, fog and encoding functions for the lit and unlit
 * fragment shaders. Within a pair, the fragment shader's inputs have to match the vertex shader's
 * outputs in name and type, or the program does not link. Each string opens directly with
 * #version, which GLSL ES wants on the very first line.
 */
#include "platform/render/shaders.h"

namespace mf::shaders {

// Instance matrices arrive as four columns; normals use the columns' squared lengths, which is the inverse
// transpose for rotation-and-scale matrices without a per-vertex inverse.
#define MF_INSTANCE_INPUTS                                                                                             \
    "layout(location = 0) in vec3 aPosition;\n"                                                                        \
    "layout(location = 1) in vec3 aNormal;\n"                                                                          \
    "layout(location = 2) in vec2 aUv;\n"                                                                              \
    "layout(location = 3) in vec4 aColor;\n"                                                                           \
    "layout(location = 4) in vec4 aModel0;\n"                                                                          \
    "layout(location = 5) in vec4 aModel1;\n"                                                                          \
    "layout(location = 6) in vec4 aModel2;\n"                                                                          \
    "layout(location = 7) in vec4 aModel3;\n"

// fogFactor() returns the share of fog, 0 for none and 1 for nothing else. Linear fog from 10 to
// 110 gives 0.5 at distance 60; the floor of 1e-3 avoids dividing by zero when start equals end.
// With density 0.01 at distance 50, exp gives 1 - e^-0.5, about 0.39, and exp2 about 0.22.
// encode() clamps first because pow() is undefined for a negative base.
#define MF_FOG_AND_OUTPUT                                                                                              \
    "uniform vec4 uFog;        // mode (0 off, 1 linear, 2 exp, 3 exp2), start, end, density\n"                        \
    "uniform vec3 uFogColor;   // linear\n"                                                                            \
    "float fogFactor(float dist) {\n"                                                                                  \
    "    if (uFog.x < 0.5) return 0.0;\n"                                                                              \
    "    if (uFog.x < 1.5) return clamp((dist - uFog.y) / max(uFog.z - uFog.y, 1e-3), 0.0, 1.0);\n"                    \
    "    float d = uFog.w * dist;\n"                                                                                   \
    "    if (uFog.x < 2.5) return 1.0 - exp(-d);\n"                                                                    \
    "    return 1.0 - exp(-d * d);\n"                                                                                  \
    "}\n"                                                                                                              \
    "vec3 encode(vec3 linear) { return pow(clamp(linear, 0.0, 1.0), vec3(1.0 / 2.2)); }\n"

// With x scaled by 2, the first column is (2, 0, 0) and s2.x is 4, so the normal's x becomes 2 * x
// / 4, half its value. The floor of 1e-10 covers an axis scaled to zero. The result is not unit
// length; the fragment shader normalizes it after interpolation.
const char* const kLitVertex = R"(#version 300 es
)" MF_INSTANCE_INPUTS R"(
uniform mat4 uViewProj;
uniform vec4 uTiling; // scale xy, offset zw
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 wp = model * vec4(aPosition, 1.0);
    vec3 s2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz), dot(aModel2.xyz, aModel2.xyz));
    vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-10)));
    vWorldPos = wp.xyz;
    vUv = aUv * uTiling.xy + uTiling.zw;
    vColor = vec4(pow(aColor.rgb, vec3(2.2)), aColor.a);
    gl_Position = uViewProj * wp;
}
)";

const char* const kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uMainTex;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uColor;        // linear, straight alpha
uniform vec3 uEmission;     // linear
uniform vec2 uSurface;      // smoothness, double sided
uniform vec3 uCameraPos;
uniform vec3 uSunDir;       // towards the sun
uniform vec3 uSunColor;     // linear, times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform mat4 uShadowMatrix;
uniform vec4 uShadowParams; // strength (0: no shadows), texel size, depth bias, normal offset (world units)
uniform vec4 uShadowFade;   // fade start, fade end (distance from camera), soft (1) or hard (0), receive (1/0)
uniform vec4 uPointPos[4];  // xyz position, w range
uniform vec4 uPointColor[4];// linear colour times intensity
uniform int uPointCount;
)" MF_FOG_AND_OUTPUT R"(
float shadowFactor(vec3 n, float dist) {
    if (uShadowParams.x <= 0.0 || uShadowFade.w < 0.5) return 1.0;
    vec4 sp = uShadowMatrix * vec4(vWorldPos + n * uShadowParams.w, 1.0);
    vec3 p = sp.xyz;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - uShadowParams.z;
    float lit;
    if (uShadowFade.z > 0.5) {
        // Four bilinear comparisons a texel apart on the diagonals: a soft edge about four texels wide for
        // the price of four lookups.
        float t = uShadowParams.y;
        lit = texture(uShadowMap, vec3(p.xy + vec2(-t, -t), z));
        lit += texture(uShadowMap, vec3(p.xy + vec2(t, -t), z));
        lit += texture(uShadowMap, vec3(p.xy + vec2(-t, t), z));
        lit += texture(uShadowMap, vec3(p.xy + vec2(t, t), z));
        lit *= 0.25;
    } else {
        lit = texture(uShadowMap, vec3(p.xy, z));
    }
    float fade = clamp((dist - uShadowFade.x) / max(uShadowFade.y - uShadowFade.x, 1e-3), 0.0, 1.0);
    return mix(1.0 - uShadowParams.x * (1.0 - lit), 1.0, fade);
}
void main() {
    vec4 tex = texture(uMainTex, vUv);
    vec4 albedo = tex * uColor * vColor;
    vec3 n = normalize(vNormal);
    if (uSurface.y > 0.5 && !gl_FrontFacing) n = -n;
    vec3 toCam = uCameraPos - vWorldPos;
    float dist = length(toCam);
    vec3 v = toCam / max(dist, 1e-4);
    float up = n.y;
    vec3 ambient = up >= 0.0 ? mix(uAmbientEquator, uAmbientSky, up) : mix(uAmbientEquator, uAmbientGround, -up);
    float ndl = max(dot(n, uSunDir), 0.0);
    float shadow = ndl > 0.0 ? shadowFactor(n, dist) : 1.0;
    float smoothness = uSurface.x;
    vec3 h = normalize(uSunDir + v);
    float spec = pow(max(dot(n, h), 0.0), mix(8.0, 256.0, smoothness * smoothness)) * smoothness * 0.6;
    vec3 light = ambient + uSunColor * ndl * shadow;
    vec3 color = albedo.rgb * light + uSunColor * spec * ndl * shadow;
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPos[i].xyz - vWorldPos;
        float r = uPointPos[i].w;
        float dl = length(d);
        float att = clamp(1.0 - dl / r, 0.0, 1.0);
        att *= att;
        color += albedo.rgb * uPointColor[i].rgb * max(dot(n, d / max(dl, 1e-4)), 0.0) * att;
    }
    color += uEmission;
    color = mix(color, uFogColor, fogFactor(dist));
    fragColor = vec4(encode(color), albedo.a);
}
)";

// vDist is measured at the vertices and interpolated, while the lit program measures it per
// fragment. An edge from (-3, 4) to (3, 4) seen from the origin has distance 5 at both ends, so
// its middle also gets 5 although it is 4 away.
const char* const kUnlitVertex = R"(#version 300 es
)" MF_INSTANCE_INPUTS R"(
uniform mat4 uViewProj;
uniform vec4 uTiling;
uniform vec3 uCameraPos;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 wp = model * vec4(aPosition, 1.0);
    vUv = aUv * uTiling.xy + uTiling.zw;
    vColor = vec4(pow(aColor.rgb, vec3(2.2)), aColor.a);
    vDist = length(wp.xyz - uCameraPos);
    gl_Position = uViewProj * wp;
}
)";

// At full fog an additive surface has to output black, because mixing towards the fog colour would
// add that colour to the background. Emission is added after the texture and tints are multiplied,
// so a black texture still glows.
const char* const kUnlitFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vDist;
out vec4 fragColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uAdditive;  // 1: fog fades the light out instead of towards the fog colour
)" MF_FOG_AND_OUTPUT R"(
void main() {
    vec4 c = texture(uMainTex, vUv) * uColor * vColor;
    vec3 rgb = c.rgb + uEmission;
    float f = fogFactor(vDist);
    rgb = uAdditive > 0.5 ? rgb * (1.0 - f) : mix(rgb, uFogColor, f);
    fragColor = vec4(encode(rgb), c.a);
}
)";

// Uses the same attribute locations and world position as the lit program, so a mesh's vertex
// setup works here unchanged.
const char* const kShadowVertex = R"(#version 300 es
)" MF_INSTANCE_INPUTS R"(
uniform mat4 uViewProj;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)";

// Samples no texture and discards nothing, so a mesh casts the shadow of its full triangles even
// where its texture is transparent.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A full-screen triangle at the far plane; the view ray comes from the inverse view-projection.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// pow(h, 0.6) brings the zenith colour in early: at h = 0.1 its share is already about 0.25. The
// ground colour is complete at h = -0.25, where the haze also ends. Two degrees off the sun's
// centre the sharp disc term is still about 2.9; at ten degrees it is gone and the wide glow gives
// about 0.08. Splicing in the shared fog macro would declare uFogColor and encode() twice.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vRay;
out vec4 fragColor;
uniform vec3 uZenith;    // linear
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uHaze;     // how far up the fog colour reaches (0 to 1)
uniform vec3 uFogColor;
vec3 encode(vec3 linear) { return pow(clamp(linear, 0.0, 1.0), vec3(1.0 / 2.2)); }
void main() {
    vec3 d = normalize(vRay);
    float h = d.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, 0.6)) : mix(uHorizon, uGround, clamp(-h * 4.0, 0.0, 1.0));
    float s = max(dot(d, uSunDir), 0.0);
    c += uSunColor * (pow(s, 1200.0) * 6.0 + pow(s, 24.0) * 0.12);
    c = mix(c, uFogColor, uHaze * (1.0 - smoothstep(0.0, 0.25, abs(h))));
    fragColor = vec4(encode(c), 1.0);
}
)";

// Maps positions with the origin at the top left and y pointing down to clip space, where y points
// up. With uScreen at 800 by 600, (0, 0) becomes (-1, 1) and (400, 150) becomes (0, 0.5).
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Encoding comes before the multiplication, so the tint works on sRGB values and the product needs
// no encoding; a sampled 0.216 becomes about 0.5.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform float uTexSrgb; // the texture decodes to linear; the UI works in sRGB, so encode it back
void main() {
    vec4 t = texture(uTex, vUv);
    if (uTexSrgb > 0.5) t.rgb = pow(t.rgb, vec3(1.0 / 2.2));
    fragColor = t * vColor;
}
)";

#undef MF_INSTANCE_INPUTS
#undef MF_FOG_AND_OUTPUT

} // namespace mf::shaders
