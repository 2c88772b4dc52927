#!/usr/bin/env python3
"""Generates the effects and the mission spots: assets/prefabs/effects/*.json.

    python3 tools/characters/gen_effects.py [--check]

  hit_sparks      a short burst of sparks where a bullet strikes (the guns' impact effect)
  explosion       fireball, sparks, smoke and debris of a missile or a pump (removed by its creator)
  fire            a looping fire with smoke, for the roof-top fire, wrecks and the pump
  smoke           a looping smoke column
  dust            the landing dust burst under the hero's feet
  tracer          a fast stream of bright streaks from a minigun's muzzle (emission switched by the gun)
  muzzle_flash    the star-shaped flash at a minigun's front (shown while firing)
  empty_shell     an ejected brass shell: a small body and collider, pushed out by the shell script
  rocket          the homing missile: tag "Rocket", a body and collider, its first child the smoke trail
  meteor_shower   fiery rocks falling from a point high above, for the meteor zone
  punch_effect    the shock ring shown in front of the fist when the hero punches
  pickup_spot, drop_spot, final_spot   mission zones: a trigger volume; child 0 the glowing column, child 1 the
                  marker ring drawn by a SkinnedMeshRenderer (the zone scripts switch it off), child 2 the map icon
  meteor_zone     the meteor trigger volume (a large box) with its spawn point as first child
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import scenegen as sg  # noqa: E402


UP, DOWN, BACK = (-90, 0, 0), (90, 0, 0), (0, 180, 0)


def emitter(name, rot=(0, 0, 0), pos=(0, 0, 0), **kw):
    """A child object carrying a particle system; the cone points along the object's +Z (turned by rot)."""
    args = dict(kw)
    rate, life, speed, size, colour = (args.pop(k) for k in ("rate", "life", "speed", "size", "colour"))
    return sg.Obj(name, pos, rot).comp(sg.particles(rate, life, speed, size, colour, **args))


def hit_sparks():
    o = sg.Obj("HitSparks")
    o.add(emitter("Sparks", UP, rate=0, life=0.3, speed=7, size=0.08, colour=(1.0, 0.85, 0.35, 1), gravity=1.0,
                  shape="cone", cone_angle=60, looping=False, burst=40, world=True))
    o.add(sg.part("Flash", "sphere", (0.35, 0.35, 0.35), "fx_flash", cast_shadows=False))
    o.add(emitter("Dust", UP, rate=0, life=0.7, speed=1.2, size=0.35, colour=(0.6, 0.57, 0.52, 0.6), shape="sphere",
                  looping=False, burst=10, additive=False, grow=2.0, world=True))
    return o


def explosion():
    o = sg.Obj("Explosion")
    o.add(sg.part("Fireball", "sphere", (3.2, 3.2, 3.2), "fx_fireball", cast_shadows=False))
    o.add(sg.part("Core", "sphere", (1.8, 1.8, 1.8), "fx_flash", cast_shadows=False))
    o.add(emitter("Flames", UP, rate=0, life=0.9, speed=6, size=1.4, colour=(1.0, 0.55, 0.15, 0.9), gravity=-0.2,
                  shape="sphere", looping=False, burst=60, grow=1.8, world=True))
    o.add(emitter("Sparks", UP, rate=0, life=1.0, speed=14, size=0.12, colour=(1.0, 0.85, 0.4, 1), gravity=1.0,
                  shape="sphere", looping=False, burst=90, world=True))
    o.add(emitter("Smoke", UP, rate=0, life=3.2, speed=2.5, size=2.6, colour=(0.45, 0.44, 0.43, 0.6), gravity=-0.08,
                  shape="sphere", looping=False, burst=24, additive=False, grow=2.5, world=True, burst_time=0.35))
    debris = o.add(sg.Obj("Debris"))
    for k, (x, y, z) in enumerate(((0.6, 0.5, 0.2), (-0.5, 0.7, 0.4), (0.1, 0.9, -0.6), (-0.3, 0.3, -0.2))):
        d = debris.add(sg.box("Chunk%d" % k, (0.3, 0.2, 0.25), "burnt", (x, y, z), (k * 30, k * 50, k * 20)))
        d.comp(sg.rigid_body(mass=2), sg.box_collider())
    return o


def fire(scale=1.0):
    o = sg.Obj("Fire")
    o.add(emitter("Flames", UP, rate=90 * scale, life=0.9, speed=2.2, size=0.9 * scale,
                  colour=(1.0, 0.5, 0.12, 0.9), gravity=-0.1, shape="cone", cone_angle=15, radius=0.3 * scale,
                  grow=0.4, world=True))
    o.add(emitter("Core", UP, rate=60 * scale, life=0.5, speed=1.4, size=0.5 * scale, colour=(1.0, 0.85, 0.3, 1),
                  shape="cone", cone_angle=10, radius=0.2 * scale, grow=0.5, world=True))
    o.add(emitter("Smoke", UP, (0, 1.2 * scale, 0), rate=20 * scale, life=4.0, speed=1.8, size=2.0 * scale,
                  colour=(0.25, 0.25, 0.27, 0.55), gravity=-0.03, shape="cone", cone_angle=12, additive=False,
                  grow=2.5, world=True))
    return o


def smoke():
    o = sg.Obj("Smoke")
    o.add(emitter("Column", UP, rate=14, life=5.0, speed=1.6, size=1.8, colour=(0.42, 0.42, 0.44, 0.5),
                  gravity=-0.02, shape="cone", cone_angle=12, radius=0.4, additive=False, grow=3.0, world=True))
    return o


def dust():
    o = sg.Obj("Dust", active=False)
    o.add(emitter("Ring", UP, rate=0, life=0.9, speed=3.5, size=0.7, colour=(0.72, 0.66, 0.56, 0.6), gravity=0.1,
                  shape="circle", looping=False, burst=40, additive=False, grow=2.2, world=True))
    return o


def tracer():
    # The gun switches the emission on while it fires.
    o = sg.Obj("Tracer")
    o.comp(sg.particles(40, 0.25, 120, 0.12, (1.0, 0.9, 0.55, 1), shape="cone", cone_angle=1.5, enabled=False,
                        world=True))
    return o


def muzzle_flash():
    o = sg.Obj("MuzzleFlash")
    o.add(sg.part("Star.A", "box", (0.5, 0.08, 0.08), "fx_flash", (0, 0, 0.2), (0, 0, 45), cast_shadows=False))
    o.add(sg.part("Star.B", "box", (0.5, 0.08, 0.08), "fx_flash", (0, 0, 0.2), (0, 0, -45), cast_shadows=False))
    o.add(sg.part("Cone", "sphere", (0.22, 0.22, 0.6), "fx_fireball", (0, 0, 0.3), cast_shadows=False))
    return o


def empty_shell():
    o = sg.Obj("EmptyShell")
    o.comp(sg.rigid_body(mass=0.02, drag=0.1, angular_drag=0.1), sg.capsule_collider(0.012, 0.06, direction=2))
    o.add(sg.part("Case", "cylinder", (0.024, 0.05, 0.024), "brass", (0, 0, 0), (90, 0, 0), cast_shadows=False))
    return o


def rocket():
    o = sg.Obj("Rocket", tag=sg.TAG_ROCKET)
    o.comp(sg.rigid_body(mass=1, gravity=False), sg.capsule_collider(0.12, 0.9, direction=2),
           sg.homing_missile(0.6))
    # The trail is the first child: the missile switches it off when it explodes.
    t = o.add(sg.Obj("Trail", (0, 0, -0.5)))
    t.comp(sg.trail(0.9, 0.25, (0.85, 0.85, 0.88, 0.7)))
    t.add(emitter("Smoke", BACK, rate=70, life=1.2, speed=0.4, size=0.45, colour=(0.7, 0.7, 0.72, 0.6),
                  gravity=-0.02, additive=False, grow=2.5, world=True))
    t.add(emitter("Flame", BACK, rate=80, life=0.12, speed=3, size=0.2, colour=(1.0, 0.7, 0.3, 1)))
    o.add(sg.part("Body", "cylinder", (0.18, 0.8, 0.18), "rocket_body", (0, 0, 0), (90, 0, 0)))
    o.add(sg.part("Tip", "sphere", (0.18, 0.18, 0.3), "hospital_red", (0, 0, 0.45)))
    for k, roll in enumerate((0, 90)):
        o.add(sg.box("Fins%d" % k, (0.5, 0.02, 0.2), "gun_metal", (0, 0, -0.32), (0, 0, roll)))
    return o


def meteor_shower():
    o = sg.Obj("MeteorShower")
    o.add(emitter("Fireballs", DOWN, rate=14, life=3.5, speed=22, size=1.4, colour=(1.0, 0.45, 0.12, 1), gravity=0.6,
                  shape="box", world=True))
    o.add(emitter("Embers", DOWN, rate=120, life=2.0, speed=18, size=0.25, colour=(1.0, 0.75, 0.3, 1), gravity=0.5,
                  shape="box", world=True))
    rocks = o.add(sg.Obj("Rocks"))
    for k, (x, z) in enumerate(((-8, 4), (6, -5), (2, 9), (-4, -10), (10, 7))):
        r = rocks.add(sg.part("Meteor%d" % k, "sphere", (1.3, 1.1, 1.2), "fx_meteor", (x, k * 6.0, z),
                              cast_shadows=False))
        r.comp(sg.rigid_body(mass=50, drag=0.05), sg.sphere_collider(0.5))
        r.add(sg.Obj("Trail").comp(sg.trail(0.6, 0.9, (1.0, 0.5, 0.15, 0.8))))
    return o


def punch_effect():
    o = sg.Obj("PunchEffect", active=False)
    o.add(sg.part("Ring", "cylinder", (0.7, 0.04, 0.7), "fx_punch", (0, 0, 0), (90, 0, 0), cast_shadows=False))
    o.add(sg.part("Burst", "sphere", (0.4, 0.4, 0.25), "fx_flash", (0, 0, 0.05), cast_shadows=False))
    o.add(emitter("Sparks", rate=0, life=0.25, speed=5, size=0.06, colour=(0.6, 0.9, 1.0, 1), cone_angle=50,
                  looping=False, burst=30))
    return o


def zone(name, column_mat, ring_mat, radius=2.2):
    """A mission zone: trigger volume on the root; child 0 the light column, child 1 the marker (skinned mesh
    renderer, switched off by the zone script), child 2 the minimap icon."""
    o = sg.Obj(name)
    o.comp(sg.box_collider((radius * 2, 3.0, radius * 2), (0, 1.5, 0), trigger=True))
    o.add(sg.part("Column", "cylinder", (radius * 2, 6.0, radius * 2), column_mat, (0, 3.0, 0), cast_shadows=False))
    o.add(sg.part("Marker", "cylinder", (radius * 2 + 0.4, 0.06, radius * 2 + 0.4), ring_mat, (0, 0.05, 0),
                  cast_shadows=False, skinned=True))
    o.add(sg.part("MapPoint", "quad", (4, 4, 1), "map_icon", (0, 30, 0), (90, 0, 0), cast_shadows=False))
    return o


def meteor_zone():
    o = sg.Obj("MeteorZone")
    o.comp(sg.box_collider((60, 20, 40), (0, 10, 0), trigger=True))
    o.add(sg.Obj("SpawnPoint", (0, 70, 0)))
    return o


def main():
    out = sg.Output(["prefabs/effects"])
    items = {
        "hit_sparks": hit_sparks(), "explosion": explosion(), "fire": fire(), "fire_large": fire(3.0),
        "smoke": smoke(), "dust": dust(), "tracer": tracer(), "muzzle_flash": muzzle_flash(),
        "empty_shell": empty_shell(), "rocket": rocket(), "meteor_shower": meteor_shower(),
        "punch_effect": punch_effect(),
        "pickup_spot": zone("PickUpSpot", "fx_zone", "fx_zone_ring"),
        "drop_spot": zone("DropSpot", "fx_zone", "fx_zone_ring"),
        "final_spot": zone("FinalSpot", "fx_final", "fx_final_ring", 3.0),
        "meteor_zone": meteor_zone(),
    }
    for file, root in items.items():
        out.prefab("prefabs/effects/%s.json" % file, root)
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
