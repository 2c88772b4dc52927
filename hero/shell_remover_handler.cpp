#include "hero/shell_remover_handler.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/physics/rigid_body.h"

void ShellRemover_Handler::start()
{
    // Thrown out along its own forward axis with a force of 40 to 69, gone half a second later.
    if (mf::RigidBody* rb = gameObject().getComponent<mf::RigidBody>())
        rb->addForce(transform().forward() * float(mf::Random::range(40, 70)), mf::ForceMode::Force);
    gameObject().scene().destroy(&gameObject(), 0.5f);
}

MF_REGISTER(ShellRemover_Handler) {}
