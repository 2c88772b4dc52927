#!/usr/bin/env python3
"""Makes the playable enemies of assets/prefabs/enemies/ from the character models of assets/prefabs/characters/:
each model (tag "Enemy", AimPoint first, one upright body, a RocketDamageArea trigger) gets its animation graph
(anim/npc/), the enemy package's damage, attack and AI with this game's tuning, a damage zone handler, a muzzle
flash on its gun's muzzle and a shot tracer. Also writes the small spark effect of enemy shots, and the robot's
weapon templates of assets/prefabs/weapons/ from the effects of assets/prefabs/effects/: the homing missile (its
speed in metres per second, moved by its own sweep, so kinematic, with the explosion) and the minigun shell (with
its remover, at a mass the ejection force of 40 to 69 suits).

    python3 tools/gen_enemies.py [--models DIR] [--effects DIR]   # default: the asset folder's

Standard library only. Run it again after the models change; the output is committed.
"""
import argparse
import copy
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "prefabs", "enemies")

# Per enemy: the model file and the tuning of its components.
ENEMIES = {
    "criminal": {
        "model": "criminal.json",
        "graph": "anim/npc/criminal.json",
        "damage": {"hitPoints": 100, "removeDelay": 4},
        "attack": {"damage": 2, "fireInterval": 1.1, "spread": 3, "shotRange": 60, "meleeDamage": 5},
        "ai": {"walkSpeed": 1.5, "runSpeed": 4.0, "patrolRadius": 8, "patrolWait": 3},
    },
    "criminal_rifle": {
        "model": "criminal_rifle.json",
        "graph": "anim/npc/criminal_rifle.json",
        "damage": {"hitPoints": 120, "removeDelay": 4},
        "attack": {"damage": 2.5, "fireInterval": 0.6, "spread": 3.5, "shotRange": 70, "meleeDamage": 5},
        "ai": {"walkSpeed": 1.5, "runSpeed": 3.8, "patrolRadius": 8, "patrolWait": 3},
    },
    "enemy_robot": {
        "model": "enemy_robot.json",
        "graph": "anim/npc/enemy_robot.json",
        "damage": {"hitPoints": 600, "removeDelay": 5},
        "attack": {"damage": 4, "fireInterval": 1.3, "spread": 2.5, "shotRange": 80, "meleeDamage": 10,
                   "meleeReach": 2.6},
        "ai": {"walkSpeed": 1.2, "runSpeed": 3.2, "patrolRadius": 10, "patrolWait": 4, "meleeRange": 2.2},
    },
}

FLASH_MATERIAL = "materials/fx_flash.json"


def find(obj, name, path):
    """(object, path from the file's top) of the first object called `name`, depth first."""
    here = path + "/" + obj["name"]
    if obj["name"] == name:
        return obj, here
    for c in obj.get("children", []):
        hit = find(c, name, here)
        if hit:
            return hit
    return None


def make_enemy(model, tuning):
    root = copy.deepcopy(model["objects"][0])
    name = root["name"]
    if root.get("tag") != "Enemy":
        raise ValueError(name + ": the model's root is not tagged Enemy")
    if not root.get("children") or root["children"][0]["name"] != "AimPoint":
        raise ValueError(name + ": the model's first child is not its AimPoint")

    attack = {"type": "EnemyAttack"}
    attack.update(tuning["attack"])
    hit = find(root, "Muzzle", "")
    if hit:
        muzzle, path = hit
        muzzle.setdefault("children", []).append({
            "name": "Flash", "active": False, "scale": [0.14, 0.14, 0.2],
            "components": [{"type": "MeshRenderer", "mesh": "builtin:sphere", "material": FLASH_MATERIAL,
                            "castShadows": False}]})
        attack["muzzle"] = path
        attack["muzzleFlash"] = path + "/Flash"
    root["children"].append({
        "name": "ShotTracer", "active": False, "scale": [0.025, 0.025, 1],
        "components": [{"type": "MeshRenderer", "mesh": "builtin:box", "material": FLASH_MATERIAL,
                        "castShadows": False}]})
    attack["tracer"] = "/" + name + "/ShotTracer"
    attack["impactEffect"] = "prefabs/enemies/shot_impact.json"

    zone = find(root, "RocketDamageArea", "")
    if zone:
        zone[0].setdefault("components", []).append({"type": "RocketDamage_AreaHandler", "isEnemy": True})

    # The enemies' graph (Speed, Aim, Shoot, Melee, Hit, Dead); the AI moves the body itself.
    for c in root.get("components", []):
        if c["type"] == "Animator":
            c["graph"] = tuning["graph"]
            c["applyRootMotion"] = False

    damage = {"type": "CharacterDamage"}
    damage.update(tuning["damage"])
    ai = {"type": "EnemyAI"}
    ai.update(tuning["ai"])
    root["components"] = root.get("components", []) + [damage, attack, ai]
    return {"prefab": model.get("prefab", name), "objects": [root]}


IMPACT = {"prefab": "ShotImpact", "objects": [{"name": "ShotImpact", "components": [{
    "type": "ParticleSystem", "looping": False, "duration": 0.3, "emissionRate": 0,
    "bursts": [{"time": 0, "count": 8}], "startLifetime": [0.15, 0.3], "startSpeed": [2, 5],
    "startSize": [0.04, 0.08], "startColor": [1, 0.85, 0.4, 1], "gravityModifier": 0.5, "shape": 0,
    "coneAngle": 50, "simulationSpace": 1, "material": "materials/fx_additive.json"}]}]}


MISSILE_SPEED = 36  # metres per second: the 0.6 m a frame the effect was drawn for, at 60 frames a second


def make_missile(rocket):
    root = copy.deepcopy(rocket["objects"][0])
    if root.get("tag") != "Rocket":
        raise ValueError("the rocket is not tagged Rocket (the damage zones look for it)")
    if not root.get("children") or root["children"][0]["name"] != "Trail":
        raise ValueError("the rocket's first child is not its trail")
    comps = [c for c in root.get("components", []) if c["type"] != "HomingMissile_Launcher"]
    for c in comps:
        if c["type"] == "RigidBody":
            c["isKinematic"] = True
            c["useGravity"] = False
    comps.append({"type": "HomingMissile_Launcher", "velocity": MISSILE_SPEED,
                  "explosion": "prefabs/effects/explosion.json"})
    root["components"] = comps
    root["name"] = "HomingMissile"
    return {"prefab": "HomingMissile", "objects": [root]}


def make_shell(shell):
    root = copy.deepcopy(shell["objects"][0])
    for c in root.get("components", []):
        if c["type"] == "RigidBody":
            c["mass"] = 1  # pushed with 40 to 69 N for one step: thrown at about one metre a second
    root["components"] = root.get("components", []) + [{"type": "ShellRemover_Handler"}]
    root["name"] = "MinigunShell"
    return {"prefab": "MinigunShell", "objects": [root]}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--models", default=os.path.join(ROOT, "assets", "prefabs", "characters"))
    ap.add_argument("--effects", default=os.path.join(ROOT, "assets", "prefabs", "effects"))
    args = ap.parse_args()
    os.makedirs(OUT, exist_ok=True)
    for key, tuning in ENEMIES.items():
        src = os.path.join(args.models, tuning["model"])
        try:
            with open(src) as f:
                model = json.load(f)
            write(os.path.join(OUT, key + ".json"), make_enemy(model, tuning))
        except (OSError, ValueError) as e:
            print("gen_enemies: " + src + ": " + str(e), file=sys.stderr)
            return 1
    write(os.path.join(OUT, "shot_impact.json"), IMPACT)
    weapons = os.path.join(ROOT, "assets", "prefabs", "weapons")
    os.makedirs(weapons, exist_ok=True)
    for out, src, make in (("homing_missile.json", "rocket.json", make_missile),
                           ("minigun_shell.json", "empty_shell.json", make_shell)):
        path = os.path.join(args.effects, src)
        try:
            with open(path) as f:
                write(os.path.join(weapons, out), make(json.load(f)))
        except (OSError, ValueError) as e:
            print("gen_enemies: " + path + ": " + str(e), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
