// The pose check: with MF_ANIM_LOOK_DIR set (and a display: xvfb-run -s "-screen 0 1280x720x24"), poses the
// characters by their clips at a few moments each and draws every clip as one strip of poses into a PNG in that
// folder. MF_ANIM_LOOK_FILTER (a part of a sheet's name) draws only the matching sheets. Without MF_ANIM_LOOK_DIR
// the test is skipped, so the ordinary suite needs no display.
//
//     MF_ANIM_LOOK_DIR=/tmp/look MF_ANIM_LOOK_FILTER=robot_punch xvfb-run -s "-screen 0 1280x720x24"
//         ./build/default/tests/test_platform --gtest_filter='AnimContentLook.*'

#include <gtest/gtest.h>

#if __has_include("platform/render/renderer.h")

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "platform/anim/animation_graph.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/assets.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_template.h"
#include "support/harness.h"

using namespace mf;

namespace {

// One Sheet becomes one PNG. poses must be at least 2, because the clip time of a pose is its
// index divided by poses - 1.
struct Sheet {
    std::string name;
    std::string prefab;
    std::string animated; ///< path below the prefab's root ("" for the root)
    std::string clip;
    float yaw = 120;      ///< the characters' facing; the camera looks along +Z
    float spacing = 2.6f; ///< metres between poses
    float height = 1.3f;  ///< what the camera looks at
    int poses = 5;
};

std::vector<Sheet> sheets()
{
    std::vector<Sheet> out;
    // Adds one sheet for each entry of a clip folder, all with the same model, facing and framing.
    // A folder that does not exist adds nothing. The names are sorted because a directory iterator
    // gives them in no fixed order.
    auto add = [&](const std::string& folder, const std::string& prefab, const std::string& animated, float yaw,
                   float spacing, float height) {
        std::string dir = assetRoot() + "/anim/clips/" + folder;
        if (!std::filesystem::is_directory(dir)) return;
        std::vector<std::string> files;
        for (auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            Sheet s;
            // Drops the last five characters, the length of ".json": punch.json in the robot
            // folder gives the sheet robot_punch, which is the name the filter sees and the PNG
            // gets.
            s.name = folder + "_" + f.substr(0, f.size() - 5);
            s.prefab = prefab;
            // The clips made for the lying and the carried person pose those models.
            if (f.find("lying") != std::string::npos) s.prefab = "prefabs/people/injured_person.json";
            // Tested after "lying", so a name holding both words gets the carried model.
            if (f.find("carried") != std::string::npos) s.prefab = "prefabs/people/person_in_hand.json";
            s.animated = animated;
            // Relative to the asset root, unlike dir above, which needs the full path to be
            // listed.
            s.clip = "anim/clips/" + folder + "/" + f;
            s.yaw = yaw;
            s.spacing = spacing;
            s.height = height;
            out.push_back(s);
        }
    };
    // In these two prefabs the clip plays on the child "Player"; the ones below with an empty path
    // are animated at their root.
    add("robot", "prefabs/characters/robolion.json", "Player", 120, 2.6f, 1.3f);
    add("lion", "prefabs/characters/lion.json", "Player", 100, 3.0f, 0.9f);
    add("criminal", "prefabs/characters/criminal.json", "", 120, 2.0f, 1.0f);
    add("criminal_rifle", "prefabs/characters/criminal_rifle.json", "", 120, 2.0f, 1.0f);
    add("enemy_robot", "prefabs/characters/enemy_robot.json", "", 120, 2.6f, 1.3f);
    add("people", "prefabs/people/walking_person.json", "", 120, 2.0f, 1.0f);
    // These four are named outright, each prefab paired with the clip of the same name. They are
    // not looked up on disk first, so they are listed even when their files are absent. animated
    // and height keep their defaults: the root, and 1.3 m.
    for (const char* rig :
         {"transform_lion_to_robot", "transform_robot_to_lion", "transform_robot_to_bike", "transform_bike_to_robot"}) {
        Sheet s;
        s.name = std::string("rig_") + rig;
        s.prefab = std::string("prefabs/characters/") + rig + ".json";
        s.clip = std::string("anim/clips/rigs/") + rig + ".json";
        s.spacing = 3.2f;
        s.poses = 6;
        s.yaw = 150;
        out.push_back(s);
    }
    return out;
}

bool writePng(const PixelImage& img, const std::string& path)
{
    // The alpha byte is left out, so the PNG is opaque whatever the frame held there. Pixel 2, for
    // example, is read from bytes 8 to 10 and written to bytes 6 to 8.
    std::vector<uint8_t> rgb(size_t(img.width) * size_t(img.height) * 3);
    for (int i = 0; i < img.width * img.height; ++i)
        for (int c = 0; c < 3; ++c) rgb[size_t(i) * 3 + size_t(c)] = img.rgba[size_t(i) * 4 + size_t(c)];
    return stbi_write_png(path.c_str(), img.width, img.height, 3, rgb.data(), img.width * 3) != 0;
}

// Puts a graph of one state playing `clip` on the animator and holds it at normalised time t.
void hold(Animator& a, const std::string& clip, float t)
{
    // The clip path is pasted into the JSON as it is, so it must hold no quotes or backslashes. A
    // failed ASSERT here leaves only this function: the test records the failure and goes on with
    // the next pose.
    std::string err;
    auto g = AnimationGraph::fromString(
        R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": ")" + clip + R"("}]}]})", "look " + clip, err);
    ASSERT_TRUE(g) << err;
    a.setGraph(g);
    // With speed 0 the frames run before the capture do not carry the pose past t.
    a.speed = 0;
    a.play("S", 0, t);
}

} // namespace

TEST(AnimContentLook, PoseStrips)
{
    // Without the folder the test ends here, before any window is opened.
    const char* dir = std::getenv("MF_ANIM_LOOK_DIR");
    if (!dir) GTEST_SKIP() << "set MF_ANIM_LOOK_DIR (and run under xvfb-run) to draw the pose strips";
    const char* filter = std::getenv("MF_ANIM_LOOK_FILTER");
    WindowOptions o;
    o.width = 1280;
    o.height = 480;
    o.vsync = false;
    o.frameBudgetSeconds = 0;
    o.resizable = false;
    std::string err;
    // A window that cannot open, as on a machine with no display, skips the test rather than
    // failing it. It is opened once and outlives the world and renderer that each sheet makes
    // anew, since the renderer refers to it.
    auto window = Window::open(o, err);
    if (!window) GTEST_SKIP() << err;
    for (const Sheet& sheet : sheets()) {
        // The filter matches anywhere in the name, so "robot_" also picks the enemy_robot_ sheets.
        if (filter && sheet.name.find(filter) == std::string::npos) continue;
        mftest::World world(1.0 / 30.0);
        world.engine().addSystem<AnimationSystem>();
        Renderer& renderer = world.engine().addSystem<Renderer>(*window);
        std::vector<std::string> errors;
        auto t = SceneTemplate::load(sheet.prefab, errors);
        ASSERT_TRUE(t) << sheet.prefab;
        // Centres the row on x = 0. Five poses 2.6 m apart start at -4 * 2.6 / 2 = -5.2 and end at
        // 5.2.
        float x0 = -(sheet.poses - 1) * sheet.spacing * 0.5f;
        world.build([&](Scene& s) {
            std::vector<GameObject*> all;
            GameObject* ground = s.createObject("Ground");
            ground->transform().setLocalScale({60, 1, 60});
            auto* mr = ground->addComponent<MeshRenderer>();
            std::string e;
            mr->mesh = Mesh::loadAsset("builtin:plane", e);
            mr->materials = {Material::loadAsset("materials/concrete.json", e)};
            all.push_back(ground);
            GameObject* sun = s.createObject("Sun");
            sun->addComponent<Light>();
            sun->transform().setRotation(Quat::euler(50, -30, 0));
            all.push_back(sun);
            GameObject* cam = s.createObject("LookCamera");
            cam->setTag("MainCamera");
            cam->addComponent<Camera>()->fieldOfView = 40;
            float width = sheet.poses * sheet.spacing;
            float aspect = float(o.width) / float(o.height);
            // Backs the camera off until the row fits the width of the picture: 20 is half the 40
            // degree vertical field of view, and the aspect widens it. With five poses at 2.6 m,
            // the width is 13, the aspect 2.667, and the distance 6.5 / (0.364 * 2.667) + 1, about
            // 7.7 m. A change to fieldOfView has to be made here too.
            float dist = width * 0.5f / (std::tan(20.0f * 3.14159f / 180.0f) * aspect) + 1.0f;
            cam->transform().setPosition({0, sheet.height + 0.6f, -dist});
            cam->transform().lookAt({0, sheet.height, 0});
            all.push_back(cam);
            for (int i = 0; i < sheet.poses; ++i) {
                float x = x0 + float(i) * sheet.spacing;
                // Each pose turned by its bearing from the camera, so all are seen from the same side.
                float bearing = std::atan2(x, dist) * 180.0f / 3.14159265f;
                for (GameObject* r : t->instantiate(s)) {
                    r->setActive(true);
                    r->transform().setPositionAndRotation({x, 0, 0}, Quat::euler(0, sheet.yaw + bearing, 0));
                    all.push_back(r);
                }
            }
            return all;
        });
        // i counts the roots that are not scenery and sets each one's clip time. This relies on
        // the prefab having a single root, on roots() listing the poses from left to right, and on
        // no prefab root bearing one of the three scenery names.
        int i = 0;
        for (GameObject* r : world.scene().roots()) {
            if (r->name() == "Ground" || r->name() == "Sun" || r->name() == "LookCamera") continue;
            GameObject* target = sheet.animated.empty() ? r : r->findPath(sheet.animated);
            ASSERT_TRUE(target) << sheet.name << ": no " << sheet.animated;
            // The weapon a clip is for, in the hand.
            for (auto [part, obj] : {std::pair<const char*, const char*>{"slash", "sword_Hand"},
                                     {"sword", "sword_Hand"},
                                     {"rifle", "rifle_Hand"},
                                     {"pistol", "pistol_Hand"},
                                     {"bow", "bow_Hand"}})
                if (sheet.name.find(part) != std::string::npos)
                    if (GameObject* w = r->findDescendant(obj)) w->setActive(true);
            std::vector<ClipPlayer*> players;
            r->getComponentsInChildren(players, true);
            // Clip players that came with the prefab are switched off, so that the Animator alone
            // sets the pose.
            for (ClipPlayer* p : players) p->setEnabled(false);
            Animator* a = target->getComponent<Animator>();
            if (!a) a = target->addComponent<Animator>();
            // Spreads the poses over the whole clip, both ends included: five poses fall at 0,
            // 0.25, 0.5, 0.75 and 1.
            hold(*a, sheet.clip, float(i) / float(sheet.poses - 1));
            ++i;
        }
        world.frames(3);
        PixelImage img;
        // The request only registers the callback; the frame run next fills img. If no picture
        // arrived, the width would still be 0 and the test would stop before writing.
        renderer.requestCapture([&](const PixelImage& im) { img = im; });
        world.frames(1);
        ASSERT_GT(img.width, 0);
        // An EXPECT, so one file that cannot be written does not keep the remaining sheets from
        // being drawn.
        EXPECT_TRUE(writePng(img, std::string(dir) + "/" + sheet.name + ".png"));
    }
}

#endif
