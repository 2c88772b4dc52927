// Scene data names the render components by type and sets their fields; these checks go through the same
// registry the scene loader uses.

#include <gtest/gtest.h>

#include "platform/core/reflect.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "support/harness.h"

using namespace mf;

namespace {

// Each lookup of a scene object fails with an error, so the fields set through this context have
// to be plain values or assets given by name.
class NoObjects : public ValueContext {
public:
    Object* resolve(const Json&, std::string& err) override
    {
        err = "no objects here";
        return nullptr;
    }
};

// Creates the component by its registered name on a new object and sets the given fields.
template <class T> T* fromData(mftest::World& w, const char* type, const Json& fields)
{
    // EXPECT is used because a failing ASSERT returns without a value, which does not compile in a
    // function with a result. The null return below lets the caller's ASSERT_TRUE stop the test
    // instead.
    const TypeInfo* info = TypeRegistry::find(type);
    EXPECT_TRUE(info) << type;
    if (!info || !info->factory) return nullptr;
    GameObject* o = w.scene().createObject(type);
    Component* c = o->addComponent(info->factory());
    NoObjects ctx;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = info->findField(it.key());
        EXPECT_TRUE(f) << type << "." << it.key();
        // An unknown field is reported and skipped, so the remaining ones are still tried.
        if (!f) continue;
        std::string err;
        EXPECT_TRUE(f->access->set(c, it.value(), ctx, err)) << type << "." << it.key() << ": " << err;
    }
    // Gives null when the registered factory made some other type, so the caller's check also
    // covers the class behind the name.
    return dynamic_cast<T*>(c);
}

} // namespace

TEST(RenderRegistration, SceneDataCreatesAndSetsEveryRenderComponent)
{
    mftest::World w;
    auto* mr = fromData<MeshRenderer>(
        w, "MeshRenderer",
        {{"mesh", "builtin:box"}, {"materials", {"builtin:default"}}, {"castShadows", false}, {"isStatic", true}});
    ASSERT_TRUE(mr);
    EXPECT_EQ(mr->mesh->assetName(), "builtin:box");
    EXPECT_EQ(mr->material(), Material::defaultMaterial());
    EXPECT_FALSE(mr->castShadows);

    // The zone marker is a skinned renderer in the data; it is also a MeshRenderer to code that switches it.
    auto* sk = fromData<SkinnedMeshRenderer>(w, "SkinnedMeshRenderer", {{"mesh", "builtin:cylinder"}});
    ASSERT_TRUE(sk);
    EXPECT_EQ(sk->gameObject().getComponent<MeshRenderer>(), sk);

    // Enums are stored as numbers, so renumbering their values would change the meaning of scene
    // data: here 2 has to be SolidColor. The target texture is given by name, and its size comes
    // from that name.
    auto* cam = fromData<Camera>(w, "Camera",
                                 {{"fieldOfView", 80},
                                  {"clearFlags", 2},
                                  {"clearColor", "#336699"},
                                  {"targetTexture", "rendertarget:minimap_data@128x128"},
                                  {"orthographic", true}});
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 80);
    EXPECT_EQ(cam->clearFlags, CameraClear::SolidColor);
    ASSERT_TRUE(cam->targetTexture);
    EXPECT_EQ(cam->targetTexture->width(), 128);

    auto* light = fromData<Light>(w, "Light", {{"lightType", 0}, {"intensity", 1.2}, {"shadows", 2}});
    ASSERT_TRUE(light);
    EXPECT_EQ(light->shadows, LightShadows::Soft);

    auto* rs = fromData<RenderSettings>(w, "RenderSettings",
                                        {{"fog", true}, {"fogMode", 2}, {"fogDensity", 0.01}, {"fogColor", "#a0b0c0"}});
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->fogMode, FogMode::Exponential);
    EXPECT_FLOAT_EQ(rs->fogDensity, 0.01f);

    // Lists of structs go through the same setter: bursts and colour keys are arrays of objects,
    // and a range such as startLifetime is a pair of numbers.
    auto* ps = fromData<ParticleSystem>(w, "ParticleSystem",
                                        {{"bursts", {{{"time", 0.2}, {"count", 5}}}},
                                         {"colorOverLifetime", {{{"time", 0}, {"color", "#ffffff"}}}},
                                         {"startLifetime", {0.5, 1.0}},
                                         {"emissionEnabled", false},
                                         {"shape", 1}});
    ASSERT_TRUE(ps);
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 5);
    EXPECT_EQ(ps->shape, ParticleShape::Sphere);
    EXPECT_FALSE(ps->emissionEnabled);
    // This checks the lookup by name; Play is not called.
    const MethodInfo* play = TypeRegistry::find("ParticleSystem")->findMethod("Play");
    EXPECT_TRUE(play);

    auto* tr = fromData<TrailRenderer>(w, "TrailRenderer", {{"time", 0.3}, {"emitting", false}});
    ASSERT_TRUE(tr);
    EXPECT_FLOAT_EQ(tr->time, 0.3f);
    // Game code pulses the trail's time through the same field.
    std::string err;
    NoObjects ctx;
    // The setter takes the component pointer and a JSON number, so the double 0.15 ends up in a
    // float field.
    EXPECT_TRUE(TypeRegistry::find("TrailRenderer")->findField("time")->access->set(tr, 0.15, ctx, err));
    EXPECT_FLOAT_EQ(tr->time, 0.15f);

    // Asking for the base Component avoids naming the concrete class, so this covers the
    // registration and the cellSize field but no stored value.
    EXPECT_TRUE(fromData<Component>(w, "StaticBatchRoot", {{"cellSize", 32}}));
}
