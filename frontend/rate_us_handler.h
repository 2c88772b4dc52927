#pragma once
// The rate-us dialog: rate now, not now, never.

#include "platform/core/behaviour.h"

class RateUsHandler : public mf::Behaviour {
public:
    void RateUsClicked();
    void NotNowClicked();
    void NeverClicked();
};
