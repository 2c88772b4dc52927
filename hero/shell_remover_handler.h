#pragma once
// An ejected empty shell: thrown out along its forward axis when it is made, removed half a second later.

#include "platform/core/behaviour.h"

class ShellRemover_Handler : public mf::Behaviour {
protected:
    void start() override;
};
