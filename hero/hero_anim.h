#pragma once
// The names the hero's animation graphs share with the controller: parameters, state full names and tags. Kept
// as strings built once, so the steps look them up without building a string each time.

#include <string>

namespace hero_anim {

// Parameters.
inline const std::string AxisX = "AxisX", AxisY = "AxisY", Grounded = "Grounded", Jump = "Jump", CanLand = "CanLand";
inline const std::string Walking = "Walking", Sprinting = "Sprinting", Sneaking = "Sneaking", Balancing = "Balancing";
inline const std::string Dance = "Dance", RandomM = "RandomM", Pull = "Pull", Push = "Push", Throw = "Throw";
inline const std::string StandUp = "StandUp";
inline const std::string Evade_F = "Evade_F", Evade_B = "Evade_B", Evade_L = "Evade_L", Evade_R = "Evade_R";
inline const std::string WallRunL = "WallRunL", WallRunR = "WallRunR", WallRunUp = "WallRunUp";
inline const std::string WallLow = "WallLow", WallHigh = "WallHigh";
inline const std::string Attack1 = "Attack1", Attack2 = "Attack2";
inline const std::string Sword = "Sword", Bow = "Bow", Rifle = "Rifle", Pistol = "Pistol";
inline const std::string Top = "Top", PickUp = "PickUp";
/// Optional: depth of the swimming hero below the water surface, written when the swim graph has it.
inline const std::string WaterLevel = "WaterLevel";

// State full names (layer 0).
inline const std::string Punch1 = "PunchCombo.Punch1", Punch2 = "PunchCombo.Punch2";
inline const std::string Kick1 = "KickCombo.Kick1", Kick2 = "KickCombo.Kick2";
inline const std::string Slash1 = "SwordCombo_L.slash1", Slash2 = "SwordCombo_L.slash2",
                         Slash2_5 = "SwordCombo_L.slash2.5";
inline const std::string Slash3 = "SwordCombo_R.slash3", Slash4 = "SwordCombo_R.slash4", Slash5 = "SwordCombo_R.slash5";
inline const std::string TreeW = "WalkTree.TreeW", TreeS = "SprintTree.TreeS", TreeSn = "SneakTree.TreeSn";
inline const std::string RunL = "WallRun.RunL", RunR = "WallRun.RunR", RunUp = "WallRun.RunUp";

// State tags.
inline const std::string tagJump = "Jump", tagLand = "Land", tagLedgeJump = "LedgeJump", tagFall = "Fall";
inline const std::string tagDance = "Dance", tagAction = "Action", tagStandUp = "StandUp", tagEvade = "Evade";
inline const std::string tagWallRun = "WallRun", tagWalkTree = "WalkTree", tagSprintTree = "SprintTree",
                         tagSneakTree = "SneakTree";
inline const std::string tagShoot = "Shoot", tagMoveTree = "MoveTree", tagEvade_F = "Evade_F";

} // namespace hero_anim
