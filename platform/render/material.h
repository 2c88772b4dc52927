#pragma once
// Materials: how a surface is drawn (shader kind, colour, main texture). Materials are shared: every renderer that
// names the same material draws with the one object, so changing its colour or main texture re-skins all of them
// at once (the robot skins work this way). `clone()` makes a private copy when one object must differ.
//
// A material file under assets/materials/ is JSON:
//
//     {"shader": "lit", "color": "#d04020", "mainTexture": "textures/robot_0.png",
//      "tiling": [1, 1], "offset": [0, 0], "emission": [0, 0, 0], "smoothness": 0.2, "doubleSided": false}
//
// Shader kinds: "lit" (sun, ambient, shadows, fog), "unlit" (colour × texture, fog), "transparent" (lit, blended,
// drawn after the opaque world, far to near) and "additive" (unlit, added on top: flashes, sparks, glows).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace mf {

enum class ShaderKind : int32_t { Lit = 0, Unlit = 1, Transparent = 2, Additive = 3 };

class Material {
public:
    /// A material file ("materials/robot.json"), or "builtin:default" (white lit). Never null: a missing or broken
    /// file warns once and gives a magenta material.
    static std::shared_ptr<Material> loadAsset(const std::string& name, std::string& err);
    /// A material made in code.
    static std::shared_ptr<Material> create(std::string name, ShaderKind kind = ShaderKind::Lit,
                                            Color color = Color::white());
    /// The white lit material of renderers that name none.
    static const std::shared_ptr<Material>& defaultMaterial();

    const std::string& assetName() const { return name_; }
    /// A private copy (same settings, its own identity).
    std::shared_ptr<Material> clone(std::string name) const;

    ShaderKind shader() const { return shader_; }
    void setShader(ShaderKind k) { shader_ = k; }
    /// Colour (sRGB, straight alpha) multiplied with the texture and the vertex colours.
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    /// The main texture; null draws the colour alone.
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> t) { mainTexture_ = std::move(t); }
    Vec2 tiling() const { return tiling_; }
    void setTiling(Vec2 t) { tiling_ = t; }
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) { offset_ = o; }
    /// Light the surface gives off by itself (sRGB), added after lighting.
    Color emission() const { return emission_; }
    void setEmission(Color c) { emission_ = c; }
    /// 0 matte to 1 glossy: the size and strength of the sun's highlight.
    float smoothness() const { return smoothness_; }
    void setSmoothness(float s) { smoothness_ = std::clamp(s, 0.0f, 1.0f); }
    /// Draw both sides (leaves, flags, thin signs).
    bool doubleSided() const { return doubleSided_; }
    void setDoubleSided(bool d) { doubleSided_ = d; }
    bool isPlaceholder() const { return placeholder_; }
    /// Blended (transparent or additive): drawn after the opaque world, sorted far to near.
    bool blended() const { return shader_ == ShaderKind::Transparent || shader_ == ShaderKind::Additive; }

private:
    Material() = default;

    std::string name_;
    ShaderKind shader_ = ShaderKind::Lit;
    Color color_ = Color::white();
    std::shared_ptr<Texture> mainTexture_;
    Vec2 tiling_{1, 1};
    Vec2 offset_{0, 0};
    Color emission_ = Color::black();
    float smoothness_ = 0.2f;
    bool doubleSided_ = false;
    bool placeholder_ = false;
};

} // namespace mf
