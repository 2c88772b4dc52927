#!/usr/bin/env python3
"""Writes the 18 level records, assets/prefabs/levels/level_NN.json: each level's settings (LevelModel), its own
markers and its content: the scripted opening with its dummies, movers and cut-scene camera, the real objects that
the opening swaps in (inactive until it shows them), the trigger zones and the level's people and props.

Positions come from the district's level markers (assets/prefabs/city/markers.json, written by the city
generator), so the records stand on the district's streets. Every prop, person, vehicle and effect is a prefab use
of the content under assets/prefabs/ (the real enemies of prefabs/enemies/, with their AI and damage; the cut-scenes'
dummies of prefabs/characters/, without); a zone is an object of ours (the trigger and the zone's behaviour) with the
content's spot as its marker (child 1, its own trigger switched off).

    python3 tools/levels/gen_levels.py            # write the records
    python3 tools/levels/gen_levels.py --check    # exit 1 when a committed record differs

Stdlib only; deterministic.
"""

import json
import os
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)
import scenegen as sg  # noqa: E402  (the shared JSON layout and rounding)

ASSETS = sg.ASSETS
OUT_DIR = os.path.join(ASSETS, "prefabs", "levels")

LAYER_CLIMB = 9

# ---------------------------------------------------------------------------------------------------------------
# Markers of the district.


def load_markers():
    with open(os.path.join(ASSETS, "prefabs", "city", "markers.json")) as f:
        root = json.load(f)["objects"][0]
    out = {}

    def walk(o):
        if o["name"].startswith("Level") and "_" in o["name"]:
            rot = o.get("rotation") or [0.0, 0.0, 0.0]
            out[o["name"]] = (o["position"], rot)
        for c in o.get("children", []):
            walk(c)

    walk(root)
    return out


MARKERS = load_markers()


def mk(level, name):
    """(position, rotation) of a district marker of `level`."""
    return MARKERS["Level%02d_%s" % (level, name)]


def pos(level, name, dy=0.0):
    p = mk(level, name)[0]
    return [p[0], p[1] + dy, p[2]]


def rot(level, name):
    return list(mk(level, name)[1])


def yaw(level, name):
    return mk(level, name)[1][1]


# ---------------------------------------------------------------------------------------------------------------
# Objects.


def O(name, p=None, r=None, scale=None, active=None, tag=None, layer=None, comps=None, children=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = bool(active)
    if p is not None:
        o["position"] = sg.vec(p)
    if r is not None:
        o["rotation"] = sg.vec(r)
    if scale is not None:
        o["scale"] = sg.vec(scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def U(prefab, name, p=None, r=None, active=None, tag=None, overrides=None, scale=None):
    """A prefab use: prefab is the file under prefabs/ without the extension ("vehicles/van")."""
    o = {"prefab": "prefabs/%s.json" % prefab, "name": name}
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = bool(active)
    if p is not None:
        o["position"] = sg.vec(p)
    if r is not None:
        o["rotation"] = sg.vec(r)
    if scale is not None:
        o["scale"] = sg.vec(scale)
    if overrides:
        o["overrides"] = overrides
    return o


def merge(*dicts):
    out = {}
    for d in dicts:
        for k, v in d.items():
            out.setdefault(k, {}).update(v)
    return out


WHEELS = ("Wheel.FL", "Wheel.FR", "Wheel.RL", "Wheel.RR")
# Parked vehicles keep their wheels still.
STILL_WHEELS = {w: {"ClipPlayer": {"playAutomatically": False}} for w in WHEELS}


def drive(path, speed=None, start=True, loop=False, first=True, turn=None):
    """Overrides for a vehicle's (or a walker's) PathMover: a once-through drive along world positions."""
    m = {"path": [sg.vec(p) for p in path], "loop": loop, "startOnEnable": start, "startFromFirstPoint": first}
    if speed is not None:
        m["speed"] = speed
    if turn is not None:
        m["turnSpeed"] = turn
    return {"": {"PathMover": m}}


def mover(path, speed, start=True, first=True):
    """A PathMover of our own, for a wrapper object that carries a prefab without one (the criminals)."""
    return {"type": "PathMover", "path": [sg.vec(p) for p in path], "speed": speed, "loop": False,
            "startOnEnable": start, "startFromFirstPoint": first, "turnSpeed": 360}


def parked(prefab, name, p, r, active=None, extra=None):
    """A vehicle standing still: its mover does not start and its wheels do not spin."""
    ov = dict(STILL_WHEELS)
    if prefab in ("vehicles/van", "vehicles/sports_car", "vehicles/ambulance", "vehicles/fire_engine",
                  "vehicles/traffic_car"):
        ov[""] = {"PathMover": {"startOnEnable": False, "loop": False}}
    if extra:
        ov = merge(ov, extra)
    return U(prefab, name, p, r, active=active, overrides=ov)


def wheels_of(path):
    return ["%s/%s" % (path, w) for w in WHEELS]


def untagged(extra=None):
    """A dummy of an enemy prefab: not counted, not targeted."""
    ov = {"": {"@object": {"tag": "Untagged"}}}
    return merge(ov, extra) if extra else ov


def cam(level, name="CutSceneCam", active=None):
    return U("city/cutscene_camera", name, pos(level, "CutSceneCam"), rot(level, "CutSceneCam"), active=active)


def trigger_box(size=(4.4, 3.0, 4.4)):
    return {"type": "BoxCollider", "size": sg.vec(size), "center": sg.vec((0, size[1] / 2, 0)), "isTrigger": True}


def zone(name, p, r, behaviour, visual, active, size=(4.4, 3.0, 4.4)):
    """A trigger zone: child 0 is free, child 1 the content's spot (its own trigger off) drawing the marker."""
    return O(name, p, r, active=active, comps=[trigger_box(size), behaviour],
             children=[O("Icon"), U("effects/%s" % visual, "Marker",
                                    overrides={"": {"BoxCollider": {"enabled": False}}})])


class Level:
    """Paths and the common parts of one record."""

    def __init__(self, index):
        self.index = index
        self.name = "Level%d" % index
        self.root = "/" + self.name
        self.content = self.root + "/Content"
        self.markers = []
        self.children = []

    def at(self, *parts):
        return "/".join([self.content] + list(parts))

    def marker(self, name, p, r=None):
        self.markers.append(O(name, p, r))
        return "%s/Markers/%s" % (self.root, name)

    def pickup(self, p, r, active, name="PickUpZone"):
        """The pick-up zone: it shows the final spot."""
        path = self.at(name)
        self.children.append(zone(name, p, r, {"type": "PickUpHandler", "finalSpot": self.at("FinalSpot"),
                                               "mapPoint": path + "/Marker/MapPoint"}, "pickup_spot", active))
        return path

    def final(self, p, r=None, active=False):
        path = self.at("FinalSpot")
        self.children.append(zone("FinalSpot", p, r, {"type": "FinalSpotHandler"}, "final_spot", active,
                                  size=(5.0, 4.0, 5.0)))
        return path

    def record(self, model):
        model = dict(model)
        model["type"] = "LevelModel"
        comps = [model]
        return {"prefab": self.name, "objects": [O(self.name, active=False, comps=comps, children=[
            O("Markers", children=self.markers), O("Content", children=self.children)])]}


# ---------------------------------------------------------------------------------------------------------------
# Tuned timers. The HUD drains the bar at half the tuned rate, so a drain d empties 3/4 of it in 1.5 / d seconds:
# each campaign level's drain is 1.5 / T for T, the seconds a good first attempt runs the timer (the estimate of
# docs/levels.md times 1.5 for a first try, at least 60 s).

GOOD_RUN = {0: 45, 1: 42, 2: 53, 3: 62, 4: 45, 5: 86, 6: 22, 7: 22, 8: 110}


def drain(level):
    return sg.r4(1.5 / max(60.0, 1.5 * GOOD_RUN[level]))


def model(level, text, character, start, **kw):
    m = {"objectiveText": text, "character": character, "startPosition": start}
    if level in GOOD_RUN:
        m["timeDecreaseAmount"] = drain(level)
    m.update(kw)
    return m


# ---------------------------------------------------------------------------------------------------------------
# UI pieces of the tutorial canvas (reference 1920 x 1080).


def rect(anchor, p, size, pivot=None):
    r = {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(p),
         "sizeDelta": list(size)}
    r["pivot"] = list(pivot if pivot is not None else anchor)
    return r


def fill():
    return {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
            "anchoredPosition": [0, 0]}


def label(name, text, size=34, colour="#ffffff", bold=False, align=4):
    c = {"type": "Text", "text": text, "fontSize": size, "alignment": align, "color": colour, "wrap": True}
    if bold:
        c["bold"] = True
    return O(name, comps=[fill(), c])


def panel(name, anchor, p, size, text, active=False, colour=(0.06, 0.09, 0.12, 0.82), text_size=34, pivot=None,
          text_name="Text"):
    return O(name, active=active, comps=[rect(anchor, p, size, pivot), {"type": "Image", "color": list(colour),
                                                                      "raycastTarget": False}],
             children=[label(text_name, text, text_size)])


def keycap(key, width=44):
    return O("KeyCap", comps=[rect((1, 1), (-6, -6), (width, 36)),
                              {"type": "Image", "texture": "ui/keycap.png", "color": [0.05, 0.07, 0.09, 0.92],
                               "raycastTarget": False}],
             children=[O("Key", comps=[fill(), {"type": "Text", "text": key, "fontSize": 24, "alignment": 4,
                                                "color": "#ffd23f", "bold": True}])])


def arrow(name, anchor, p, right=True, active=False):
    icon = "ui/icons/arrow_right.png" if right else "ui/icons/arrow_left.png"
    return O(name, active=active, comps=[rect(anchor, p, (110, 110), (0.5, 0.5)),
                                         {"type": "Image", "texture": icon, "color": [1, 0.82, 0.25, 1],
                                          "preserveAspect": True, "raycastTarget": False},
                                         {"type": "ScalePulse", "playOnEnable": True, "maxScale": 1.2}])


# ---------------------------------------------------------------------------------------------------------------
# Level 0: the tutorial mission.


def level0():
    L = Level(0)
    start = L.marker("StartPoint", pos(0, "Start"), rot(0, "Start"))
    t = L.at("Tutorial")
    canvas = t + "/Canvas"
    walk = L.at("WalkPoint")
    second = L.at("SecondPosition")
    # The tutorial's walk points: the first on the street, the second in the air over the roof of the final spot.
    L.children.append(O("WalkPoint", pos(0, "WalkPoint"), rot(0, "WalkPoint"),
                        comps=[trigger_box((5, 4, 5)), {"type": "TutorialWalkPoint", "tutorialHandler": t,
                                                        "isLevelComplete": False}],
                        children=[O("Icon"), U("effects/pickup_spot", "Marker",
                                               overrides={"": {"BoxCollider": {"enabled": False}}})]))
    L.children.append(O("SecondPosition", pos(0, "Final", 7.0), active=False,
                        comps=[trigger_box((10, 8, 10)), {"type": "TutorialWalkPoint", "tutorialHandler": t,
                                                          "isLevelComplete": True}],
                        children=[O("Icon"), U("effects/drop_spot", "Marker", scale=(1.6, 1.6, 1.6),
                                               overrides={"": {"BoxCollider": {"enabled": False}}})]))
    # The level is won by landing on the roof.
    L.final(pos(0, "Final"), active=True)

    fly_rect = rect((1, 0), (-43, 463), (150, 150))
    texts = ["Use the stick (W A S D) to walk to the glowing marker.",
             "Drag on the right half of the screen (or hold the right mouse button) to look around.",
             "Press FLY (F) to take off.",
             "You are flying! Drag on the right to turn, like on the ground.",
             "Steer with the stick (W A S D) while you fly.",
             "Fly to the marked point above the roof.",
             "Press FLY (F) again to land on the roof."]
    hints = ["This is your stick: walk and steer with it (W A S D).",
             "Drag on the right half of the screen to look around.",
             "FLY takes off and lands (F). The blue bar is your flight time.",
             "PUNCH (Z) and KICK (C) hit what is in front of you.",
             "These buttons change your form: animal, robot and bike (N, B).",
             "Pause (Esc) whenever you need to."]
    # Where the hint panel's hands point: the stick, the pad, fly, punch, the form buttons, pause.
    hands = [((0, 0), (420, 180), False), ((1, 0.5), (-700, 0), True), ((1, 0), (-270, 540), True),
             ((1, 0), (-620, 110), True), ((1, 1), (-420, -370), True), ((0, 1), (230, -100), False)]
    tutorial = O("Tutorial", comps=[{
        "type": "TutorialHandler", "tutorialTexts": texts, "joyStickButton": canvas + "/StickHint",
        "FlyButton": canvas + "/FlyButton",
        "touchDetails": [canvas + "/PadHint", canvas + "/MouseHint"],
        "tutorialTextField": canvas + "/Heading/Text", "tutorialHeading": canvas + "/Heading",
        "StartPosition": start, "blackImage": canvas + "/Black", "temp": [0, 0, 0, 1], "fadeDelay": 0.05,
        "fadeAmount": 0.1, "pointerToFly": canvas + "/PointerToFly", "playerPoint": walk,
        "mapData": second + "/Marker/MapPoint", "secondPosition": second}], children=[
        O("Canvas", comps=[{"type": "Canvas", "scaleMode": 1, "referenceResolution": [1920, 1080],
                            "matchWidthOrHeight": 1, "sortOrder": 11}], children=[
            O("Black", active=False, comps=[fill(), {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False}]),
            panel("Heading", (0.5, 1), (0, -170), (1200, 130), texts[0], text_size=38),
            panel("PadHint", (0.75, 0.5), (0, 60), (620, 150), "DRAG HERE TO LOOK", colour=(0.1, 0.4, 0.7, 0.55),
                  pivot=(0.5, 0.5)),
            panel("MouseHint", (0.75, 0.5), (0, -120), (620, 90), "mouse: hold the right button and move",
                  colour=(0.06, 0.09, 0.12, 0.7), text_size=28, pivot=(0.5, 0.5)),
            arrow("PointerToFly", (1, 0), (-270, 540)),
            panel("StickHint", (0, 0), (120, 330), (520, 110), "STEER WITH THE STICK", colour=(0.1, 0.4, 0.7, 0.55),
                  pivot=(0, 0)),
            # Over the HUD's fly button, so while it is shown it takes the presses (and the F key) for both.
            O("FlyButton", active=False, comps=[fly_rect, {"type": "Image", "color": [0.23, 0.63, 1, 0.95],
                                                           "texture": "ui/button_round.png"},
                                                {"type": "Button", "key": "F", "onClick": [
                                                    {"target": t, "component": "TutorialHandler",
                                                     "method": "FlyButtonClicked"}]},
                                                {"type": "ScalePulse", "playOnEnable": True}],
              children=[O("Icon", comps=[{"type": "UiRect", "anchorMin": [0.2, 0.3], "anchorMax": [0.8, 0.9],
                                          "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},
                                         {"type": "Image", "texture": "ui/icons/fly.png", "preserveAspect": True,
                                          "raycastTarget": False}]),
                        O("Label", comps=[{"type": "UiRect", "anchorMin": [0, 0.04], "anchorMax": [1, 0.3],
                                           "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},
                                          {"type": "Text", "text": "FLY", "fontSize": 24, "alignment": 4,
                                           "color": "#ffffff", "bold": True}]),
                        keycap("F")]),
            # The hint panel: shown once per install, paged with NEXT. It spans the screen so its hands can point
            # anywhere; hiding it hides the hand shown last.
            O("HintPanel", comps=[fill(), {"type": "Tutorial", "pointing_hand": [canvas + "/HintPanel/Hand%d" % i
                                                                                 for i in range(6)],
                                           "Tutorial_Texts": hints, "Textfield": canvas + "/HintPanel/Box/Text"}],
              # Under the heading, clear of the objective dialog's buttons.
              children=[O("Box", comps=[rect((0.5, 1), (0, -320), (1000, 220), (0.5, 1)),
                                        {"type": "Image", "color": [0.11, 0.15, 0.2, 0.94]}],
                          children=[O("Text", comps=[rect((0, 0.5), (40, 0), (700, 180), (0, 0.5)),
                                                     {"type": "Text", "text": hints[0], "fontSize": 34,
                                                      "alignment": 3, "color": "#ffffff", "wrap": True}]),
                                    O("Next", comps=[rect((1, 0.5), (-40, 0), (200, 110), (1, 0.5)),
                                                     {"type": "Image", "color": [0.23, 0.7, 0.45, 1]},
                                                     {"type": "Button", "key": "Y", "onClick": [
                                                         {"target": canvas + "/HintPanel", "component": "Tutorial",
                                                          "method": "Next"}]}],
                                      children=[label("Label", "NEXT", 30, bold=True), keycap("Y")])])]
              + [arrow("Hand%d" % i, a, p, right) for i, (a, p, right) in enumerate(hands)])])])
    L.children.insert(0, tutorial)
    return L.record(model(0, "Training: walk to the glowing marker, look around, then fly to the marked point and "
                             "land on the roof.", 1, start))


# ---------------------------------------------------------------------------------------------------------------
# Level 1: the car accident at the central crossing.


def level1():
    L = Level(1)
    start = L.marker("StartPoint", pos(1, "Start"), rot(1, "Start"))
    pick = L.marker("PickPoint", pos(1, "Pickup"), rot(1, "Pickup"))
    a = L.at("Accident")
    # The fast car sets off with the scene and reaches the crossing at about 3.2 s; the slow car pulls out at 2 s
    # and meets it there. The crash sounds at 2 + 1.7 - 0.5 s, the impact flash follows 0.5 s later.
    fast_path = [pos(1, "FastCar0"), pos(1, "FastCar1"), pos(1, "FastCar2")]
    slow_path = [pos(1, "SlowCar1"), pos(1, "SlowCar2")]
    L.children.append(O("Accident", comps=[{
        "type": "AccidentHandler", "fastCar": a + "/FastCar", "slowCar": a + "/SlowCar",
        "hitParticle": a + "/HitParticle", "dyingPerson": L.at("DyingPerson"), "damagedCar": L.at("DamagedCar"),
        "cutSceneCam": a + "/CutSceneCam", "dummySpot": L.at("PickUpZone"), "timeDelay": 2.0, "timeOfHit": 1.7}],
        children=[cam(1),
                  U("vehicles/sports_car", "FastCar", fast_path[0], (0, 90, 0), overrides=drive(fast_path, 22)),
                  U("vehicles/van", "SlowCar", slow_path[0], (0, 0, 0), overrides=drive(slow_path, 8, start=False)),
                  O("HitParticle", pos(1, "Crash", 0.8), active=False,
                    children=[U("effects/hit_sparks", "Sparks"), U("effects/smoke", "Smoke")])]))
    L.children.append(parked("vehicles/sedan_wrecked", "DamagedCar", pos(1, "DamagedCar"), rot(1, "DamagedCar"),
                             active=False))
    L.children.append(U("people/dying_person", "DyingPerson", pos(1, "Person"), rot(1, "Person"), active=False))
    L.final(pos(1, "Final"), rot(1, "Final"))
    L.pickup(pos(1, "Pickup"), rot(1, "Pickup"), active=False)
    return L.record(model(1, "A car crash at the crossing! Carry the dying man to the hospital before time runs out.",
                          0, start, isRescueLevel=True, pickingPosition=pick))


# ---------------------------------------------------------------------------------------------------------------
# Level 2: the ambulance breaks down.


def level2():
    L = Level(2)
    start = L.marker("StartPoint", pos(2, "Start"), rot(2, "Start"))
    pick = L.marker("PickPoint", pos(2, "Pickup"), rot(2, "Pickup"))
    a = L.at("Ambulance")
    stop = pos(2, "AmbulanceStop")
    # It drives 9 m/s from the start of the scene, stalls twice (0.2 s each) at 5 s and stops at 5.8 s: set off
    # 48.6 m short of the stop and it comes to rest there.
    begin = [stop[0], stop[1], stop[2] - 9 * 5.4]
    L.children.append(O("Ambulance", comps=[{
        "type": "AmbulanceHandler", "patient": L.at("Patient"), "ambulanceDriver": L.at("Driver"),
        "cutSceneCam": a + "/CutSceneCam", "pickingSpot": L.at("PickUpZone"), "ambulance": a + "/MovingAmbulance",
        "dummyAmbulance": L.at("ParkedAmbulance")}],
        children=[cam(2), U("vehicles/ambulance", "MovingAmbulance", begin, (0, 0, 0),
                            overrides=drive([begin, [stop[0], stop[1], stop[2] + 40]], 9))]))
    L.children.append(parked("vehicles/ambulance", "ParkedAmbulance", stop, (0, 0, 0), active=False))
    L.children.append(U("people/patient", "Patient", pos(2, "Patient"), rot(2, "Patient"), active=False))
    L.children.append(U("people/ambulance_driver", "Driver", pos(2, "Driver"), rot(2, "Driver"), active=False))
    L.final(pos(2, "Final"), rot(2, "Final"))
    L.pickup(pos(2, "Pickup"), rot(2, "Pickup"), active=False)
    return L.record(model(2, "The ambulance broke down. Carry the patient to the hospital bay.", 1, start,
                          isRescueLevel=True, pickingPosition=pick))


# ---------------------------------------------------------------------------------------------------------------
# Robot battles (levels 3 and 17).


def battle(L, level, spawns, minimum, maximum, waves=None):
    """The battle script: the cut-scene shows robots landing, then the real ones come at random spawn points."""
    spawn_paths = []
    sp = []
    for i, n in enumerate(spawns):
        sp.append(O("Spawn%d" % i, pos(level, n), rot(level, n)))
        spawn_paths.append("%s/Markers/SpawnPoints/Spawn%d" % (L.root, i))
    L.markers.append(O("SpawnPoints", children=sp))
    b = L.at("Battle")
    landing = []
    for i, n in enumerate(spawns[:3]):
        landing.append(U("characters/enemy_robot", "Robot%d" % i, pos(level, n), rot(level, n),
                         overrides=untagged()))
        landing.append(U("effects/dust", "Dust%d" % i, pos(level, n), active=True))
    comp = {"type": "RobotBattleHandler", "enemyPrefab": L.at("EnemyTemplate"), "spawnPositions": spawn_paths,
            "minimumEnemiesToSpawn": minimum, "maximumEnemiesToSpawn": maximum,
            "lastSpawnPosition": [0] * (maximum - 1), "newPositions": [0] * (maximum - 1), "lastEnemiesCount": 1,
            "cutScene": b + "/CutScene", "group2ActiveTime": 2.0, "cutSceneLength": 3.0,
            "group2Objects": [b + "/CutScene/Landing"]}
    comps = [comp]
    if waves:
        # A new wave every `waves` seconds: the clip's only job is its event.
        comps.append({"type": "ClipPlayer", "clips": [{"name": "waves", "length": float(waves), "loop": True,
                                                       "events": [{"time": 1.0, "call": "ManageEnemies"}]}]})
    L.children.append(O("Battle", comps=comps, children=[
        O("CutScene", children=[cam(level), O("Landing", active=False, children=landing)])]))
    L.children.append(U("enemies/enemy_robot", "EnemyTemplate", pos(level, "Start", -60.0), active=False))


def level3():
    L = Level(3)
    start = L.marker("StartPoint", pos(3, "Start"), rot(3, "Start"))
    battle(L, 3, ["Spawn%d" % i for i in range(1, 8)], 3, 6)
    return L.record(model(3, "Enemy robots landed in the square. Destroy every one of them.", 1, start,
                          isShootingLevel=True))


def level17():
    L = Level(17)
    start = L.marker("StartPoint", pos(17, "Start"), rot(17, "Start"))
    battle(L, 17, ["Spawn%d" % i for i in range(1, 9)], 3, 6, waves=60)
    return L.record(model(17, "Battle arena: robots keep coming. Every wave you clear repairs you.", 1, start,
                          isShootingLevel=True))


# ---------------------------------------------------------------------------------------------------------------
# Person hit by a car (levels 4 and 16).


def person_hit(L, level, car_yaw, people, parked_at):
    """The walker crosses from Walk0 by Walk1 (where the car hits) towards Walk2; the car drives 6 m/s along its
    lane and reaches the Car marker at the moment of the hit."""
    h = L.at("PersonHit")
    w0, w1, w2 = pos(level, "Walk0"), pos(level, "Walk1"), pos(level, "Walk2")
    walking_delay = 1.0
    hit_delay = round(((w1[0] - w0[0]) ** 2 + (w1[2] - w0[2]) ** 2) ** 0.5 / 1.3, 2)
    car_to = pos(level, "Car")
    back = 6.0 * (walking_delay + hit_delay)
    heading = {90: (-1, 0), 180: (0, 1)}[car_yaw]
    car_from = [car_to[0] + heading[0] * back, car_to[1], car_to[2] + heading[1] * back]
    L.children.append(O("PersonHit", comps=[{
        "type": "PersonHitHandler", "walkingPerson": h + "/Walker", "pickingSpot": L.at("PickUpZone"),
        "cutSceneCam": h + "/CutSceneCam", "wheelAnims": wheels_of(h + "/HitCar"), "hitDelay": hit_delay,
        "walkingDelay": walking_delay, "realInjuredPerson": L.at("Injured"), "trafficCar": L.at("ParkedCar")}],
        children=[cam(level),
                  U("people/walking_person", "Walker", w0, (0, yaw(level, "Walk0"), 0),
                    overrides=drive([w1, w2], 1.3, start=False, first=False)),
                  U("vehicles/van", "HitCar", car_from, (0, car_yaw, 0), overrides=drive([car_from, car_to], 6.0))]))
    L.children.append(parked("vehicles/sedan", "ParkedCar", parked_at[0], parked_at[1]))
    L.children.append(O("Injured", active=False, children=[
        U("people/injured_person", n, pos(level, m), rot(level, m)) for n, m in people]))


def level4():
    L = Level(4)
    start = L.marker("StartPoint", pos(4, "Start"), rot(4, "Start"))
    pick = L.marker("PickPoint", pos(4, "Pickup"), rot(4, "Pickup"))
    # The parked car stands at the kerb between the camera and the crossing: hidden while the scene plays.
    person_hit(L, 4, 90, [("InjuredWoman", "Person")], ([-55.0, 0.03, -84.75], [0, 270, 0]))
    L.final(pos(4, "Final"), rot(4, "Final"))
    L.pickup(pos(4, "Pickup"), rot(4, "Pickup"), active=False)
    return L.record(model(4, "A woman was hit by a car. Carry her to the hospital.", 0, start, isRescueLevel=True,
                          pickingPosition=pick))


def level16():
    L = Level(16)
    start = L.marker("StartPoint", pos(16, "Start"), rot(16, "Start"))
    pick = L.marker("PickPoint", pos(16, "Pickup"), rot(16, "Pickup"))
    person_hit(L, 16, 180, [("LyingPerson1", "Person1"), ("LyingPerson2", "Person2")],
               ([-91.75, 0.03, 106.0], [0, 0, 0]))
    L.final(pos(16, "Final"), rot(16, "Final"))
    L.pickup(pos(16, "Pickup"), rot(16, "Pickup"), active=False)
    return L.record(model(16, "A car ran into two people. Carry one of them to the hospital.", 1, start,
                          isRescueLevel=True, pickingPosition=pick))


# ---------------------------------------------------------------------------------------------------------------
# Level 5: ride the bike to the construction site, transform, take down six criminals.


def level5():
    L = Level(5)
    start = L.marker("StartPoint", pos(5, "Start"), rot(5, "Start"))
    crims = []
    for i in range(1, 7):
        prefab = "enemies/criminal_rifle" if i % 2 == 0 else "enemies/criminal"
        crims.append(U(prefab, "Criminal%d" % i, pos(5, "Spawn%d" % i), (0, 180 + 30 * i, 0)))
    L.children.append(O("Criminals", children=crims))
    # On the way in: the criminals' van is frozen where it stands and the transform button starts to pulse.
    van_at = pos(5, "Spawn7")
    L.children.append(parked("vehicles/van", "GetawayVan", van_at, (0, 90, 0)))
    gate = pos(5, "Spawn8")
    L.children.append(O("TransformPrompt", [gate[0], gate[1], gate[2] - 25.0],
                        comps=[trigger_box((14, 4, 14)), {"type": "Tutorial_Show_Enabler",
                                                          "car": L.at("GetawayVan")}]))
    return L.record(model(5, "Ride to the construction site, transform and take down the six criminals.", 2, start,
                          isShootingLevel=True, criminalCount=6))


# ---------------------------------------------------------------------------------------------------------------
# Level 6: the roof-top fire.


def level6():
    L = Level(6)
    start = L.marker("StartPoint", pos(6, "Start"), rot(6, "Start"))
    pick = L.marker("PickPoint", pos(6, "Pickup"), rot(6, "Pickup"))
    f = L.at("RoofTopFire")
    amb, eng = pos(6, "Ambulance"), pos(6, "FireEngine")
    # Both arrive northwards up the avenue in 4.5 s and stand where the real ones will be.
    amb_from = [amb[0], amb[1], amb[2] + 9 * 4.5]
    eng_from = [eng[0], eng[1], eng[2] + 9 * 4.5]
    L.children.append(O("RoofTopFire", comps=[{
        "type": "RoofTopFireHandler", "pickingPoint": L.at("PickUpZone"), "cutSceneCam": f + "/CutSceneCam",
        "dummyAmbulance": f + "/ArrivingAmbulance", "dummyFireCar": f + "/ArrivingFireEngine",
        "realAmbulance": L.at("Ambulance"), "realFireCar": L.at("FireEngine"), "characters": L.at("Crew"),
        "delay": 5.0}],
        children=[cam(6),
                  U("vehicles/ambulance", "ArrivingAmbulance", amb_from, rot(6, "Ambulance"),
                    overrides=drive([amb_from, amb], 9)),
                  U("vehicles/fire_engine", "ArrivingFireEngine", eng_from, rot(6, "FireEngine"),
                    overrides=drive([eng_from, eng], 9))]))
    L.children.append(parked("vehicles/ambulance", "Ambulance", amb, rot(6, "Ambulance"), active=False))
    L.children.append(parked("vehicles/fire_engine", "FireEngine", eng, rot(6, "FireEngine"), active=False))
    L.children.append(O("Crew", active=False, children=[
        U("people/standing_person", "Firefighter1", [eng[0] + 3.2, eng[1], eng[2] + 2], (0, 270, 0)),
        U("people/standing_person", "Firefighter2", [eng[0] + 3.0, eng[1], eng[2] - 3], (0, 300, 0)),
        U("people/ambulance_driver", "Paramedic", [amb[0] + 3.0, amb[1], amb[2]], (0, 270, 0))]))
    fire = pos(6, "Fire")
    L.children.append(O("Fire", children=[U("effects/fire_large", "Flames", fire),
                                          U("effects/smoke", "Smoke", [fire[0], fire[1] + 2, fire[2]])]))
    L.children.append(U("people/injured_person", "TrappedMan", pos(6, "Person"), rot(6, "Person")))
    L.children.append(fire_escape())
    L.final(pos(6, "Final"), rot(6, "Final"))
    L.pickup(pos(6, "Pickup"), rot(6, "Pickup"), active=False)
    return L.record(model(6, "Fire on a roof! Get up there, pick up the trapped man and bring him down to the "
                             "ambulance.", 1, start, isRescueLevel=True, pickingPosition=pick))


def fire_escape():
    """A ladder up the east face of the burning building (x 79, roof at 18 m), so the roof is reached on foot too.
    The climbable volumes look into the wall, as the city's ladders do."""
    top = 18.25
    x, z = 79.0 + 0.25, 52.0
    rungs = []
    y = 0.4
    while y < top - 0.2:
        rungs.append(O("Rung", [0, y, 0], scale=(0.8, 0.05, 0.05),
                       comps=[{"type": "MeshRenderer", "mesh": "builtin:box", "material": "materials/metal.json",
                               "castShadows": False}]))
        y = round(y + 0.9, 4)
    rail = lambda n, dx: O(n, [dx, top / 2, 0], scale=(0.08, top, 0.08),  # noqa: E731
                           comps=[{"type": "MeshRenderer", "mesh": "builtin:box",
                                   "material": "materials/metal.json"}])
    return O("FireEscape", [x, 0, z], (0, 270, 0), children=[
        rail("Rail.L", -0.4), rail("Rail.R", 0.4), O("Rungs", children=rungs),
        O("climbObject", [0, (2.6 + top - 1.0) / 2, 0.05], scale=(0.9, top - 1.0 - 2.6, 0.3), layer=LAYER_CLIMB,
          comps=[{"type": "BoxCollider", "size": [1, 1, 1]}]),
        O("climbObjectTop", [0, top - 0.45, 0.1], scale=(1.2, 0.9, 0.4), layer=LAYER_CLIMB,
          comps=[{"type": "BoxCollider", "size": [1, 1, 1]}])])


# ---------------------------------------------------------------------------------------------------------------
# Level 7: the petrol-pump blast.


def level7():
    L = Level(7)
    start = L.marker("StartPoint", pos(7, "Start"), rot(7, "Start"))
    pick = L.marker("PickPoint", pos(7, "Pickup"), rot(7, "Pickup"))
    b = L.at("PetrolPump")
    L.children.append(O("PetrolPump", comps=[{
        "type": "petrolPumpBlastHandler", "explosionParticles": b + "/Explosion", "repairedCar": L.at("Car"),
        "damagedCar": L.at("BurntCar"), "pickingSpot": L.at("PickUpZone"), "cutSceneCam": b + "/CutSceneCam"}],
        children=[cam(7), O("Explosion", pos(7, "Explosion"), active=False, children=[
            U("effects/explosion", "Blast"), U("effects/fire", "PumpFire", [0, -0.8, 0])])]))
    L.children.append(parked("vehicles/sedan", "Car", pos(7, "RepairedCar"), rot(7, "RepairedCar")))
    L.children.append(parked("vehicles/sedan_wrecked", "BurntCar", pos(7, "DamagedCar"), rot(7, "DamagedCar"),
                             active=False))
    L.children.append(U("people/injured_person", "InjuredDriver", pos(7, "Person"), rot(7, "Person")))
    L.children.append(parked("vehicles/ambulance", "Ambulance", pos(7, "Ambulance"), rot(7, "Ambulance")))
    L.final(pos(7, "Final"), rot(7, "Final"))
    L.pickup(pos(7, "Pickup"), rot(7, "Pickup"), active=False)
    return L.record(model(7, "A petrol pump exploded. Carry the injured driver to the ambulance.", 1, start,
                          isRescueLevel=True, pickingPosition=pick))


# ---------------------------------------------------------------------------------------------------------------
# Police-station raids (levels 8, 12 and 13).


def raid(L, level, spawns, officers, dual, raid_length=6.0):
    r = L.at("Raid")
    crims = []
    for i, n in enumerate(spawns):
        prefab = "enemies/criminal_rifle" if i % 3 == 1 else "enemies/criminal"
        crims.append(U(prefab, "Raider%d" % (i + 1), pos(level, n), rot(level, n)))
    L.children.append(O("Raiders", children=crims))
    # Three raiders storm in along the street in the cut-scene.
    runners = []
    lane = [84.0, 0.03]
    for i in range(3):
        a = [lane[0] + 2.0 * i, lane[1], 14.0 + 1.5 * i]
        b_ = [95.0 + 1.5 * i, 0.03, 36.0 + 3.0 * i]
        c = [110.0, 0.15, 40.0 + 3.0 * i]
        runners.append(O("Runner%d" % i, a, (0, 30, 0), comps=[mover([a, b_, c], 5.5)], children=[
            U("characters/criminal", "Criminal", overrides=untagged({"": {"ClipPlayer": {"playAutomatically": True,
                                                                                         "defaultClip": "run"}}}))]))
    dummy_officers = [U("people/officer", "Officer%d" % (i + 1), pos(level, n), rot(level, n))
                      for i, n in enumerate(officers)]
    comp = {"type": "HiestHandler", "cutSceneCam": r + "/CutSceneCam", "dummyCriminals": r + "/Runners",
            "realCriminals": L.at("Raiders"), "isDualLevel": dual, "dummyOfficers": L.at("Officers")}
    events = [{"time": 1.0, "call": "PoliceStationHandling"}]
    if dual:
        comp.update({"realOfficers": L.at("OfficerDown"), "pickingPosition": L.at("PickUpZone"),
                     "OfficerToDie": L.at("Officers/Officer1")})
        events.append({"time": 1.0, "call": "ShowPickingPosition"})
    # The raid's own clip ends the cut-scene: its events make the scene's calls.
    clip = {"type": "ClipPlayer", "wrapMode": 1, "clips": [{"name": "raid", "length": raid_length, "loop": False,
                                                            "events": events}]}
    L.children.append(O("Raid", comps=[comp, clip], children=[cam(level), O("Runners", children=runners)]))
    L.children.append(O("Officers", children=dummy_officers))


def level8():
    L = Level(8)
    start = L.marker("StartPoint", pos(8, "Start"), rot(8, "Start"))
    raid(L, 8, ["Spawn%d" % i for i in range(1, 11)], ["Officer%d" % i for i in range(1, 5)], False)
    return L.record(model(8, "Raiders attack the police station. Stop all ten of them.", 1, start,
                          isShootingLevel=True, criminalCount=10))


def raid_dual(level, text, count):
    L = Level(level)
    start = L.marker("StartPoint", pos(level, "Start"), rot(level, "Start"))
    pick = L.marker("PickPoint", pos(level, "Pickup"), rot(level, "Pickup"))
    raid(L, level, ["Spawn%d" % i for i in range(1, 9)], ["Officer%d" % i for i in range(1, 4)], True)
    L.children.append(U("people/officer_down", "OfficerDown", pos(level, "Person"), rot(level, "Person"),
                        active=False))
    L.children.append(parked("vehicles/ambulance", "Ambulance", pos(level, "Ambulance"), rot(level, "Ambulance")))
    L.final(pos(level, "Final"), rot(level, "Final"))
    L.pickup(pos(level, "Pickup"), rot(level, "Pickup"), active=False)
    return L.record(model(level, text, 1, start, isDualLevel=True, criminalCount=count, pickingPosition=pick))


def level12():
    return raid_dual(12, "The police station is under attack. Beat the raiders, then rescue the officer.", 8)


def level13():
    return raid_dual(13, "Raiders hold the police station. Fight your way in and carry the wounded officer out.", 8)


# ---------------------------------------------------------------------------------------------------------------
# Level 9: a rescue in the park, no opening.


def level9():
    L = Level(9)
    start = L.marker("StartPoint", pos(9, "Start"), rot(9, "Start"))
    pick = L.marker("PickPoint", pos(9, "Pickup"), rot(9, "Pickup"))
    L.children.append(U("people/injured_person", "InjuredJogger", pos(9, "Person"), rot(9, "Person")))
    L.final(pos(9, "Final"), rot(9, "Final"))
    L.pickup(pos(9, "Pickup"), rot(9, "Pickup"), active=True)
    return L.record(model(9, "Someone collapsed in the park. Carry the person to the hospital.", 0, start,
                          isRescueLevel=True, pickingPosition=pick))


# ---------------------------------------------------------------------------------------------------------------
# Level 10: free roam with a meteor zone over the plaza.


def level10():
    L = Level(10)
    start = L.marker("StartPoint", pos(10, "Start"), rot(10, "Start"))
    sky = L.marker("MeteorSky", pos(10, "MeteorSpawn"))
    L.children.append(U("effects/meteor_shower", "MeteorShower", pos(10, "MeteorSpawn"), active=False))
    L.children.append(O("MeteorZone", pos(10, "MeteorZone"),
                        comps=[trigger_box((50, 30, 50)), {"type": "spwanMeteor", "meteor": L.at("MeteorShower"),
                                                           "spawnPoint": sky}],
                        children=[O("Icon"), O("Marker")]))
    return L.record(model(10, "Free roam: the city is yours. Watch out for meteors over the plaza.", 1, start))


# ---------------------------------------------------------------------------------------------------------------
# Trios (levels 11, 14 and 15): criminals shoot, two run; the first victim, a fade, the second victim to carry.


def trios(level, text, character, run_speed=6.0):
    L = Level(level)
    start = L.marker("StartPoint", pos(level, "Start"), rot(level, "Start"))
    pick = L.marker("PickPoint", pos(level, "Pickup2"), rot(level, "Pickup2"))
    t = L.at("Trios")
    run = [pos(level, "Run0"), pos(level, "Run1"), pos(level, "Run2")]
    dummies = []
    for i in range(1, 4):
        p = pos(level, "Criminal%d" % i)
        ov = untagged({"": {"ClipPlayer": {"playAutomatically": False}}})
        # The first two run off: each stands in a carrier of its own with the mover the script starts.
        comps = [mover([[q[0] + (i - 1) * 1.5, q[1], q[2]] for q in run], run_speed, start=False, first=False)] \
            if i <= 2 else None
        dummies.append(O("Criminal%d" % i, p, rot(level, "Criminal%d" % i), comps=comps, children=[
            U("characters/criminal" if i != 2 else "characters/criminal_rifle", "Criminal", overrides=ov)]))
    civilians = [U("people/standing_person", "Civilian%d" % i, pos(level, "Civilian%d" % i),
                   (0, yaw(level, "Criminal%d" % i) + 180, 0)) for i in (1, 2)]
    spawns = ["Spawn%d" % i for i in (1, 2, 3)] if ("Level%02d_Spawn1" % level) in MARKERS else None
    real = []
    for i in range(1, 4):
        where = pos(level, spawns[i - 1]) if spawns else pos(level, "Run2")
        where = [where[0] + (0 if spawns else 2.0 * i), where[1], where[2]]
        real.append(U("enemies/criminal", "Criminal%d" % i, where, (0, 180, 0)))
    L.children.append(O("Trios", comps=[{
        "type": "TriosLevelHandler", "cutSceneCam": t + "/CutSceneCam", "dummyCriminals": t + "/DummyCriminals",
        "dummyCivilians": t + "/DummyCivilians", "pickingPosition1": L.at("FirstVictimSpot"),
        "realCivilian": L.at("Victim1"), "realCriminals": L.at("Criminals"), "pickingPosition2": L.at("PickUpZone"),
        "realCivilian2": L.at("Victim2"), "delayTime": 6.0, "fadeAmount": 0.1, "fadeDelay": 0.05,
        "blackImage": t + "/Canvas/Black", "temp": [0, 0, 0, 1]}],
        children=[cam(level, active=False), O("DummyCriminals", active=False, children=dummies),
                  O("DummyCivilians", children=civilians),
                  O("Canvas", comps=[{"type": "Canvas", "scaleMode": 1, "referenceResolution": [1920, 1080],
                                      "matchWidthOrHeight": 1, "sortOrder": 11}],
                    children=[O("Black", active=False, comps=[fill(), {"type": "Image", "color": [0, 0, 0, 0],
                                                                       "raycastTarget": False}])])]))
    L.children.append(O("Criminals", active=False, children=real))
    L.children.append(U("people/injured_person", "Victim1", pos(level, "Person1"), rot(level, "Person1"),
                        active=False))
    L.children.append(U("people/injured_person", "Victim2", pos(level, "Person2"), rot(level, "Person2"),
                        active=False))
    # The first victim: reaching it fades the screen, and meanwhile the second victim and its pick-up point come.
    first = L.at("FirstVictimSpot")
    L.children.append(zone("FirstVictimSpot", pos(level, "Pickup1"), rot(level, "Pickup1"), {
        "type": "ScriptedSpot", "mapPoint": first + "/Marker/MapPoint",
        "onReached": [{"target": t, "component": "TriosLevelHandler", "method": "ShowCriminals"},
                      {"target": t, "component": "TriosLevelHandler", "method": "ShowPickingPosition"}]},
        "drop_spot", False))
    L.final(pos(level, "Final"), rot(level, "Final"))
    L.pickup(pos(level, "Pickup2"), rot(level, "Pickup2"), active=False)
    return L.record(model(level, text, character, start, isRescueLevel=True, pickingPosition=pick))


def level11():
    return trios(11, "Criminals shot at civilians. Check on the first victim, then bring the second one to safety.",
                 1)


def level14():
    return trios(14, "A shooting in the south-east. Reach the wounded and carry one of them to the hospital.", 1)


def level15():
    return trios(15, "A shooting by the park. Reach the wounded and carry one of them to the hospital.", 0)


LEVELS = [level0, level1, level2, level3, level4, level5, level6, level7, level8, level9, level10, level11, level12,
          level13, level14, level15, level16, level17]


def main():
    check = "--check" in sys.argv
    differ = []
    for i, fn in enumerate(LEVELS):
        text = sg._fmt(fn(), 0) + "\n"
        path = os.path.join(OUT_DIR, "level_%02d.json" % i)
        if check:
            with open(path) as f:
                if f.read() != text:
                    differ.append(path)
        else:
            with open(path, "w") as f:
                f.write(text)
    if differ:
        print("differs from the generator: " + ", ".join(differ), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
