/*
 * Plays the splash opening as a function of elapsed time alone: each frame adds unscaled time, and
 * pose then places silhouette, logo and view for that moment. Each part moves within its own share
 * of the duration, and clamping holds the last pose once the time is up.
 */
#include "frontend/splash_intro.h"

#include <algorithm>
#include <vector>

#include "frontend/frontend_util.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_rect.h"

namespace {
// Cubic ease-out, quick at first and slow at the end: t = 0.5 already gives 1 - 0.125 = 0.875.
float easeOut(float t)
{
    t = mf::mathf::clamp01(t);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
// Fraction of the way through [a, b] at t.
float phase(float t, float a, float b) { return mf::mathf::clamp01((t - a) / (b - a)); }
} // namespace

void SplashIntro::awake()
{
    // The laid-out height is where the rise ends, so it must be read before pose(0) moves the
    // silhouette down.
    if (mf::UiRect* r = silhouette.get()) silhouetteBaseY_ = r->anchoredPosition.y;
    pose(0);
}

void SplashIntro::update()
{
    elapsed_ += mf::Time::unscaledDeltaTime();
    pose(elapsed_);
}

void SplashIntro::pose(float t)
{
    // The floor keeps phase from dividing by zero when duration is zero or negative.
    float d = std::max(0.1f, duration);
    if (mf::UiRect* r = silhouette.get())
        r->anchoredPosition.y = silhouetteBaseY_ - riseDistance * (1 - easeOut(phase(t, 0, 0.5f * d)));
    if (mf::GameObject* l = logo.get()) {
        // With a duration of 2.5 the logo fades in from 0.625 s to 1.5 s, overlapping the rise,
        // which ends at 1.25 s.
        float a = easeOut(phase(t, 0.25f * d, 0.6f * d));
        std::vector<mf::Graphic*> graphics;
        l->getComponentsInChildren(graphics, true);
        for (mf::Graphic* g : graphics) g->color.a = a;
        frontend::setUniformScale(l, 0.9f + 0.1f * a);
    }
    if (mf::GameObject* cam = cameraRig.get()) {
        float m = easeOut(phase(t, 0, d));
        if (cam->getComponent<mf::UiRect>())
            frontend::setUniformScale(cam, 1 + (zoom - 1) * m);
        else
            cam->transform().setLocalPosition(mf::lerp(cameraStart, cameraEnd, m));
    }
}

MF_REGISTER(SplashIntro)
{
    t.field("logo", &SplashIntro::logo);
    t.field("silhouette", &SplashIntro::silhouette);
    t.field("riseDistance", &SplashIntro::riseDistance);
    t.field("cameraRig", &SplashIntro::cameraRig);
    t.field("cameraStart", &SplashIntro::cameraStart);
    t.field("cameraEnd", &SplashIntro::cameraEnd);
    t.field("zoom", &SplashIntro::zoom);
    t.field("duration", &SplashIntro::duration);
}
