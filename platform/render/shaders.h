#pragma once
// GLSL ES 3.00 sources of the renderer's programs (phones run the same shaders as the desktop).
//
// Colour handling: lighting is computed in linear light; sRGB textures are decoded by the sampler, material and
// vertex colours by the shaders, and every program writes sRGB-encoded colour to an 8-bit target.

namespace mf::shaders {

/// Attribute locations shared by every mesh program.
enum Attribute { Position = 0, Normal = 1, TexCoord = 2, VertexColor = 3, InstanceModel = 4 }; // 4..7: columns

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kUnlitVertex;
extern const char* const kUnlitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace mf::shaders
