/*
 * Starts a fade as the object wakes; from an alpha of 1, steps of 0.05 clear the layer in about a
 * second.
 */
#include "frontend/loading_handler.h"

#include "platform/core/reflect.h"
#include "platform/ui/image.h"

void LoadingHandler::awake() { startRoutine("fade", fade()); }

mf::Routine LoadingHandler::fade()
{
    for (;;) {
        // Fetched again on each pass, since the layer may have been destroyed during the wait.
        mf::Image* layer = LoadingLayer.get();
        if (!layer || layer->color.a <= 0) co_return;
        // A step of zero or less would never end the fade.
        layer->color.a -= alphaDecreaseAmount > 0 ? alphaDecreaseAmount : 1.0f;
        if (layer->color.a < 0) layer->color.a = 0;
        co_await mf::wait(0.05);
    }
}

MF_REGISTER(LoadingHandler)
{
    t.field("LoadingLayer", &LoadingHandler::LoadingLayer);
    t.field("alphaDecreaseAmount", &LoadingHandler::alphaDecreaseAmount);
}
