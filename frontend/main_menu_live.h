#pragma once
// The live backdrop behind the main menu; reports the menu's coming up once per load of the scene.

#include "platform/core/behaviour.h"

class MainMenuLive : public mf::Behaviour {
protected:
    void onEnable() override;

private:
    bool sent_ = false;
};
