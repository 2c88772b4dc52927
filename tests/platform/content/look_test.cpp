// The look check: with MF_LOOK_DIR set (and a display: xvfb-run -s "-screen 0 1280x720x24"), draws the district
// from the street, from a roof and from above, and line-ups of every form in every skin, of the people, enemies,
// vehicles and effects, into small PNGs in that folder, and prints the draw calls of each view. Without
// MF_LOOK_DIR the test is skipped, so the ordinary suite needs no display.
//
//     MF_LOOK_DIR=docs/look xvfb-run -s "-screen 0 1280x720x24" ./build/default/tests/test_platform
//         --gtest_filter='ContentLook.*'

#include <gtest/gtest.h>

// Built once the renderer and the physics module are part of the tree.
#if __has_include("platform/render/renderer.h") && __has_include("platform/physics/physics_world.h")

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/render/window.h"
#include "platform/scene/scene_template.h"
#include "support/harness.h"

using namespace mf;

namespace {

// Halves the picture until it is at most `maxWidth` wide, then writes it as PNG.
bool writeSmallPng(const Image& img, const std::string& path, int maxWidth)
{
    int w = img.width, h = img.height;
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < 3; ++c) rgb[size_t(i) * 3 + size_t(c)] = img.rgba[size_t(i) * 4 + size_t(c)];
    while (w > maxWidth) {
        int nw = w / 2, nh = h / 2;
        std::vector<uint8_t> half(size_t(nw) * size_t(nh) * 3);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int c = 0; c < 3; ++c) {
                    int s = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            s += rgb[(size_t(2 * y + dy) * size_t(w) + size_t(2 * x + dx)) * 3 + size_t(c)];
                    half[(size_t(y) * size_t(nw) + size_t(x)) * 3 + size_t(c)] = uint8_t(s / 4);
                }
        rgb.swap(half);
        w = nw;
        h = nh;
    }
    stbi_write_png_compression_level = 9;
    return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

struct Stage {
    Window& window;
    mftest::World world{1.0 / 30.0};
    Renderer* renderer = nullptr;
    GameObject* cam = nullptr;
    std::string dir;

    Stage(Window& win, std::string out) : window(win), dir(std::move(out))
    {
        world.engine().addSystem<PhysicsWorld>();
        renderer = &world.engine().addSystem<Renderer>(window);
    }

    std::vector<GameObject*> add(const std::string& file, Vec3 at = {}, float yaw = 0)
    {
        std::vector<std::string> errors;
        auto t = SceneTemplate::load(file, errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        std::vector<GameObject*> roots;
        if (!t) return roots;
        world.build([&](Scene& s) {
            roots = t->instantiate(s);
            for (GameObject* r : roots) r->transform().setPositionAndRotation(at, Quat::euler(0, yaw, 0));
            return roots;
        });
        keep_.push_back(t);
        return roots;
    }

    void camera(Vec3 at, Vec3 lookAt, float fov = 60)
    {
        if (!cam) {
            world.build([&](Scene& s) {
                cam = s.createObject("LookCamera");
                cam->setTag("MainCamera");
                Camera* c = cam->addComponent<Camera>();
                c->farClip = 1500;
                c->depth = 10;
                return std::vector<GameObject*>{cam};
            });
        }
        cam->getComponent<Camera>()->fieldOfView = fov;
        cam->transform().setPosition(at);
        cam->transform().lookAt(lookAt);
    }

    void shoot(const std::string& name, int frames = 20)
    {
        world.frames(frames);
        Image img;
        renderer->requestCapture([&](const Image& i) { img = i; });
        world.frames(1);
        const RenderStats& st = renderer->stats();
        std::printf("look %-22s %4d draw calls (%3d shadow), %7d triangles, %3d static batches, %4d renderers\n",
                    name.c_str(), st.drawCalls, st.shadowDrawCalls, st.triangles, st.staticBatches,
                    st.visibleRenderers);
        ASSERT_GT(img.width, 0) << name;
        EXPECT_TRUE(writeSmallPng(img, dir + "/" + name + ".png", 640)) << name;
    }

    void setSkin(int skin)
    {
        struct {
            const char* material;
            const char* texture;
        } maps[] = {{"materials/robot.json", "textures/robot_%d.png"},
                    {"materials/bike.json", "textures/bike_%d.png"},
                    {"materials/lion_body.json", "textures/animal_body_%d.png"},
                    {"materials/lion_mane.json", "textures/animal_mane_%d.png"}};
        for (auto& m : maps) {
            std::string err;
            char tex[64];
            std::snprintf(tex, sizeof tex, m.texture, skin);
            Material::loadAsset(m.material, err)->setMainTexture(Texture::loadAsset(tex, err));
        }
    }

private:
    std::vector<std::shared_ptr<SceneTemplate>> keep_;
};

} // namespace

TEST(ContentLook, DistrictAndCharacters)
{
    const char* dir = std::getenv("MF_LOOK_DIR");
    if (!dir) GTEST_SKIP() << "set MF_LOOK_DIR (and run under xvfb-run) to draw the look-check pictures";
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.frameBudgetSeconds = 0;
    o.resizable = false;
    std::string err;
    auto window = Window::open(o, err);
    if (!window) GTEST_SKIP() << err;
    {
        Stage st(*window, dir);
        auto t0 = std::chrono::steady_clock::now();
        st.add("prefabs/city/district.json");
        st.renderer->buildStaticBatches(st.world.scene());
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("look district: %zu objects, first build %.1f ms\n", st.world.scene().objectCount(), ms);

        st.camera({-62, 1.7, -10}, {0, 5, -3});
        st.shoot("street");
        st.camera({0, 1.8, -70}, {0, 4, 60});
        st.shoot("avenue");
        st.camera({-84, 2.5, -62}, {-118, 5, -37});
        st.shoot("hospital");
        st.camera({84, 3, 18}, {130, 4, 47});
        st.shoot("police_station");
        st.camera({0, 4, -95}, {35, 2, -120});
        st.shoot("petrol_station");
        st.camera({-75, 6, 20}, {-40, 0, 50});
        st.shoot("park");
        // From the roof-top fire's roof, over the edge towards the middle of the district.
        if (GameObject* roof = st.world.scene().find("Level06_Person")) {
            Vec3 p = roof->transform().position();
            st.camera(p + Vec3{-9, 2.5f, -9}, p + Vec3{-150, -35, -150}, 65);
            st.shoot("roof");
        }
        st.camera({0, 150, -230}, {0, 0, -20});
        st.shoot("above");

        // The three forms side by side on the plaza, in every skin.
        st.add("prefabs/characters/lion.json", {41, 0.15, -28}, 200);
        // Weapons shown as a shooting level shows them.
        for (GameObject* r : st.add("prefabs/characters/robolion.json", {44.5, 0.15, -28}, 180))
            for (const char* part : {"MiniGun.L", "MiniGun.R", "RocketLauncher"})
                if (GameObject* g = r->findDescendant(part)) g->setActive(true);
        st.add("prefabs/characters/bike.json", {48, 0.15, -28}, 150);
        for (int skin = 0; skin < 4; ++skin) {
            st.setSkin(skin);
            st.camera({44.5, 2.2, -35}, {44.5, 1.1, -28}, 50);
            st.shoot("forms_skin" + std::to_string(skin), skin == 0 ? 10 : 2);
        }
        st.setSkin(0);
        st.camera({44.5, 2.6, -31.6}, {44.5, 1.5, -28}, 45);
        st.shoot("robot_close");
        // Enemies and people.
        const char* people[] = {"prefabs/characters/criminal.json",    "prefabs/characters/criminal_rifle.json",
                                "prefabs/characters/enemy_robot.json", "prefabs/people/standing_person.json",
                                "prefabs/people/officer.json",         "prefabs/people/ambulance_driver.json",
                                "prefabs/people/injured_person.json",  "prefabs/people/patient.json"};
        float x = 26;
        for (const char* p : people) {
            st.add(p, {x, 0.15, -60}, 180);
            x += 2.2f;
        }
        st.camera({33.7, 2.4, -70}, {33.7, 1.0, -60}, 60);
        st.shoot("people_enemies");
        // Vehicles on the street south of the plaza.
        const char* cars[] = {"prefabs/vehicles/sedan.json",        "prefabs/vehicles/sports_car.json",
                              "prefabs/vehicles/van.json",          "prefabs/vehicles/police_car.json",
                              "prefabs/vehicles/ambulance.json",    "prefabs/vehicles/fire_engine.json",
                              "prefabs/vehicles/sedan_wrecked.json"};
        x = 16;
        for (const char* c : cars) {
            st.add(c, {x, 0.03, -91}, 210);
            x += 6.5f;
        }
        st.camera({35.5, 9, -72}, {35.5, 0, -91}, 70);
        st.shoot("vehicles");
        st.add("prefabs/vehicles/jet.json", {45, 14, -40}, 120);
        st.add("prefabs/effects/fire_large.json", {60, 0.15, -55});
        st.add("prefabs/effects/explosion.json", {52, 1.5, -55});
        st.add("prefabs/effects/smoke.json", {25, 0.15, -50});
        st.add("prefabs/effects/final_spot.json", {38, 0.15, -55});
        st.add("prefabs/effects/pickup_spot.json", {30, 0.15, -55});
        st.camera({45, 6, -70}, {45, 5, -50}, 60);
        st.shoot("effects", 3);
    }
}

#endif
