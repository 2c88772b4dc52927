#!/usr/bin/env python3
"""Generates the vehicles: assets/prefabs/vehicles/*.json.

    python3 tools/characters/gen_vehicles.py [--check]

Every car faces +Z with its origin on the ground under its middle. Cars paint their Body and Cabin with one
material, so a use of the prefab repaints a car with two overrides (see the traffic in tools/city/gen_city.py).
Wheels are objects Wheel.FL, Wheel.FR, Wheel.RL, Wheel.RR that spin about their X axis (a ClipPlayer each).

  sedan            a parked car: collider, no body
  traffic_car      a sedan that drives a loop: kinematic body, PathMover, and the StopTrigger volume in front
                   that the traffic controller watches for the player and enemies
  sports_car       the fast car of the accident (PathMover, kinematic body)
  van              the slow car of the accident (PathMover, kinematic body)
  sedan_wrecked    a burnt car with smoke and fire, for the accident and the pump blast
  ambulance        white with a red band and a blue light bar (PathMover, kinematic body)
  fire_engine      red with a ladder on top (PathMover, kinematic body)
  police_car       white and blue with a light bar
  jet              the jet of the robot-and-jet cut-scene (PathMover, kinematic body)
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, HERE)

import scenegen as sg  # noqa: E402
from bodies import CarSpec, car_body, car_collider_size  # noqa: E402


def car(name, spec, moving=False, stop_trigger=False, speed=10.0):
    root = sg.Obj(name)
    size, centre = car_collider_size(spec)
    root.comp(sg.box_collider(size, centre))
    if moving:
        root.comp(sg.rigid_body(mass=1200, gravity=False, kinematic=True), sg.path_mover([], speed, loop=True,
                                                                                         start_on_enable=stop_trigger,
                                                                                         fixed_step=stop_trigger,
                                                                                         turn_speed=240))
    car_body(root, spec)
    if stop_trigger:
        # The traffic controller pauses the car while the player or an enemy stands in this volume.
        ahead = root.add(sg.Obj("StopTrigger", (0, 1.0, spec.length / 2 + 3.2)))
        ahead.comp(sg.box_collider((spec.width + 1.2, 2.0, 5.5), trigger=True))
    return root


def light_bar(root, y, z=0.0, colours=("siren_red", "siren_blue")):
    bar = root.add(sg.Obj("LightBar", (0, y, z)))
    bar.add(sg.box("Base", (1.1, 0.08, 0.28), "trim_dark", (0, 0.04, 0)))
    bar.add(sg.box("Light.L", (0.5, 0.12, 0.24), colours[0], (-0.27, 0.13, 0), cast_shadows=False))
    bar.add(sg.box("Light.R", (0.5, 0.12, 0.24), colours[1], (0.27, 0.13, 0), cast_shadows=False))
    return bar


def sedan_spec(paint="car_red"):
    return CarSpec(paint=paint)


def ambulance():
    spec = CarSpec(length=5.6, width=2.1, body_h=1.1, cabin_h=1.05, cabin_len=3.9, cabin_back=0.0, clearance=0.32,
                   wheel_d=0.76, paint="car_white", box_cabin=True)
    root = car("Ambulance", spec, moving=True, speed=9)
    y = spec.clearance + spec.body_h
    root.add(sg.box("Band", (spec.width + 0.02, 0.28, spec.length - 0.4), "hospital_red", (0, y - 0.25, -0.1),
                    cast_shadows=False))
    root.add(sg.box("Cross.V", (spec.width + 0.04, 0.7, 0.22), "hospital_red", (0, y + 0.5, -0.8), cast_shadows=False))
    root.add(sg.box("Cross.H", (spec.width + 0.04, 0.22, 0.7), "hospital_red", (0, y + 0.5, -0.8), cast_shadows=False))
    light_bar(root, y + spec.cabin_h, 1.0, ("siren_blue", "siren_blue"))
    root.add(sg.box("RearDoor", (1.6, 1.7, 0.04), "car_window", (0, y + 0.1, -spec.length / 2 - 0.02)))
    return root


def fire_engine():
    spec = CarSpec(length=8.2, width=2.5, body_h=1.5, cabin_h=0.9, cabin_len=2.2, cabin_back=0.0, clearance=0.4,
                   wheel_d=1.0, paint="fire_red")
    root = car("FireEngine", spec, moving=True, speed=9)
    y = spec.clearance + spec.body_h
    root.add(sg.box("Locker", (spec.width - 0.1, 1.0, 5.2), "fire_red", (0, y + 0.5, -1.3)))
    root.add(sg.box("Stripe", (spec.width + 0.02, 0.16, spec.length - 0.3), "lane_white", (0, y - 0.6, 0),
                    cast_shadows=False))
    lad = root.add(sg.Obj("Ladder", (0, y + 1.15, -1.0), (-4, 0, 0)))
    for sx in (-0.45, 0.45):
        lad.add(sg.box("Rail", (0.08, 0.12, 6.4), "chrome", (sx, 0, 0)))
    for k in range(11):
        lad.add(sg.box("Rung", (0.9, 0.05, 0.06), "chrome", (0, 0, -3.0 + k * 0.6), cast_shadows=False))
    light_bar(root, y + spec.cabin_h, 2.9)
    root.add(sg.part("HoseReel", "cylinder", (0.7, 0.5, 0.7), "chrome", (spec.width / 2 + 0.05, y - 0.6, -2.6),
                     (0, 0, 90)))
    return root


def police_car():
    spec = CarSpec(paint="car_white")
    root = car("PoliceCar", spec)
    y0 = spec.clearance
    root.add(sg.box("Door.L", (0.02, 0.5, 1.6), "police_blue", (-spec.width / 2 - 0.01, y0 + 0.42, 0.1),
                    cast_shadows=False))
    root.add(sg.box("Door.R", (0.02, 0.5, 1.6), "police_blue", (spec.width / 2 + 0.01, y0 + 0.42, 0.1),
                    cast_shadows=False))
    root.add(sg.box("Hood", (spec.width - 0.3, 0.02, 1.0), "police_blue", (0, y0 + spec.body_h + 0.01, 1.5),
                    cast_shadows=False))
    light_bar(root, y0 + spec.body_h + spec.cabin_h, -0.35)
    return root


def wrecked():
    spec = CarSpec(paint="burnt", glass="trim_dark")
    root = car("WreckedCar", spec)
    # Dented and on a burst tyre: the whole body leans.
    for c in root.children:
        if c.name == "Wheel.FL":
            c.pos = (c.pos[0] + 0.1, c.pos[1] - 0.12, c.pos[2])
    root.children.insert(0, sg.box("Scorch", (2.6, 0.01, 5.2), "burnt", (0, 0.005, 0), cast_shadows=False))
    root.add(sg.box("Hood", (spec.width - 0.2, 0.1, 1.1), "burnt", (0.1, 1.12, 1.75), (-18, 8, 4)))
    root.add(sg.PrefabUse("prefabs/effects/smoke.json", "Smoke", (0, 1.3, 1.2)))
    root.add(sg.PrefabUse("prefabs/effects/fire.json", "Fire", (0.2, 1.0, 1.5)))
    return root


def jet():
    root = sg.Obj("Jet")
    root.comp(sg.box_collider((3.0, 2.0, 14.0), (0, 0, 0)),
              sg.rigid_body(mass=9000, gravity=False, kinematic=True),
              sg.path_mover([], 60, loop=False, start_on_enable=False, turn_speed=60))
    root.add(sg.part("Fuselage", "capsule", (1.6, 13.0, 1.6), "jet_grey", (0, 0, 0), (90, 0, 0)))
    root.add(sg.part("Nose", "sphere", (1.2, 1.2, 2.6), "jet_grey", (0, 0, 6.6)))
    root.add(sg.part("Canopy", "sphere", (0.9, 0.8, 3.0), "car_window", (0, 0.7, 3.8)))
    root.add(sg.box("Wing", (11.0, 0.18, 3.6), "jet_grey", (0, -0.2, -1.0)))
    root.add(sg.box("WingTip.L", (0.2, 0.6, 1.4), "siren_red", (-5.5, -0.1, -1.6), cast_shadows=False))
    root.add(sg.box("WingTip.R", (0.2, 0.6, 1.4), "petrol_green", (5.5, -0.1, -1.6), cast_shadows=False))
    root.add(sg.box("Tailplane", (4.6, 0.14, 1.6), "jet_grey", (0, 0.1, -5.6)))
    root.add(sg.box("Fin", (0.16, 2.4, 2.0), "jet_grey", (0, 1.4, -5.4), (-20, 0, 0)))
    for sx in (-0.55, 0.55):
        root.add(sg.part("Engine", "cylinder", (0.8, 1.2, 0.8), "gun_metal", (sx, -0.3, -6.4), (90, 0, 0)))
        exhaust = root.add(sg.Obj("Exhaust", (sx, -0.3, -7.1), (0, 180, 0)))
        exhaust.comp(sg.particles(60, 0.3, 6, 0.6, (1.0, 0.6, 0.25, 0.8), shape="cone", cone_angle=6))
        exhaust.comp(sg.trail(0.8, 0.5, (0.9, 0.9, 0.95, 0.4)))
    return root


def build(kind, paint=None):
    """A vehicle by its file name (sedan, traffic_car, sports_car, van, sedan_wrecked, ambulance, fire_engine,
    police_car, jet); paint repaints the cars that take a paint."""
    if kind == "sedan":
        return car("Sedan", sedan_spec(paint or "car_silver"))
    if kind == "traffic_car":
        return car("TrafficCar", sedan_spec(paint or "car_red"), moving=True, stop_trigger=True)
    if kind == "sports_car":
        return car("SportsCar", CarSpec(length=4.4, width=1.9, body_h=0.55, cabin_h=0.45, cabin_len=1.7,
                                        cabin_back=0.75, clearance=0.2, wheel_d=0.66, paint=paint or "car_yellow"),
                   moving=True, speed=22)
    if kind == "van":
        return car("Van", CarSpec(length=4.9, width=1.95, body_h=0.9, cabin_h=0.95, cabin_len=3.6, cabin_back=0.1,
                                  clearance=0.32, wheel_d=0.7, paint=paint or "car_blue", box_cabin=True),
                   moving=True, speed=8)
    return {"sedan_wrecked": wrecked, "ambulance": ambulance, "fire_engine": fire_engine, "police_car": police_car,
            "jet": jet}[kind]()


def parked(kind, paint=None):
    """A vehicle that stands still for good: its collider and its pieces only (the city bakes them)."""
    root = build(kind, paint)
    for _, o in root.walk():
        if isinstance(o, sg.Obj):
            o.components = [c for c in o.components if c["type"] in ("MeshRenderer", "BoxCollider")]
    root.children = [c for c in root.children if c.name != "StopTrigger"]
    return root


KINDS = ["sedan", "traffic_car", "sports_car", "van", "sedan_wrecked", "ambulance", "fire_engine", "police_car", "jet"]


def main():
    out = sg.Output(["prefabs/vehicles"])
    for kind in KINDS:
        out.prefab("prefabs/vehicles/%s.json" % kind, build(kind))
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
