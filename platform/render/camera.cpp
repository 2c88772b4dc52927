/*
 * Chooses which enabled camera draws the screen and converts between world positions and picture
 * positions. Enabling puts a camera on the live list and gives it a rising number, which the two
 * selection methods use to break ties. The matrices are computed on each call from the transform
 * and the public fields, and the point conversions are built on them or mirror their math.
 */
#include "platform/render/camera.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace mf {

// Fields are written directly without checks, so the methods below limit clip distances and angles
// when they use them.
MF_REGISTER(Camera)
{
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("depth", &Camera::depth);
    t.field("clearColor", &Camera::clearColor);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("orthographic", &Camera::orthographic);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("targetTexture", &Camera::targetTexture);
    t.field("cullingMask", &Camera::cullingMask);
    t.method("worldToScreenPoint", &Camera::worldToScreenPoint);
    t.method("worldToViewportPoint", &Camera::worldToViewportPoint);
}

namespace {
Vec2 gScreen{1280, 720};
uint64_t gEnableCounter = 0;
} // namespace

// At least one pixel each way, so that dividing by the screen size stays possible.
void Camera::setScreenSize(int width, int height) { gScreen = {float(std::max(width, 1)), float(std::max(height, 1))}; }
Vec2 Camera::screenSize() { return gScreen; }

void Camera::onEnable()
{
    // Enabling a camera again gives it a new, higher number, so it then loses ties to cameras that
    // stayed on.
    enableOrder_ = ++gEnableCounter;
    RenderLiveList<Camera>::add(this, liveSlot_);
}

void Camera::onDisable() { RenderLiveList<Camera>::remove(this, liveSlot_); }

Camera* Camera::screenCamera()
{
    Camera* best = nullptr;
    for (Camera* c : live()) {
        if (c->targetTexture) continue;
        if (!best || c->depth > best->depth || (c->depth == best->depth && c->enableOrder_ < best->enableOrder_))
            best = c;
    }
    return best;
}

Camera* Camera::main()
{
    Camera* tagged = nullptr;
    // Cameras with a target texture count here too; only the fallback leaves them out.
    for (Camera* c : live())
        if (c->gameObject().compareTag("MainCamera") && (!tagged || c->enableOrder_ < tagged->enableOrder_)) tagged = c;
    return tagged ? tagged : screenCamera();
}

Vec2 Camera::pixelSize() const
{
    if (targetTexture) return {float(targetTexture->width()), float(targetTexture->height())};
    return gScreen;
}

float Camera::aspect() const
{
    Vec2 s = pixelSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Mat4 Camera::viewMatrix() const
{
    const Transform& t = transform();
    return Mat4::view(t.position(), t.rotation());
}

Mat4 Camera::projectionMatrix() const
{
    // Keeps the range valid whatever the fields hold: near 0 and far 0 become 0.001 and 0.011.
    float n = std::max(nearClip, 1e-3f);
    float f = std::max(farClip, n + 1e-2f);
    if (orthographic) {
        float h = std::max(orthographicSize, 1e-3f), w = h * aspect();
        return Mat4::orthographic(-w, w, -h, h, n, f);
    }
    return Mat4::perspective(std::clamp(fieldOfView, 1.0f, 179.0f), aspect(), n, f);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const
{
    Vec3 v = viewMatrix().transformPoint(world);
    Mat4 p = projectionMatrix();
    // Matrices are indexed column first, and the point's fourth component is 1. The depth row is
    // skipped because the result carries the view-space z instead.
    float x = p.m[0][0] * v.x + p.m[1][0] * v.y + p.m[2][0] * v.z + p.m[3][0];
    float y = p.m[0][1] * v.x + p.m[1][1] * v.y + p.m[2][1] * v.z + p.m[3][1];
    float w = p.m[0][3] * v.x + p.m[1][3] * v.y + p.m[2][3] * v.z + p.m[3][3];
    // A point in the camera's own plane would otherwise divide by zero.
    if (std::fabs(w) < 1e-6f) w = 1e-6f;
    // Clip range -1 to 1 becomes 0 to 1, with y flipped: the top edge, y / w = 1, gives 0.
    return {0.5f + 0.5f * x / w, 0.5f - 0.5f * y / w, v.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const
{
    Vec3 v = worldToViewportPoint(world);
    Vec2 s = pixelSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

ViewRay Camera::screenPointToRay(Vec2 pixel) const
{
    Vec2 s = pixelSize();
    // The reverse mapping: pixel (960, 180) on 1280 × 720 gives (0.5, 0.5).
    float nx = pixel.x / s.x * 2 - 1, ny = 1 - pixel.y / s.y * 2;
    const Transform& t = transform();
    Quat r = t.rotation();
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        // Orthographic rays are parallel, so the pixel moves the origin and not the direction.
        Vec3 o = t.position() + r * Vec3{nx * w, ny * h, 0};
        return {o, r * Vec3::forward()};
    }
    // Half the view's height at distance 1, which is 1 for a 90 degree field of view.
    float th = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
    Vec3 d = r * Vec3{nx * th * aspect(), ny * th, 1};
    return {t.position(), d.normalized()};
}

} // namespace mf
