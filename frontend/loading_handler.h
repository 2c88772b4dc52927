#pragma once
// The layer drawn over the game scene while it comes up; it fades out step by step.

#include "platform/core/behaviour.h"

namespace mf {
class Image;
}

class LoadingHandler : public mf::Behaviour {
public:
    mf::Ref<mf::Image> LoadingLayer;
    /// Alpha taken off the layer every 0.05 s.
    float alphaDecreaseAmount = 0.05f;

protected:
    void awake() override;

private:
    mf::Routine fade();
};
