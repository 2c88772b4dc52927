// Draws small known scenes into a hidden window and checks the pixels.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <stb_image.h>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl_window.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/static_batch.h"
#include "support/harness.h"

using namespace mf;

namespace {

using Px = PixelImage::Pixel;

::testing::AssertionResult near(Px p, int r, int g, int b, int tol = 6)
{
    // The tolerance is inclusive and applies to each channel on its own; alpha is not compared. A
    // tol of 0 demands an exact match, which the tests use for the clear colour because no shading
    // touches it.
    if (std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol)
        return ::testing::AssertionSuccess();
    // The casts make the channels print as numbers, since a byte-sized channel would be streamed
    // as a character.
    return ::testing::AssertionFailure() << "pixel (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b)
                                         << ") is not near (" << r << ", " << g << ", " << b << ")";
}

// The weights add up to 1, so the result stays on the 0 to 255 scale of the channels: white gives
// 255 and pure green about 150.
float luma(Px p) { return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b; }

// One texel is enough because every texture coordinate then samples the same colour, so a test
// need not know how a mesh is unwrapped.
std::shared_ptr<Texture> solid(const char* name, uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t px[4] = {r, g, b, 255};
    return Texture::fromPixels(name, 1, 1, PixelFormat::RGBA8, px);
}

// A scene world with a renderer attached to the given window. Tests add a camera and objects
// first, then call frame() for the pixels; the window is taken by reference and has to outlive
// this object.
struct RenderWorld {
    mftest::World w;
    Renderer* r;
    explicit RenderWorld(Window& window)
    {
        // r points at the renderer registered with the engine inside w, so it must not be used
        // after the world is gone.
        r = &w.engine().addSystem<Renderer>(window);
        // Fog and shadows would shift colours that the tests compare with fixed numbers, so both
        // start switched off. The tests about fog and shadows turn them back on.
        r->defaultEnvironment().fog = false;
        r->options().shadows = false;
    }
    // Runs exactly one frame and returns what it drew. Each call advances the world, so changes
    // made to the scene between two calls show up in the second image.
    PixelImage frame()
    {
        PixelImage img;
        // The request has to come before the frame it should catch. The callback writes to a local
        // by reference, so it must run inside frames(1), before this method returns.
        r->requestCapture([&](const PixelImage& i) { img = i; });
        w.frames(1);
        return img;
    }
    // The default clear colour is opaque blue, which the tests read as "nothing was drawn here". A
    // default rotation looks along +Z, which is why most cameras stand at a negative z and face
    // the origin.
    Camera* camera(Vec3 at, Quat rot, Color clear = {0, 0, 1, 1})
    {
        Camera* c = nullptr;
        // The callback hands the new root objects back to build(), while the component pointer
        // leaves through the captured local for later use by the test.
        w.build([&](Scene& s) {
            GameObject* o = s.createObject("Camera");
            o->transform().setPositionAndRotation(at, rot);
            c = o->addComponent<Camera>();
            c->clearFlags = CameraClear::SolidColor;
            c->clearColor = clear;
            c->nearClip = 0.1f;
            c->farClip = 500;
            return std::vector<GameObject*>{o};
        });
        return c;
    }
    // Adds one mesh object; the asset name doubles as the object name. A null material leaves the
    // renderer's material list as it was. The load error is dropped here, so a missing mesh shows
    // up as a wrong pixel or a wrong count in the calling test.
    MeshRenderer* object(const char* mesh, Vec3 at, std::shared_ptr<Material> m, Vec3 size = {1, 1, 1},
                         GameObject* parent = nullptr)
    {
        MeshRenderer* mr = nullptr;
        w.build([&](Scene& s) {
            GameObject* o = s.createObject(mesh, parent);
            o->transform().setPosition(at);
            o->transform().setLocalScale(size);
            mr = o->addComponent<MeshRenderer>();
            std::string err;
            mr->mesh = Mesh::loadAsset(mesh, err);
            if (m) mr->materials = {m};
            return std::vector<GameObject*>{o};
        });
        return mr;
    }
};

// Unlit surfaces show their colour without any shading, so a test can expect {1, 0, 0, 1} to come
// back as 255, 0, 0.
std::shared_ptr<Material> unlit(Color c) { return Material::create("test unlit", ShaderKind::Unlit, c); }

} // namespace

TEST(Render, RedBoxInFrontOfTheCameraOnBlue)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    rw.camera({0, 0, -5}, {});
    rw.object("builtin:box", {0, 0, 0}, Material::create("red", ShaderKind::Lit, {1, 0, 0, 1}));
    PixelImage img = rw.frame();
    // Fatal on purpose: if no capture arrived, the image has no pixels to index in the lines
    // below.
    ASSERT_EQ(img.width, mfWindow->drawableWidth());
    Px centre = img.at(img.width / 2, img.height / 2);
    // A lit surface is scaled by the lighting, so the test sets a lower bound for red instead of
    // an exact value.
    EXPECT_GT(centre.r, 100) << "the box's face towards the camera is lit by the ambient light";
    EXPECT_LT(centre.g, 30);
    EXPECT_LT(centre.b, 30);
    // Seen from five units away the unit box covers only the middle of the picture, so two
    // opposite corners must hold the untouched clear colour.
    EXPECT_TRUE(near(img.at(1, 1), 0, 0, 255, 0));
    EXPECT_TRUE(near(img.at(img.width - 2, img.height - 2), 0, 0, 255, 0));
    EXPECT_EQ(rw.r->stats().drawCalls, 1);
    EXPECT_EQ(rw.r->stats().visibleRenderers, 1);
}

TEST(Render, RightOfTheWorldIsRightOnScreenAndUpIsUp)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    rw.camera({0, 0, -10}, {});
    rw.object("builtin:box", {3, 0, 0}, unlit({1, 0, 0, 1}));
    rw.object("builtin:box", {0, 2.5f, 0}, unlit({0, 1, 0, 1}));
    PixelImage img = rw.frame();
    Camera* cam = Camera::screenCamera();
    // The point lies on the box's front face, half a unit nearer than its centre. Perspective
    // makes that matter: at x = 3 the face centre projects with 3 / 9.5 = 0.316, the box centre
    // with 3 / 10 = 0.3.
    Vec3 red = cam->worldToScreenPoint({3, 0, -0.5f});
    Vec3 green = cam->worldToScreenPoint({0, 2.5f, -0.5f});
    EXPECT_GT(red.x, img.width / 2);
    // Screen y grows downwards, matching the image rows, so a point higher in the world has the
    // smaller y.
    EXPECT_LT(green.y, img.height / 2);
    EXPECT_TRUE(near(img.at(int(red.x), int(red.y)), 255, 0, 0));
    EXPECT_TRUE(near(img.at(int(green.x), int(green.y)), 0, 255, 0));
}

TEST(Render, ChangingASharedMaterialsTextureReskinsEveryUser)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    rw.camera({0, 0, -6}, {});
    // Both boxes hold this same material object. The test keeps its own pointer and edits the
    // material later without touching either renderer.
    auto skin = Material::create("Robot_Mat", ShaderKind::Unlit);
    skin->setMainTexture(solid("skin 0", 255, 0, 0));
    rw.object("builtin:box", {-1.2f, 0, 0}, skin);
    rw.object("builtin:box", {1.2f, 0, 0}, skin);
    Camera* cam = Camera::screenCamera();
    Vec3 a = cam->worldToScreenPoint({-1.2f, 0, -0.5f}), b = cam->worldToScreenPoint({1.2f, 0, -0.5f});
    PixelImage before = rw.frame();
    EXPECT_TRUE(near(before.at(int(a.x), int(a.y)), 255, 0, 0));
    EXPECT_TRUE(near(before.at(int(b.x), int(b.y)), 255, 0, 0));
    // The swap comes after a frame has already been drawn with the first texture, so state kept
    // from that frame would show up as red.
    skin->setMainTexture(solid("skin 1", 0, 255, 0));
    PixelImage after = rw.frame();
    EXPECT_TRUE(near(after.at(int(a.x), int(a.y)), 0, 255, 0));
    EXPECT_TRUE(near(after.at(int(b.x), int(b.y)), 0, 255, 0));
    // The colour multiplies the texture: half of green 255 is 127.5, hence about 128, while red
    // and blue stay 0.
    skin->setColor({0.5f, 0.5f, 0.5f, 1});
    PixelImage tinted = rw.frame();
    EXPECT_TRUE(near(tinted.at(int(a.x), int(a.y)), 0, 128, 0, 3));
}

TEST(Render, HiddenRenderersAndObjectsAreNotDrawn)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    rw.camera({0, 0, -5}, {});
    MeshRenderer* box = rw.object("builtin:box", {}, unlit({1, 0, 0, 1}));
    // Renders a new frame on every call, so each expectation sees the enabled and active flags as
    // they are at that moment.
    auto centre = [&] {
        PixelImage img = rw.frame();
        return img.at(img.width / 2, img.height / 2);
    };
    EXPECT_TRUE(near(centre(), 255, 0, 0));
    box->setEnabled(false);
    EXPECT_TRUE(near(centre(), 0, 0, 255, 0));
    box->setEnabled(true);
    // The renderer itself is enabled again by now, so only the inactive object can be what hides
    // the box.
    box->gameObject().setActive(false);
    EXPECT_TRUE(near(centre(), 0, 0, 255, 0));
    box->gameObject().setActive(true);
    EXPECT_TRUE(near(centre(), 255, 0, 0));
}

TEST(Render, SameMeshAndMaterialDrawInstancedAndOffScreenObjectsAreSkipped)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    rw.camera({0, 0, -30}, {});
    // Each colour is a single material shared by all its objects. The draw count expected below
    // depends on that sharing.
    auto red = unlit({1, 0, 0, 1});
    auto green = unlit({0, 1, 0, 1});
    // Eight columns and five rows: x runs from -4 to 3 and y from -2 to 2, all well inside the
    // view from 30 units away.
    for (int i = 0; i < 40; ++i) rw.object("builtin:box", {float(i % 8) - 4, float(i / 8) - 2, 0}, red);
    for (int i = 0; i < 10; ++i) rw.object("builtin:cylinder", {float(i) - 5, -4, 0}, green, {0.3f, 0.3f, 0.3f});
    for (int i = 0; i < 25; ++i) rw.object("builtin:box", {0, 0, -40.0f - float(i)}, red); // behind the camera
    rw.object("builtin:box", {400, 0, 0}, red);                                            // far to the side
    rw.frame();
    const RenderStats& s = rw.r->stats();
    // The 40 boxes and 10 cylinders are in view; the 25 boxes behind the camera and the one far to
    // the side make up the 26 culled.
    EXPECT_EQ(s.visibleRenderers, 50);
    EXPECT_EQ(s.culledRenderers, 26);
    EXPECT_EQ(s.drawCalls, 2) << "one instanced draw per mesh and material";
    // A box has 12 triangles and the cylinder 96, so 480 + 960 = 1440. Instancing lowers the draw
    // count, but the triangles of every instance are still counted.
    EXPECT_EQ(s.triangles, 40 * 12 + 10 * 96);
}

namespace {

// Builds the same small street for every load, the way the scene loader would.
class StreetSource : public SceneSource {
public:
    // The materials are members rather than locals of build(), so every load hands out the same
    // two objects. The reload test counts on the second street matching the first.
    std::shared_ptr<Material> wall = unlit({1, 0, 0, 1});
    std::shared_ptr<Material> roof = unlit({0, 1, 0, 1});
    // The scene name is ignored and the result is the same on each call. Only the camera and the
    // street are reported as roots; the houses hang below the street.
    bool build(Scene& s, const std::string&, std::vector<GameObject*>& roots, std::string&) override
    {
        GameObject* cam = s.createObject("Camera");
        cam->transform().setPosition({0, 0, -12});
        auto* c = cam->addComponent<Camera>();
        c->clearFlags = CameraClear::SolidColor;
        c->clearColor = {0, 0, 1, 1};
        GameObject* street = s.createObject("Street");
        // Placed on the parent, so that the houses created under it become members of static
        // batches.
        street->addComponent<StaticBatchRoot>();
        std::string err;
        for (int i = 0; i < 30; ++i) {
            GameObject* o = s.createObject("House" + std::to_string(i), street);
            // Six columns 1.5 apart and five rows 1.2 apart, centred on the origin. House7 lands
            // in column 1, row 1, at (-2.25, -1.2). The gaps are wider than a house, so hiding one
            // uncovers the background.
            o->transform().setPosition({float(i % 6) * 1.5f - 3.75f, float(i / 6) * 1.2f - 2.4f, 0});
            auto* mr = o->addComponent<MeshRenderer>();
            // Odd numbers are boxes and even ones spheres, while every third house is green.
            // House7 is therefore a red box and House8 a red sphere, both in the wall material's
            // batch.
            mr->mesh = Mesh::loadAsset(i % 2 ? "builtin:box" : "builtin:sphere", err);
            mr->materials = {i % 3 ? wall : roof};
        }
        roots = {cam, street};
        return true;
    }
};

} // namespace

TEST(Render, StaticBatchesDrawFewCallsHideMembersAndAreReusedOnReload)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    StreetSource source;
    rw.w.engine().setSceneSource(&source);
    // Fatal on failure, because the code below indexes the batches and dereferences objects found
    // in the loaded scene.
    ASSERT_TRUE(rw.w.engine().loadSceneNow("Street"));
    const StaticBatcher& b = rw.r->staticBatcher();
    EXPECT_EQ(b.stats().members, 30u);
    EXPECT_EQ(b.stats().batches, 2u) << "one batch per material in one cell";
    // One miss for two batches: the counter does not go up once per batch.
    EXPECT_EQ(b.stats().cacheMisses, 1u);
    // Kept only to compare addresses after the reload, never to reach into the mesh.
    const Mesh* firstMesh = b.batches()[0].data->mesh.get();

    PixelImage img = rw.frame();
    EXPECT_EQ(rw.r->stats().drawCalls, 2);
    Camera* cam = Camera::screenCamera();
    GameObject* house = rw.w.scene().find("House7");
    // Moves from the house centre towards the camera, to just behind the box's front face at 0.5,
    // so that the projected pixel falls on the visible surface.
    Vec3 p = cam->worldToScreenPoint(house->transform().position() - Vec3{0, 0, 0.45f});
    EXPECT_TRUE(near(img.at(int(p.x), int(p.y)), 255, 0, 0));

    house->getComponent<MeshRenderer>()->setEnabled(false);
    img = rw.frame();
    EXPECT_TRUE(near(img.at(int(p.x), int(p.y)), 0, 0, 255, 0)) << "a hidden member disappears from its batch";
    GameObject* other = rw.w.scene().find("House8");
    Vec3 q = cam->worldToScreenPoint(other->transform().position() - Vec3{0, 0, 0.45f});
    EXPECT_FALSE(near(img.at(int(q.x), int(q.y)), 0, 0, 255, 0)) << "its neighbours stay";
    // The wall batch now needs two draws, one for the members on each side of House7, and the roof
    // batch still needs one: 2 + 1 = 3.
    EXPECT_EQ(rw.r->stats().drawCalls, 3) << "the batch is drawn around the gap";

    ASSERT_TRUE(rw.w.engine().loadSceneNow("Street"));
    // The counters describe the latest load only: the miss from the first load is gone and the
    // single lookup is now a hit.
    EXPECT_EQ(b.stats().cacheHits, 1u);
    EXPECT_EQ(b.stats().cacheMisses, 0u);
    EXPECT_EQ(b.batches()[0].data->mesh.get(), firstMesh) << "the reload reuses the merged mesh";
    img = rw.frame();
    // The old pointer belonged to the replaced scene, so the house is looked up again. The pixel p
    // stays valid because the reload puts house and camera back in the same places. It also shows
    // that hiding a member did not stick to the cached data.
    house = rw.w.scene().find("House7");
    EXPECT_TRUE(near(img.at(int(p.x), int(p.y)), 255, 0, 0)) << "the reloaded house is shown again";
}

TEST(Render, CameraWithATargetTextureDrawsTheMinimapUprightWithTopRowsFirst)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    rw.camera({0, 0, -5}, {}, {0, 0, 0, 1});
    std::string err;
    // The size is part of the asset name, and the read-back image below has to match it.
    auto map = Texture::loadAsset("rendertarget:test_minimap@64x64", err);
    // Looking straight down leaves world up parallel to the view direction, so forward serves as
    // the up vector. That is what puts +Z at the top of the map.
    Camera* top = rw.camera({0, 20, 0}, Quat::lookRotation(Vec3::down(), Vec3::forward()), {0, 0, 1, 1});
    top->targetTexture = map;
    top->orthographic = true;
    // This is half the visible height, so the map shows 20 units over 64 pixels, or 3.2 pixels per
    // unit.
    top->orthographicSize = 10;
    // Seen from above with north (+Z) at the top: the green box north of the red one.
    rw.object("builtin:box", {0, 0, 0}, unlit({1, 0, 0, 1}), {2, 2, 2});
    rw.object("builtin:box", {0, 0, 7}, unlit({0, 1, 0, 1}), {2, 2, 2});
    rw.frame();
    // Both cameras draw in the same frame, one to the window and one into the texture.
    EXPECT_EQ(rw.r->stats().cameras, 2);
    PixelImage img = map->readPixels();
    ASSERT_EQ(img.width, 64);
    EXPECT_TRUE(near(img.at(32, 32), 255, 0, 0));
    // The green box is 7 units north of the centre, and 7 * 3.2 is about 22 pixels. Row 0 is the
    // top row, so north means subtracting from the centre row.
    EXPECT_TRUE(near(img.at(32, 32 - 22), 0, 255, 0)) << "north is up";
    EXPECT_TRUE(near(img.at(2, 62), 0, 0, 255, 0));

    // The screen can show the minimap through a material this same frame.
    auto shows = Material::create("map view", ShaderKind::Unlit);
    shows->setMainTexture(map);
    rw.object("builtin:quad", {0, 0, -2}, shows, {3, 3, 1});
    PixelImage screen = rw.frame();
    EXPECT_TRUE(near(screen.at(screen.width / 2, screen.height / 2), 255, 0, 0));
}

TEST(Render, ScreenshotWritesThePresentedFrameAsPng)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    rw.camera({0, 0, -5}, {}, {0, 0, 1, 1});
    rw.object("builtin:box", {}, unlit({1, 0, 0, 1}));
    std::string path = testing::TempDir() + "shot.png";
    // Removes a picture left by an earlier run, which would otherwise pass for the new one.
    std::remove(path.c_str());
    // The request only takes effect with the next frame, so the file is read after frames(1).
    rw.r->requestScreenshot(path);
    rw.w.frames(1);
    int w = 0, h = 0, n = 0;
    // The last argument forces three channels whatever the file holds, so the index below can step
    // by 3 without looking at n.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    // Fatal because the lambda below reads through this pointer.
    ASSERT_TRUE(data) << "no PNG at " << path;
    EXPECT_EQ(w, mfWindow->drawableWidth());
    EXPECT_EQ(h, mfWindow->drawableHeight());
    auto at = [&](int x, int y) {
        const unsigned char* p = data + (size_t(y) * size_t(w) + size_t(x)) * 3;
        return Px{p[0], p[1], p[2], 255};
    };
    EXPECT_TRUE(near(at(w / 2, h / 2), 255, 0, 0));
    EXPECT_TRUE(near(at(0, 0), 0, 0, 255, 0));
    stbi_image_free(data);

    rw.r->requestScreenshot("/no/such/folder/shot.png"); // logged, not fatal
    rw.w.frames(1);
}

TEST(Render, UiBatchesDrawOverTheSceneWithTexturesAndScissor)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    rw.camera({0, 0, -5}, {}, {0, 0, 1, 1});
    // Corners run top left, top right, bottom right, bottom left, in pixels with y downwards, and
    // the texture coordinates follow the same order.
    auto quad = [](float x, float y, float w, float h, Color c) {
        return std::vector<OverlayVertex>{
            {{x, y}, {0, 0}, c}, {{x + w, y}, {1, 0}, c}, {{x + w, y + h}, {1, 1}, c}, {{x, y + h}, {0, 1}, c}};
    };
    // Two triangles sharing the diagonal from corner 0 to corner 2; all three quads use the same
    // list.
    std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3};
    // An A8 atlas: the left column covered, the right one empty.
    const uint8_t cover[4] = {255, 0, 255, 0};
    auto atlas = Texture::fromPixels("test atlas", 2, 2, PixelFormat::A8, cover);
    // Linear filtering would blend the covered column into the empty one. With nearest, each
    // column fills half of the 100-pixel quad: x = 140 is at u = 0.2 and covered, x = 200 is at u
    // = 0.8 and empty.
    atlas->setFilter(TextureFilter::Nearest);
    // The callback uses locals of this test by reference, so it is removed again by its id right
    // after the frame that needs it.
    int overlay = rw.r->onOverlay([&](Renderer& r) {
        r.drawUi(quad(0, 0, 100, 50, {1, 0, 0, 1}), idx, nullptr);
        r.drawUi(quad(120, 0, 100, 50, {0, 1, 0, 1}), idx, atlas);
        r.drawUi(quad(0, 100, 200, 50, {1, 1, 0, 0.5f}), idx, nullptr, ScissorRect{0, 100, 50, 50});
    });
    PixelImage img = rw.frame();
    rw.r->removeOverlay(overlay);
    EXPECT_TRUE(near(img.at(10, 10), 255, 0, 0));
    EXPECT_TRUE(near(img.at(140, 25), 0, 255, 0)) << "covered half of the atlas";
    EXPECT_TRUE(near(img.at(200, 25), 0, 0, 255, 0)) << "empty half of the atlas lets the scene through";
    // Half of yellow (255, 255, 0) plus half of blue (0, 0, 255) gives 127.5 in every channel.
    EXPECT_TRUE(near(img.at(25, 125), 128, 128, 128, 3)) << "half-transparent yellow over blue";
    // The quad reaches to x = 200, but the scissor keeps only the first 50 pixels, so x = 25 is
    // painted and x = 100 is not.
    EXPECT_TRUE(near(img.at(100, 125), 0, 0, 255, 0)) << "outside the scissor";
    EXPECT_EQ(rw.r->stats().uiDrawCalls, 3);
    PixelImage next = rw.frame();
    EXPECT_TRUE(near(next.at(10, 10), 0, 0, 255, 0)) << "UI batches last one frame";
}

TEST(Render, DistanceFogBlendsFarSurfacesIntoTheFogColour)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    // A reference to the renderer's own settings, so the assignments below apply from the next
    // frame on.
    RenderEnvironment& env = rw.r->defaultEnvironment();
    env.fog = true;
    env.fogMode = FogMode::Linear;
    env.fogColor = {0, 1, 0, 1};
    // With linear fog the fog's share is (distance - 20) / 40, limited to the range from 0 to 1.
    env.fogStartDistance = 20;
    env.fogEndDistance = 60;
    rw.camera({0, 0, 0}, {});
    MeshRenderer* box = rw.object("builtin:box", {0, 0, 10}, unlit({1, 0, 0, 1}), {2, 2, 2});
    auto centre = [&] {
        PixelImage img = rw.frame();
        return img.at(img.width / 2, img.height / 2);
    };
    EXPECT_TRUE(near(centre(), 255, 0, 0)) << "before the fog starts";
    // Scaled to 20, the box has its front face at 90, still well beyond the fog's end at 60.
    box->transform().setPosition({0, 0, 100});
    box->transform().setLocalScale({20, 20, 20});
    EXPECT_TRUE(near(centre(), 0, 255, 0)) << "past the fog's end";
    // The front face is now at 41 - 10 = 31, where the fog's share is 11 / 40 = 0.275. That leaves
    // red near 185 and green near 70, both above the limit of 60.
    box->transform().setPosition({0, 0, 41});
    Px half = centre();
    EXPECT_GT(half.r, 60);
    EXPECT_GT(half.g, 60);
}

TEST(Render, TheSunCastsShadowsOnTheGround)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    rw.r->options().shadows = true;
    // The direction leads from the camera's position exactly to (2, 0, 0), so the expected shadow
    // sits in the middle of the picture.
    Camera* cam = rw.camera({0, 10, -14}, Quat::lookRotation(Vec3{2, -10, 14}.normalized()));
    rw.w.build([&](Scene& s) {
        GameObject* sun = s.createObject("Sun");
        // Light travels down and towards +X, so the block's shadow falls at +X.
        sun->transform().setRotation(Quat::lookRotation(Vec3{1, -1, 0}.normalized()));
        auto* l = sun->addComponent<Light>();
        l->shadows = LightShadows::Soft;
        l->shadowStrength = 1;
        return std::vector<GameObject*>{sun};
    });
    auto white = Material::create("ground", ShaderKind::Lit, {0.8f, 0.8f, 0.8f, 1});
    rw.object("builtin:plane", {0, 0, 0}, white, {3, 1, 3});
    rw.object("builtin:box", {0, 2, 0}, white, {1, 1, 1});
    PixelImage img = rw.frame();
    EXPECT_GT(rw.r->stats().shadowDrawCalls, 0);
    // The light falls at 45 degrees, so a block 2 units up throws its shadow 2 units along +X. The
    // second point lies on the side the light comes from, clear of the shadow.
    Vec3 shade = cam->worldToScreenPoint({2, 0, 0});
    Vec3 lit = cam->worldToScreenPoint({-4, 0, 0});
    float inShadow = luma(img.at(int(shade.x), int(shade.y)));
    float inSun = luma(img.at(int(lit.x), int(lit.y)));
    // A ratio rather than a fixed value, because ambient light still reaches the shaded ground.
    EXPECT_LT(inShadow, inSun * 0.7f) << "shadow " << inShadow << " vs sun " << inSun;

    rw.r->options().shadows = false;
    img = rw.frame();
    // The ground is flat and of one material, so without shadows the formerly dark pixel should
    // match the sunlit one measured earlier.
    EXPECT_NEAR(luma(img.at(int(shade.x), int(shade.y))), inSun, 6) << "no shadow map, no shadow";
}

TEST(Render, SkinnedMeshFollowsItsBones)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    rw.camera({0, 0, -10}, {});
    // Two boxes in one mesh: the left one on bone 0, the right one on bone 1.
    MeshData d;
    // The last argument is the bone index and the translation places the part; both parts end up
    // in one mesh and are drawn by one renderer.
    d.append(meshes::box(), Mat4::translation({-2, 0, 0}), Color::white(), 0, 0);
    d.append(meshes::box(), Mat4::translation({2, 0, 0}), Color::white(), 0, 1);
    auto mesh = Mesh::create("two parts", std::move(d));
    SkinnedMeshRenderer* skin = nullptr;
    GameObject* arm = nullptr;
    rw.w.build([&](Scene& s) {
        GameObject* body = s.createObject("Body");
        GameObject* hip = s.createObject("Hip", body);
        arm = s.createObject("Arm", body);
        // Each bone starts at the centre of the part it drives, so the first frame shows the parts
        // where the mesh was built.
        hip->transform().setLocalPosition({-2, 0, 0});
        arm->transform().setLocalPosition({2, 0, 0});
        skin = body->addComponent<SkinnedMeshRenderer>();
        skin->mesh = mesh;
        skin->materials = {unlit({1, 0, 0, 1})};
        // The order matters: position in this list is the bone index used in the mesh, so hip is 0
        // and arm is 1.
        skin->bones = {hip, arm};
        return std::vector<GameObject*>{body};
    });
    Camera* cam = Camera::screenCamera();
    Vec3 rest = cam->worldToScreenPoint({2, 0, -0.5f});
    Vec3 raised = cam->worldToScreenPoint({2, 3, -0.5f});
    PixelImage img = rw.frame();
    EXPECT_TRUE(near(img.at(int(rest.x), int(rest.y)), 255, 0, 0));
    EXPECT_TRUE(near(img.at(int(raised.x), int(raised.y)), 0, 0, 255, 0));
    // Only the bone's transform changes. Three units up is more than the box's height, so the old
    // and the new place do not overlap and can be checked separately.
    arm->transform().setLocalPosition({2, 3, 0});
    img = rw.frame();
    EXPECT_TRUE(near(img.at(int(rest.x), int(rest.y)), 0, 0, 255, 0)) << "the arm left its rest place";
    EXPECT_TRUE(near(img.at(int(raised.x), int(raised.y)), 255, 0, 0)) << "and is drawn where its bone is";
    Vec3 left = cam->worldToScreenPoint({-2, 0, -0.5f});
    EXPECT_TRUE(near(img.at(int(left.x), int(left.y)), 255, 0, 0)) << "the other part stays";
}

TEST(Render, ParticlesAndTrailsAreDrawnBlended)
{
    MF_REQUIRE_GL();
    RenderWorld rw(*mfWindow);
    rw.camera({0, 0, -5}, {}, {0, 0, 0, 1});
    ParticleSystem* ps = nullptr;
    TrailRenderer* tr = nullptr;
    rw.w.build([&](Scene& s) {
        GameObject* o = s.createObject("Sparks");
        ps = o->addComponent<ParticleSystem>();
        // No steady emission, only a burst of 30 at time 0, so the particle count after one frame
        // is exact.
        ps->emissionRate = 0;
        ps->bursts = {{0, 30}};
        // Without speed the large particles stay piled on each other, and additive blending sums
        // them at the centre. Their colour has no blue and the background is black, so blue must
        // stay low.
        ps->startSpeed = {0, 0};
        ps->startSize = {3, 3};
        ps->startColor = {1, 0.5f, 0, 1};
        ps->material = Material::create("sparks", ShaderKind::Additive);
        GameObject* m = s.createObject("Missile");
        m->transform().setPosition({-3, 1.5f, 0});
        tr = m->addComponent<TrailRenderer>();
        tr->startWidth = tr->endWidth = 0.4f;
        tr->endColor = Color::white();
        return std::vector<GameObject*>{o, m};
    });
    PixelImage img = rw.frame();
    EXPECT_EQ(rw.r->stats().particles, 30);
    Px c = img.at(img.width / 2, img.height / 2);
    EXPECT_GT(c.r, 200) << "thirty orange dots add up";
    EXPECT_LT(c.b, 40);
    // Twenty steps of 0.3 carry the object from x = -3 to x = 3. A frame runs after every step so
    // that the trail can grow along the way; one single jump would not show it following the path.
    for (int i = 0; i < 20; ++i) {
        tr->transform().translate({0.3f, 0, 0}, Space::World);
        img = rw.frame();
    }
    Camera* cam = Camera::screenCamera();
    Vec3 p = cam->worldToScreenPoint({0, 1.5f, 0});
    Px t = img.at(int(p.x), int(p.y));
    EXPECT_GT(luma(t), 150) << "the trail crosses the middle";
}

// Not a check but a look: MF_RENDER_DEMO_OUT=/tmp/demo.png MF_RENDER_TEST_SIZE=1280x720 writes a daylight street.
TEST(Render, DemoStreet)
{
    MF_REQUIRE_GL();
    const char* out = std::getenv("MF_RENDER_DEMO_OUT");
    RenderWorld rw(*mfWindow);
    rw.r->options().shadows = true;
    RenderEnvironment& env = rw.r->defaultEnvironment();
    // Back to the default environment, because RenderWorld has switched the fog off.
    env = RenderEnvironment{};
    Camera* cam = nullptr;
    rw.w.build([&](Scene& s) {
        GameObject* c = s.createObject("Camera");
        const char* view = std::getenv("MF_RENDER_DEMO_VIEW");
        // The first three numbers are the camera's position, the last three the point it looks at.
        // Parsing stops at the first field that does not fit, and the rest keep these defaults:
        // "0,5" changes only x and y of the position.
        float v[6] = {-2, 9, -24, 4, 0, 20};
        if (view) std::sscanf(view, "%f,%f,%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        c->transform().setPosition({v[0], v[1], v[2]});
        c->transform().lookAt({v[3], v[4], v[5]});
        cam = c->addComponent<Camera>();
        cam->fieldOfView = 60;
        cam->clearFlags = CameraClear::Skybox;
        GameObject* sun = s.createObject("Sun");
        sun->transform().setRotation(Quat::euler(55, 40, 0));
        auto* l = sun->addComponent<Light>();
        l->intensity = 1.1f;
        return std::vector<GameObject*>{c, sun};
    });
    std::string err;
    auto ground = Material::create("asphalt", ShaderKind::Lit, Color{0.36f, 0.37f, 0.40f, 1});
    auto pavement = Material::create("pavement", ShaderKind::Lit, Color{0.70f, 0.68f, 0.64f, 1});
    auto lane = Material::create("lane", ShaderKind::Lit, Color{0.95f, 0.95f, 0.90f, 1});
    std::vector<std::shared_ptr<Material>> walls = {
        Material::create("wall a", ShaderKind::Lit, Color{0.85f, 0.62f, 0.45f, 1}),
        Material::create("wall b", ShaderKind::Lit, Color{0.55f, 0.68f, 0.80f, 1}),
        Material::create("wall c", ShaderKind::Lit, Color{0.90f, 0.86f, 0.74f, 1}),
        Material::create("wall d", ShaderKind::Lit, Color{0.62f, 0.72f, 0.58f, 1})};
    auto glass = Material::create("windows", ShaderKind::Lit, Color{0.20f, 0.28f, 0.38f, 1});
    glass->setSmoothness(0.9f);
    auto leaves = Material::create("leaves", ShaderKind::Lit, Color{0.30f, 0.55f, 0.25f, 1});
    auto bark = Material::create("bark", ShaderKind::Lit, Color{0.40f, 0.30f, 0.22f, 1});
    auto car = Material::create("car", ShaderKind::Lit, Color{0.85f, 0.15f, 0.12f, 1});
    car->setSmoothness(0.7f);
    rw.w.build([&](Scene& s) {
        GameObject* city = s.createObject("City");
        city->addComponent<StaticBatchRoot>();
        auto add = [&](const char* mesh, Vec3 at, Vec3 size, const std::shared_ptr<Material>& m) {
            GameObject* o = s.createObject(mesh, city);
            o->transform().setPosition(at);
            o->transform().setLocalScale(size);
            auto* mr = o->addComponent<MeshRenderer>();
            mr->mesh = Mesh::loadAsset(mesh, err);
            mr->materials = {m};
            return o;
        };
        add("builtin:plane", {0, 0, 60}, {8, 1, 40}, ground);
        for (float side : {-1.0f, 1.0f}) add("builtin:box", {side * 8, 0.1f, 60}, {4, 0.2f, 400}, pavement);
        for (int i = 0; i < 40; ++i) add("builtin:box", {0, 0.01f, float(i) * 8 - 20}, {0.2f, 0.02f, 3}, lane);
        // Houses come in pairs: even numbers left, odd ones right, with i / 2 picking the row, 16
        // units apart. Heights vary from 8 to 28; for i = 1, 7 % 5 = 2 gives 18.
        for (int i = 0; i < 24; ++i) {
            float side = i % 2 ? 1.0f : -1.0f;
            float z = float(i / 2) * 16 - 10;
            float h = 8 + float((i * 7) % 5) * 5;
            float x = side * 16;
            add("builtin:box", {x, h / 2, z}, {10, h, 12}, walls[size_t(i) % walls.size()]);
            // One window strip per 3.5 units of height, ending below the roof; a house of height 8
            // gets strips at 3 and 6.5. The offset of 5.02 lets a strip stand out slightly from
            // the wall face at 5, so the two surfaces do not fight over the same depth.
            for (float y = 3; y < h - 1; y += 3.5f)
                add("builtin:box", {x - side * 5.02f, y, z}, {0.1f, 1.4f, 10}, glass);
        }
        for (int i = 0; i < 10; ++i) {
            float z = float(i) * 14 - 6;
            add("builtin:cylinder", {-10.5f, 1.5f, z}, {0.3f, 1.5f, 0.3f}, bark);
            add("builtin:sphere", {-10.5f, 3.8f, z}, {2.6f, 2.6f, 2.6f}, leaves);
        }
        GameObject* parked = add("builtin:box", {5, 0.7f, 6}, {2, 1, 4.2f}, car);
        add("builtin:box", {5, 1.45f, 5.8f}, {1.8f, 0.6f, 2.2f}, glass);
        (void)parked;
        return std::vector<GameObject*>{city};
    });
    // This scene is put together by hand instead of going through loadSceneNow, so the batches are
    // built explicitly, once the whole city exists.
    rw.r->buildStaticBatches(rw.w.scene());
    if (out) rw.r->requestScreenshot(out);
    PixelImage img = rw.frame();
    const RenderStats& st = rw.r->stats();
    logInfo("demo street: ", st.drawCalls, " draw calls, ", st.triangles, " triangles");
    // The sky is above the horizon, brighter than the asphalt below it.
    if (!std::getenv("MF_RENDER_DEMO_VIEW")) {
        EXPECT_GT(luma(img.at(img.width / 2, 2)), luma(img.at(img.width / 2, img.height - 3)));
    }
    // The city holds 193 meshes, so drawing each of them on its own would go over this limit.
    EXPECT_LT(st.drawCalls, 120);
}
