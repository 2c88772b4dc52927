"""The hero's animation graphs: on foot (plain and carrying), climbing, swimming, flying (plain and carrying), for
both on-foot forms. Every graph declares the whole parameter set the controller writes, so no write is ever
reported as unknown, and has the same first three layers: 0 the body ("Base", "Climb", "Swim", "Fly"), 1 the
feet-placement IK layer ("Feet"), 2 the aim-look IK layer ("Aim"). Layer 3, where there is one, poses the arms over
the body: the weapon held, or the person carried.

How the controller's parameters drive the on-foot graph (state full names and tags are the controller's):

- Locomotion: "MoveTree.Move" (tag "MoveTree", the default run), "WalkTree.TreeW" ("Walking"),
  "SprintTree.TreeS" ("Sprinting"), "SneakTree.TreeSn" ("Sneaking"), "Balance.Beam" ("Balancing"); each a 2D blend
  on AxisX/AxisY with forward root motion.
- "Jump" -> "Jump.Up" (tag "Jump") -> "Jump.Air" (tag "Jump") -> "Fall.Loop" (tag "Fall"); walking off an edge:
  "!Grounded" and "CanLand" (0.2 s in the air) -> "Fall.Start" -> "Fall.Loop". "Grounded" and "CanLand" land in
  "Jump.Land" / "Jump.LandHard" (tag "Land", event HandleLandingEffect). "Fall.Loop" is 2 s long (FALL_LENGTH), so normalised
  time 0.4 comes 0.67 s into it: about 1.4 s of falling after leaving an edge, 1.6 s after a jump.
- "Jump" with "WallHigh" / "WallLow" (the combat step's obstacle check) -> "LedgeJump.Climb" / "LedgeJump.Vault",
  "LedgeJump.Vault2" (tag "LedgeJump"; "RandomM" 1 picks the second vault).
- "WallRunL" / "WallRunR" / "WallRunUp" from any airborne state -> "WallRun.RunL/RunR/RunUp" (tag "WallRun"); "Jump"
  there -> a jump off the wall (tag "Jump"); the run ends when its parameter drops or on the ground.
- "Attack1" -> "PunchCombo.Punch1" -> (still "Attack1") "PunchCombo.Punch2" -> (again) "Punch1"; "Attack2" -> the
  kick chain. With "Sword": "SwordCombo_L.slash1" -> "slash2" -> "slash2.5" on "Attack1", "SwordCombo_R.slash3" ->
  "slash4" -> "slash5" on "Attack2". With "Rifle" / "Pistol" / "Bow": "Attack1" -> "Shoot.*" (tag "Shoot").
- "Evade_F/B/L/R" -> "Evade.Forward" (tag "Evade") then "Evade.ForwardRoll" (tag "Evade_F": no aim look in the
  roll), "Evade.Back", "Evade.Left", "Evade.Right" (tag "Evade"), with root motion.
- "Dance" with "RandomM" 1, 2, 3 -> "Dance.Dance1/2/3" (tag "Dance"); the stick or two loops end it.
- "Pull" / "Push" / "Throw" -> "Action.Pull/Push/Throw" (tag "Action").
- "StandUp" -> "StandUp.Lying" (tag "StandUp", where the controller sets "RandomM" 3) -> "StandUp.GetUp3"; any other
  "RandomM" there -> "StandUp.KipUp".
- "PickUp" (plain graph) -> "Action.PickUp" (tag "PickUp"): events SwitchPersonInHand (hands close), HasPickedUp,
  then pickupAnimHandler (which swaps to the carrying graph).
"""

PARAMS = [
    ("AxisX", "float"), ("AxisY", "float"), ("Grounded", "bool", True), ("Jump", "bool"), ("CanLand", "bool", True),
    ("Walking", "bool"), ("Sprinting", "bool"), ("Sneaking", "bool"), ("Balancing", "bool"), ("Dance", "bool"),
    ("RandomM", "int"), ("Pull", "bool"), ("Push", "bool"), ("Throw", "bool"), ("StandUp", "bool"),
    ("Evade_F", "bool"), ("Evade_B", "bool"), ("Evade_L", "bool"), ("Evade_R", "bool"), ("WallRunL", "bool"),
    ("WallRunR", "bool"), ("WallRunUp", "bool"), ("WallLow", "bool"), ("WallHigh", "bool"), ("Attack1", "bool"),
    ("Attack2", "bool"), ("Sword", "bool"), ("Bow", "bool"), ("Rifle", "bool"), ("Pistol", "bool"), ("Top", "bool"),
    ("PickUp", "bool"),
]

from animlib import Graph, blend1d, blend2d  # noqa: E402

# Seconds of one pass of the fall state at speed 1. The controller turns the hero into a ragdoll once the fall state
# passes normalised time 0.4: at the animator's 1.2, 0.67 s into it, which is about 1.4 s after running off an edge
# (a 9 m drop) and 1.6 s after a jump (6.5 m below where it left the ground).
FALL_LENGTH = 2.0


def new_graph(extra=()):
    g = Graph()
    for p in PARAMS + list(extra):
        g.param(p[0], p[1], p[2] if len(p) > 2 else None)
    return g


def ik_layers(g):
    g.layer("Feet", weight=1.0, ik=True).state("Feet.Plant", loop=True)
    g.layer("Aim", weight=1.0, ik=True).state("Aim.Look", loop=True)


def move2d(c, centre, f, b, l, r):
    return blend2d(["AxisX", "AxisY"], [(c[centre], (0, 0)), (c[f], (0, 1)), (c[b], (0, -1)), (c[l], (-1, 0)),
                                        (c[r], (1, 0))])


def base_layer(g, c, carry=False):
    L = g.layer("Base", entry="MoveTree.Move")
    move = L.state("MoveTree.Move", "MoveTree", blend=move2d(c, "idle", "run_f", "run_b", "run_l", "run_r"))
    walk = L.state("WalkTree.TreeW", "WalkTree", blend=move2d(c, "idle", "walk_f", "walk_b", "walk_l", "walk_r"))
    sprint = L.state("SprintTree.TreeS", "SprintTree",
                     blend=move2d(c, "idle", "sprint_f", "run_b", "run_l", "run_r"))
    sneak = L.state("SneakTree.TreeSn", "SneakTree",
                    blend=move2d(c, "sneak_idle", "sneak_f", "sneak_b", "sneak_l", "sneak_r"))
    beam = L.state("Balance.Beam", "Balance",
                   blend=blend1d("AxisY", [(c["balance_b"], -1), (c["balance_idle"], 0), (c["balance_f"], 1)]))
    ground = [move, walk, sprint, sneak, beam]

    run_blend = lambda a, b: blend1d("AxisY", [(c[a], 0), (c[b], 1)])  # noqa: E731
    up = L.state("Jump.Up", "Jump", blend=run_blend("jump_stand", "jump_run"))
    air = L.state("Jump.Air", "Jump", blend=run_blend("air_stand", "air_run"))
    fall0 = L.state("Fall.Start", "Airborne", blend=run_blend("fall_start", "fall_start_run"))
    fall = L.state("Fall.Loop", "Fall", clip=c["fall_loop"], length=FALL_LENGTH)
    land = L.state("Jump.Land", "Land", blend=run_blend("land", "land_run"))
    hard = L.state("Jump.LandHard", "Land", clip=c["land_hard"])
    vault = L.state("LedgeJump.Vault", "LedgeJump", clip=c["vault"])
    vault2 = L.state("LedgeJump.Vault2", "LedgeJump", clip=c["vault2"])
    climb = L.state("LedgeJump.Climb", "LedgeJump", clip=c["ledge_climb"])
    runs = {"L": L.state("WallRun.RunL", "WallRun", clip=c["wall_run_l"]),
            "R": L.state("WallRun.RunR", "WallRun", clip=c["wall_run_r"]),
            "Up": L.state("WallRun.RunUp", "WallRun", clip=c["wall_run_up"])}
    wj = {"L": L.state("Jump.WallJumpL", "Jump", clip=c["wall_jump_l"]),
          "R": L.state("Jump.WallJumpR", "Jump", clip=c["wall_jump_r"]),
          "Up": L.state("Jump.WallJumpUp", "Jump", clip=c["wall_jump_up"])}
    airborne = [up, air, fall0, fall] + list(wj.values())

    p1 = L.state("PunchCombo.Punch1", "", clip=c["punch1"])
    p2 = L.state("PunchCombo.Punch2", "", clip=c["punch2"])
    k1 = L.state("KickCombo.Kick1", "", clip=c["kick1"])
    k2 = L.state("KickCombo.Kick2", "", clip=c["kick2"])
    s = {n: L.state("SwordCombo_L." + n, "", clip=c[n]) for n in ("slash1", "slash2", "slash2.5")}
    s.update({n: L.state("SwordCombo_R." + n, "", clip=c[n]) for n in ("slash3", "slash4", "slash5")})
    shoot = {w: L.state("Shoot." + w, "Shoot", clip=c["shoot_" + w.lower()]) for w in ("Rifle", "Pistol", "Bow")}

    ef = L.state("Evade.Forward", "Evade", clip=c["evade_f"])
    efr = L.state("Evade.ForwardRoll", "Evade_F", clip=c["evade_f_roll"])
    eb = L.state("Evade.Back", "Evade", clip=c["evade_b"])
    el = L.state("Evade.Left", "Evade", clip=c["evade_l"])
    er = L.state("Evade.Right", "Evade", clip=c["evade_r"])
    dances = [L.state("Dance.Dance%d" % i, "Dance", clip=c["dance%d" % i]) for i in (1, 2, 3)]
    acts = {a: L.state("Action." + a, "Action", clip=c[a.lower()]) for a in ("Pull", "Push", "Throw")}
    pick = None if carry else L.state("Action.PickUp", "PickUp", clip=c["pickup"])
    lying = L.state("StandUp.Lying", "StandUp", clip=c["standup_lying"])
    getup = L.state("StandUp.GetUp3", "StandUp", clip=c["standup"])
    kip = L.state("StandUp.KipUp", "StandUp", clip=c["standup_front"])

    # Back to the ground state the movement mode asks for.
    def to_ground(frm, exit, dur=0.2):
        L.tr(frm, walk, "Walking", exit=exit, dur=dur)
        L.tr(frm, sprint, "Sprinting", exit=exit, dur=dur)
        L.tr(frm, sneak, "Sneaking", exit=exit, dur=dur)
        L.tr(frm, move, exit=exit, dur=dur)

    # Getting up wins over everything: the ragdoll hands the hero back lying on the ground.
    L.tr("*", lying, "StandUp", dur=0.05)

    for st in ground:
        L.tr(st, climb, ["Jump", "WallHigh"], dur=0.1)
        L.tr(st, vault2, ["Jump", "WallLow", "RandomM == 1"], dur=0.1)
        L.tr(st, vault, ["Jump", "WallLow"], dur=0.1)
        L.tr(st, up, "Jump", dur=0.08)
        L.tr(st, fall0, ["!Grounded", "CanLand"], dur=0.2)
        if pick:
            L.tr(st, pick, "PickUp", dur=0.2)
        L.tr(st, s["slash1"], ["Attack1", "Sword"], dur=0.08)
        L.tr(st, s["slash3"], ["Attack2", "Sword"], dur=0.08)
        for w in ("Rifle", "Pistol", "Bow"):
            L.tr(st, shoot[w], ["Attack1", w], dur=0.1)
        L.tr(st, p1, "Attack1", dur=0.06)
        L.tr(st, k1, "Attack2", dur=0.06)
        L.tr(st, ef, "Evade_F", dur=0.05)
        L.tr(st, eb, "Evade_B", dur=0.05)
        L.tr(st, el, "Evade_L", dur=0.05)
        L.tr(st, er, "Evade_R", dur=0.05)
        for i, d in enumerate(dances, 1):
            L.tr(st, d, ["Dance", "RandomM == %d" % i], dur=0.25)
        L.tr(st, dances[0], "Dance", dur=0.25)
        for a, state in acts.items():
            L.tr(st, state, a, dur=0.2)
        if st != beam:
            L.tr(st, beam, "Balancing", dur=0.3)
    # Movement modes.
    L.tr(move, walk, "Walking", dur=0.25)
    L.tr(move, sprint, "Sprinting", dur=0.25)
    L.tr(move, sneak, "Sneaking", dur=0.3)
    L.tr(walk, sprint, "Sprinting", dur=0.25)
    L.tr(walk, sneak, "Sneaking", dur=0.3)
    L.tr(walk, move, "!Walking", dur=0.25)
    L.tr(sprint, walk, "Walking", dur=0.25)
    L.tr(sprint, sneak, "Sneaking", dur=0.3)
    L.tr(sprint, move, "!Sprinting", dur=0.3)
    L.tr(sneak, walk, "Walking", dur=0.3)
    L.tr(sneak, sprint, "Sprinting", dur=0.3)
    L.tr(sneak, move, "!Sneaking", dur=0.3)
    L.tr(beam, move, "!Balancing", dur=0.3)

    # In the air. A jump can only land once it is on its way (exit time), so the first steps, while the ground
    # probe still reaches the ground, do not end it.
    for st in airborne:
        for side in ("L", "R", "Up"):
            if st != wj[side]:
                L.tr(st, runs[side], "WallRun" + side, dur=0.1)
    L.tr(up, land, ["Grounded", "CanLand"], exit=0.6, dur=0.08)
    L.tr(up, air, exit=1.0, dur=0.15)
    L.tr(air, land, ["Grounded", "CanLand"], dur=0.08)
    L.tr(air, fall, exit=1.0, dur=0.4)
    L.tr(fall0, land, ["Grounded", "CanLand"], dur=0.08)
    L.tr(fall0, fall, exit=1.0, dur=0.3)
    L.tr(fall, hard, ["Grounded", "CanLand"], dur=0.06)
    L.tr(fall, hard, "Grounded", exit=1.0, dur=0.06)
    for st in wj.values():
        L.tr(st, land, ["Grounded", "CanLand"], exit=0.4, dur=0.08)
        L.tr(st, air, exit=1.0, dur=0.15)
    for side, st in runs.items():
        L.tr(st, wj[side], "Jump", dur=0.06)
        L.tr(st, land, "Grounded", dur=0.1)
        L.tr(st, fall0, "!WallRun" + side, dur=0.15)
    to_ground(land, 0.6)
    to_ground(hard, 0.9, 0.25)
    for st in (vault, vault2, climb):
        L.tr(st, air, "!Grounded", exit=1.0, dur=0.15)
        to_ground(st, 0.92)

    # Attack chains: the next blow while the attack parameter is still (or again) set.
    L.tr(p1, p2, "Attack1", exit=0.6, dur=0.06)
    L.tr(p1, k1, "Attack2", exit=0.6, dur=0.06)
    to_ground(p1, 0.95)
    L.tr(p2, p1, "Attack1", exit=0.7, dur=0.06)
    L.tr(p2, k1, "Attack2", exit=0.7, dur=0.06)
    to_ground(p2, 0.95)
    L.tr(k1, k2, "Attack2", exit=0.6, dur=0.08)
    L.tr(k1, p1, "Attack1", exit=0.6, dur=0.08)
    to_ground(k1, 0.95)
    L.tr(k2, k1, "Attack2", exit=0.75, dur=0.08)
    L.tr(k2, p1, "Attack1", exit=0.75, dur=0.08)
    to_ground(k2, 0.95)
    L.tr(s["slash1"], s["slash2"], "Attack1", exit=0.5, dur=0.06)
    L.tr(s["slash2"], s["slash2.5"], "Attack1", exit=0.5, dur=0.06)
    L.tr(s["slash3"], s["slash4"], "Attack2", exit=0.5, dur=0.06)
    L.tr(s["slash4"], s["slash5"], "Attack2", exit=0.5, dur=0.06)
    for n in ("slash1", "slash2", "slash2.5", "slash3", "slash4", "slash5"):
        to_ground(s[n], 0.92)
    for st in shoot.values():
        L.tr(st, move, "!Attack1", dur=0.2)
    # A jump asked for during a blow, a shot, an evade or a gesture plays at once (the controller has already
    # launched the body), not when that move is over.
    for st in [p1, p2, k1, k2] + list(s.values()) + list(shoot.values()) + [efr, eb, el, er] + list(acts.values()):
        L.tr(st, up, "Jump", dur=0.1)

    L.tr(ef, efr, exit=1.0, dur=0.05)
    for st in (efr, eb, el, er):
        to_ground(st, 0.9, 0.15)

    for d in dances:
        for cond in ("AxisY > 0.3", "AxisY < -0.3", "AxisX > 0.3", "AxisX < -0.3"):
            L.tr(d, move, cond, dur=0.3)
        L.tr(d, up, "Jump", dur=0.1)
        L.tr(d, move, exit=2.0, dur=0.4)
    for st in acts.values():
        to_ground(st, 0.95)
    if pick:
        # The pick-up's last event swaps the graph; the exit is only a fallback for a hero without the extension.
        L.tr(pick, move, exit=1.0, dur=0.2)
    L.tr(lying, getup, "RandomM == 3", exit=1.0, dur=0.1)
    L.tr(lying, kip, exit=1.0, dur=0.1)
    to_ground(getup, 0.95, 0.2)
    to_ground(kip, 0.95, 0.2)
    return L


def upper_body(g, c, carry):
    """Layer 3: the arms over the body. Carrying: always holding the person. Otherwise: the drawn weapon's hold,
    let go while an attack plays (the attack poses the arms itself)."""
    if carry:
        U = g.layer("UpperBody", entry="UpperBody.Carry")
        U.state("UpperBody.Carry", clip=c["carry_arms"])
        return
    U = g.layer("UpperBody", entry="UpperBody.Free")
    free = U.state("UpperBody.Free", loop=True)
    holds = {w: U.state("UpperBody." + w, clip=c["hold_" + w.lower()]) for w in ("Sword", "Rifle", "Pistol", "Bow")}
    for w, st in holds.items():
        U.tr(free, st, [w, "!Attack1", "!Attack2"], dur=0.3)
        U.tr(st, free, "!" + w, dur=0.3)
        U.tr(st, free, "Attack1", dur=0.08)
        U.tr(st, free, "Attack2", dur=0.08)


def base_graph(c, carry=False, arms_layer=True):
    g = new_graph()
    base_layer(g, c, carry)
    ik_layers(g)
    if arms_layer:
        upper_body(g, c, carry)
    return g.to_json()


def fly_graph(c, carry=False, arms_layer=True):
    g = new_graph()
    L = g.layer("Fly", entry="Fly.TakeOff")
    take = L.state("Fly.TakeOff", "Jump", clip=c["takeoff"])
    hover = L.state("Fly.Hover", "Fly", blend=move2d(c, "hover", "fly_f", "fly_b", "fly_l", "fly_r"))
    stand = L.state("Fly.Ground", "Fly", clip=c["fly_ground"])
    L.tr(take, hover, exit=1.0, dur=0.25)
    L.tr(hover, stand, ["Grounded", "AxisY < 0.1", "AxisY > -0.1"], dur=0.3)
    L.tr(stand, hover, "!Grounded", dur=0.3)
    L.tr(stand, hover, "AxisY > 0.1", dur=0.2)
    L.tr(stand, hover, "AxisY < -0.1", dur=0.2)
    ik_layers(g)
    if carry and arms_layer:
        upper_body(g, c, True)
    return g.to_json()


def swim_graph(c, carry=False):
    g = new_graph([("WaterLevel", "float")])
    L = g.layer("Swim", entry="Swim.Enter")
    enter = L.state("Swim.Enter", "Swim", clip=c["swim_enter"])
    move = L.state("Swim.Move", "Swim", blend=move2d(c, "tread", "swim_f", "swim_b", "swim_l", "swim_r"))
    L.tr(enter, move, exit=1.0, dur=0.3)
    ik_layers(g)
    return g.to_json()


def climb_graph(c):
    g = new_graph()
    L = g.layer("Climb", entry="Climb.Grab")
    grab = L.state("Climb.Grab", "Climb", clip=c["climb_grab"])
    hang = L.state("Climb.Hang", "Climb", blend=move2d(c, "climb_hang", "climb_up", "climb_down", "climb_l",
                                                        "climb_r"))
    pull = L.state("Climb.PullUp", "Climb", clip=c["climb_pullup"])
    L.tr(grab, hang, exit=1.0, dur=0.2)
    L.tr(grab, pull, "Top", dur=0.1)
    L.tr(hang, pull, "Top", dur=0.1)
    L.tr(pull, hang, "!Top", exit=1.0, dur=0.2)
    ik_layers(g)
    return g.to_json()


def graphs(prefix, c, arms_layer):
    return {
        "anim/hero/%s_base.json" % prefix: base_graph(c, False, arms_layer),
        "anim/hero/%s_base_carry.json" % prefix: base_graph(c, True, arms_layer),
        "anim/hero/%s_climb.json" % prefix: climb_graph(c),
        "anim/hero/%s_swim.json" % prefix: swim_graph(c),
        "anim/hero/%s_fly.json" % prefix: fly_graph(c, False, arms_layer),
        "anim/hero/%s_fly_carry.json" % prefix: fly_graph(c, True, arms_layer),
    }


def robot_graphs(c):
    return graphs("robot", c, True)


def lion_graphs(c):
    return graphs("lion", c, False)
