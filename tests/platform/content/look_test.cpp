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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "platform/anim/animation_system.h"
#include "platform/core/log.h"
#include "platform/kits/path_mover.h"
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

// Scales the picture down to `width` pixels across (averaging the source pixels under each one), rounds each
// channel to a multiple of `step` so the file packs small, and writes it as PNG.
bool writeSmallPng(const PixelImage& img, const std::string& path, int width, int step)
{
    // Only width is read here, and it divides below, so the picture must not be empty; shoot
    // checks that before it calls.
    int sw = img.width, sh = img.height;
    // The picture is never enlarged, and the height follows the source's proportions: 1280x720 at
    // width 480 becomes 480x270. The floor of 1 keeps a very wide picture from losing all its
    // rows.
    int w = std::min(width, sw), h = std::max(1, sh * w / sw);
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each output pixel covers source columns x0 up to, but not including, x1. Going from
            // 1280 to 480, x = 0 averages columns 0 and 1, and x = 1 averages columns 2 to 4, so
            // the boxes differ in size but leave no gaps. The max keeps a box at least one pixel
            // wide, which also keeps the area divided by below above zero.
            int x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
            int y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int yy = y0; yy < y1; ++yy)
                    for (int xx = x0; xx < x1; ++xx)
                        sum += img.rgba[(size_t(yy) * size_t(sw) + size_t(xx)) * 4 + size_t(c)];
                int v = sum / ((x1 - x0) * (y1 - y0));
                // Rounds to the nearest multiple: with step 6, 100 becomes 102. A value of 255
                // rounds up to 258, which would wrap to 2 in a byte without the min.
                v = std::min(255, (v + step / 2) / step * step);
                rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = uint8_t(v);
            }
        }
    // This is a global of the PNG library, so it stays set for later writes in the same process.
    stbi_write_png_compression_level = 9;
    // The rows are packed without padding, hence a stride of three bytes per pixel. The library
    // returns 0 on failure.
    return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

// One world drawn into a borrowed window, with the steps for taking pictures: add fills the scene,
// camera aims, and shoot runs frames and saves the result. The window is held by reference and
// must outlive the stage.
struct Stage {
    Window& window;
    // Each frame advances 1/30 s whatever the real speed, so a frame count given to shoot is also
    // a stretch of game time: the default 20 frames are about 0.67 s.
    mftest::World world{1.0 / 30.0};
    Renderer* renderer = nullptr;
    // Null until the first call of camera, which creates the object; later calls reuse it.
    GameObject* cam = nullptr;
    std::string dir;

    Stage(Window& win, std::string out) : window(win), dir(std::move(out))
    {
        world.engine().addSystem<AnimationSystem>();
        world.engine().addSystem<PathMoverSystem>();
        world.engine().addSystem<PhysicsWorld>();
        renderer = &world.engine().addSystem<Renderer>(window);
    }

    // Loads a template and gives all its roots the same pose, with yaw in degrees. Load errors
    // become test failures but do not stop the run, so the remaining pictures are still drawn; a
    // template that cannot be loaded gives an empty list.
    std::vector<GameObject*> add(const std::string& file, Vec3 at = {}, float yaw = 0)
    {
        std::vector<std::string> errors;
        auto t = SceneTemplate::load(file, errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        std::vector<GameObject*> roots;
        if (!t) return roots;
        world.build([&](Scene& s) {
            roots = t->instantiate(s);
            // Replaces whatever pose the template gave the root. It happens inside the build
            // callback, so the new objects are already in place when they are enabled.
            for (GameObject* r : roots) r->transform().setPositionAndRotation(at, Quat::euler(0, yaw, 0));
            return roots;
        });
        keep_.push_back(t);
        return roots;
    }

    // Moves the stage's single camera, creating it on the first call, so consecutive shots differ
    // only in pose and field of view.
    void camera(Vec3 at, Vec3 lookAt, float fov = 60)
    {
        if (!cam) {
            world.build([&](Scene& s) {
                cam = s.createObject("LookCamera");
                cam->setTag("MainCamera");
                Camera* c = cam->addComponent<Camera>();
                // Well beyond the longest aim in this test, the view from above, whose target lies
                // about 258 units away.
                c->farClip = 1500;
                c->depth = 10;
                return std::vector<GameObject*>{cam};
            });
        }
        cam->getComponent<Camera>()->fieldOfView = fov;
        cam->transform().setPosition(at);
        cam->transform().lookAt(lookAt);
    }

    // Lets the scene run for the given frames, then captures one more, so frames + 1 steps pass in
    // all. The scene is left as it is for the next shot.
    void shoot(const std::string& name, int frames = 20)
    {
        world.frames(frames);
        PixelImage img;
        // The callback writes into a local by reference, so it has to fire during the single frame
        // below, before this method returns.
        renderer->requestCapture([&](const PixelImage& i) { img = i; });
        world.frames(1);
        // Read after the captured frame, so the printed numbers belong to the saved picture. They
        // are for reading only; no limit is checked.
        const RenderStats& st = renderer->stats();
        std::printf("look %-22s %4d draw calls (%3d shadow), %7d triangles, %3d static batches, %4d renderers\n",
                    name.c_str(), st.drawCalls, st.shadowDrawCalls, st.triangles, st.staticBatches,
                    st.visibleRenderers);
        // A fatal assertion returns from this method alone, so the test carries on with the next
        // view.
        ASSERT_GT(img.width, 0) << name;
        EXPECT_TRUE(writeSmallPng(img, dir + "/" + name + ".png", 480, 6)) << name;
    }

    // Changes the main texture on the material assets rather than on objects. Characters already
    // in the scene change their look because they draw with the same materials, so a skin stays in
    // force until the next call.
    void setSkin(int skin)
    {
        // The skin number fills the %d: skin 2 gives textures/robot_2.png. The lion needs two rows
        // because its body and mane are separate materials.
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
    // Shares ownership of each loaded template, which would otherwise lose add's reference as soon
    // as add returns.
    std::vector<std::shared_ptr<SceneTemplate>> keep_;
};

} // namespace

// Takes all pictures from one stage. Nothing added is removed again, so the plain district views
// come first and each later group gets its own spot and camera.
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
    // Without a usable display no window opens, and the test is skipped rather than failed.
    auto window = Window::open(o, err);
    if (!window) GTEST_SKIP() << err;
    {
        Stage st(*window, dir);
        auto t0 = std::chrono::steady_clock::now();
        st.add("prefabs/city/district.json");
        // Runs once the district is in the scene and before any character or vehicle is added. It
        // lies inside the timed stretch, so the printed time covers loading, instantiating and
        // batching.
        st.renderer->buildStaticBatches(st.world.scene());
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("look district: %zu objects, first build %.1f ms\n", st.world.scene().objectCount(), ms);

        st.camera({-66, 1.7, -6}, {0, 5, -3});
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
        // From the edge of the tallest roof near the middle, out over the district.
        GameObject* tallest = nullptr;
        // Looks for the object named Body with the greatest world height, within 150 units of the
        // middle on both axes. On a tie the first one found stays.
        for (const auto& obj : st.world.scene().objects()) {
            GameObject* o = obj.get();
            Vec3 p = o->transform().position();
            if (o->name() != "Body" || std::abs(p.x) > 150 || std::abs(p.z) > 150) continue;
            if (!tallest || o->transform().lossyScale().y > tallest->transform().lossyScale().y) tallest = o;
        }
        // If no object qualifies, the roof picture is left out without a failure.
        if (tallest) {
            Vec3 p = tallest->transform().position(), size = tallest->transform().lossyScale();
            Vec3 toMiddle = Vec3{-p.x, 0, -p.z}.normalized();
            // Treats the body as a box centred on its position. For one at {60, 40, 0} sized {20,
            // 80, 20}, toMiddle is {-1, 0, 0} and the camera stands at {51, 82.5, 0}: one unit in
            // from the edge and 2.5 above the roof.
            Vec3 edge = p + Vec3{toMiddle.x * (size.x / 2 - 1), size.y / 2 + 2.5f, toMiddle.z * (size.z / 2 - 1)};
            // A drop of 45 over 200 units tilts the view about 13 degrees below level.
            st.camera(edge, edge + toMiddle * 200 + Vec3{0, -45, 0}, 65);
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
            // The first shot gives the newly added forms ten frames to settle; after that only
            // textures change, so two are enough.
            st.shoot("forms_skin" + std::to_string(skin), skin == 0 ? 10 : 2);
        }
        // The materials keep the last skin, so the first one is put back for the pictures that
        // follow.
        st.setSkin(0);
        st.camera({44.5, 2.6, -31.6}, {44.5, 1.5, -28}, 45);
        st.shoot("robot_close");
        // Enemies and people.
        const char* people[] = {"prefabs/characters/criminal.json",    "prefabs/characters/criminal_rifle.json",
                                "prefabs/characters/enemy_robot.json", "prefabs/people/standing_person.json",
                                "prefabs/people/officer.json",         "prefabs/people/ambulance_driver.json",
                                "prefabs/people/injured_person.json",  "prefabs/people/patient.json"};
        // Eight figures 2.2 apart run from x = 26 to 41.4, and the camera stands at their middle,
        // 33.7. Adding an entry to the list shifts that middle.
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
        // Seven vehicles 6.5 apart end at x = 55, which puts the camera's 35.5 at the middle.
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
        // Only three frames pass before the capture, about 0.1 s, so the explosion is caught near
        // its start.
        st.shoot("effects", 3);
        // The four transformation rigs, a second into their sequence.
        const char* rigs[] = {
            "prefabs/characters/transform_lion_to_robot.json", "prefabs/characters/transform_robot_to_lion.json",
            "prefabs/characters/transform_robot_to_bike.json", "prefabs/characters/transform_bike_to_robot.json"};
        x = 36;
        for (const char* r : rigs) {
            // Switches the roots on explicitly, so the rigs run even if their template leaves them
            // inactive.
            for (GameObject* o : st.add(r, {x, 0.15, -66}, 180)) o->setActive(true);
            x += 6;
        }
        st.camera({45, 3.5, -76}, {45, 1.2, -66}, 55);
        // Thirty frames of 1/30 s make up the one second.
        st.shoot("rigs_midway", 30);
    }
}

#endif
