#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "support/harness.h"

using namespace mf;

namespace {

Vec4 clip(const Mat4& m, Vec3 p)
{
    return {m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[2][0] * p.z + m.m[3][0],
            m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1] * p.z + m.m[3][1],
            m.m[0][2] * p.x + m.m[1][2] * p.y + m.m[2][2] * p.z + m.m[3][2],
            m.m[0][3] * p.x + m.m[1][3] * p.y + m.m[2][3] * p.z + m.m[3][3]};
}

Camera* makeCamera(mftest::World& w, Vec3 at, Quat rot, float fov = 60)
{
    Camera* cam = nullptr;
    w.build([&](Scene& s) {
        GameObject* o = s.createObject("Cam");
        o->transform().setPositionAndRotation(at, rot);
        cam = o->addComponent<Camera>();
        cam->fieldOfView = fov;
        cam->nearClip = 0.5f;
        cam->farClip = 100;
        return std::vector<GameObject*>{o};
    });
    return cam;
}

} // namespace

// The game's world is left-handed (+X right, +Y up, +Z forward); GL's clip space must see +X on the right, +Y up
// and the near and far planes at depth -1 and 1.
TEST(CameraProjection, LeftHandedWorldMapsToGlClipSpace)
{
    Mat4 p = Mat4::perspective(90, 1, 0.5f, 100);
    auto ndc = [&](Vec3 v) {
        Vec4 c = clip(p, v);
        return Vec3{c.x / c.w, c.y / c.w, c.z / c.w};
    };
    EXPECT_NEAR(ndc({0, 0, 0.5f}).z, -1, 1e-5f);
    EXPECT_NEAR(ndc({0, 0, 100}).z, 1, 1e-4f);
    EXPECT_GT(clip(p, {0, 0, 10}).w, 0);       // in front of the camera
    EXPECT_LT(clip(p, {0, 0, -10}).w, 0);      // behind it
    EXPECT_NEAR(ndc({10, 0, 10}).x, 1, 1e-5f); // 45° to the right is the right edge at 90° fov
    EXPECT_NEAR(ndc({0, -10, 10}).y, -1, 1e-5f);
    EXPECT_LT(ndc({0, 0, 10}).z, ndc({0, 0, 20}).z); // farther is deeper

    Mat4 o = Mat4::orthographic(-2, 2, -1, 1, 0.5f, 100);
    EXPECT_NEAR(clip(o, {0, 0, 0.5f}).z, -1, 1e-5f);
    EXPECT_NEAR(clip(o, {0, 0, 100}).z, 1, 1e-5f);
    EXPECT_NEAR(clip(o, {2, 1, 5}).x, 1, 1e-5f);
}

TEST(CameraProjection, ScreenPointsHaveTheirOriginTopLeft)
{
    mftest::World w;
    Camera::setScreenSize(800, 600);
    // Yaw 90 (clockwise from above) turns the camera from +Z to +X.
    Camera* cam = makeCamera(w, {0, 2, 0}, Quat::euler(0, 90, 0));
    Vec3 centre = cam->worldToScreenPoint({10, 2, 0});
    EXPECT_NEAR(centre.x, 400, 1e-2f);
    EXPECT_NEAR(centre.y, 300, 1e-2f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    Vec3 right = cam->worldToScreenPoint({10, 2, -3}); // -Z is the camera's right after turning to +X
    EXPECT_GT(right.x, 400);
    Vec3 high = cam->worldToScreenPoint({10, 5, 0});
    EXPECT_LT(high.y, 300);
    Vec3 vp = cam->worldToViewportPoint({10, 5, 0});
    EXPECT_NEAR(vp.y * 600, high.y, 1e-2f);

    // A ray through a projected point goes back through the world point.
    for (Vec3 p : {Vec3{10, 2, -3}, Vec3{20, -1, 4}, Vec3{5, 6, 1}}) {
        Vec3 s = cam->worldToScreenPoint(p);
        ViewRay r = cam->screenPointToRay({s.x, s.y});
        Vec3 toP = (p - r.origin).normalized();
        EXPECT_NEAR(dot(toP, r.direction), 1, 1e-4f);
    }
}

TEST(CameraSelection, HighestDepthScreenCameraDrawsAndMainPrefersTheTag)
{
    mftest::World w;
    Camera* low = makeCamera(w, {}, {});
    Camera* high = makeCamera(w, {}, {});
    Camera* map = makeCamera(w, {}, {});
    low->depth = -1;
    high->depth = 3;
    map->depth = 10;
    std::string err;
    map->targetTexture = Texture::loadAsset("rendertarget:minimap_test@64x64", err);
    EXPECT_EQ(Camera::screenCamera(), high);
    EXPECT_EQ(Camera::main(), high);
    low->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), low);
    high->setEnabled(false);
    EXPECT_EQ(Camera::screenCamera(), low);
    EXPECT_NEAR(map->aspect(), 1, 1e-6f);
}
