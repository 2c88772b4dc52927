#pragma once
// A trigger volume that fails the mission when the hero enters it (a fall into the harbour, leaving the district).

#include "platform/core/behaviour.h"

class GpUiManager;

class levelfailed : public mf::Behaviour {
public:
    mf::Ref<GpUiManager> gpUiManager;

protected:
    void onTriggerEnter(mf::Collider& other) override;
};
