/*
 * Registers RobotBattleHandler for reflection and exposes ManageEnemies by name.
 */
#include "levels/robot_battle_handler.h"

#include "platform/core/reflect.h"

void RobotBattleHandler::ManageEnemies() {}

MF_REGISTER(RobotBattleHandler) { t.method("ManageEnemies", &RobotBattleHandler::ManageEnemies); }
