"""The material catalogue of Metroform's generated content, written to assets/materials/<name>.json.

Few materials keep the city's draw calls low: the renderer merges static geometry by material, so every
material below costs at most one draw per batch root that uses it. Colours are bright, slightly desaturated
daylight tones that sink well into the blue-grey distance fog.

The four skin materials (robot, bike, lion_body, lion_mane) are shared by every form; the gameplay manager swaps
their main textures when a robot skin is chosen, so their colour stays white and the texture carries the look.

Run directly to write the files: python3 tools/palette.py [--check]
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

LIT, UNLIT, TRANSPARENT = "lit", "unlit", "transparent"


def m(color, shader=LIT, texture=None):
    c = list(color) + ([1.0] if len(color) == 3 else [])
    return {"color": c, "shader": shader, "texture": texture}


MATERIALS = {
    # ---- skins (textures from the skin generator; index 0 is the default skin)
    "robot": m((1, 1, 1), texture="textures/skins/robot_0.png"),
    "bike": m((1, 1, 1), texture="textures/skins/bike_0.png"),
    "lion_body": m((1, 1, 1), texture="textures/skins/lion_body_0.png"),
    "lion_mane": m((1, 1, 1), texture="textures/skins/lion_mane_0.png"),
    # ---- robot parts that do not change with the skin
    "robot_joint": m((0.22, 0.23, 0.26)),
    "robot_glow": m((0.45, 0.92, 1.0), UNLIT),
    "gun_metal": m((0.32, 0.33, 0.36)),
    "brass": m((0.86, 0.66, 0.28)),
    "blade": m((0.85, 0.88, 0.92)),
    "enemy_robot": m((0.58, 0.16, 0.13)),
    "enemy_joint": m((0.16, 0.14, 0.14)),
    "enemy_glow": m((1.0, 0.3, 0.15), UNLIT),
    # ---- streets
    "asphalt": m((0.3, 0.31, 0.33)),
    "lane_white": m((0.93, 0.93, 0.9)),
    "lane_yellow": m((0.96, 0.78, 0.22)),
    "crossing": m((1, 1, 1), texture="textures/city/crossing.png"),
    "lane_dash": m((1, 1, 1), texture="textures/city/lane_dash.png"),
    "pavement": m((0.74, 0.73, 0.7)),
    "curb": m((0.6, 0.6, 0.6)),
    "plaza": m((0.82, 0.77, 0.68)),
    "grass": m((0.44, 0.64, 0.32)),
    "ground": m((0.55, 0.58, 0.46)),
    "water": m((0.28, 0.55, 0.72, 0.78), TRANSPARENT),
    "pond_bed": m((0.32, 0.36, 0.3)),
    # ---- buildings
    "facade_cream": m((0.93, 0.87, 0.74)),
    "facade_brick": m((0.74, 0.42, 0.33)),
    "facade_grey": m((0.68, 0.7, 0.72)),
    "facade_blue": m((0.55, 0.67, 0.8)),
    "facade_sand": m((0.87, 0.75, 0.56)),
    "facade_teal": m((0.47, 0.7, 0.67)),
    "facade_rose": m((0.88, 0.64, 0.6)),
    "facade_white": m((0.95, 0.95, 0.93)),
    "glass": m((0.22, 0.33, 0.46)),
    "roof": m((0.5, 0.5, 0.52)),
    "trim_dark": m((0.26, 0.26, 0.28)),
    "metal": m((0.62, 0.64, 0.67)),
    "lamp_light": m((1.0, 0.96, 0.78), UNLIT),
    "wood": m((0.62, 0.44, 0.27)),
    "tree_trunk": m((0.42, 0.3, 0.2)),
    "foliage": m((0.31, 0.56, 0.26)),
    "foliage_light": m((0.47, 0.67, 0.31)),
    "police_blue": m((0.16, 0.32, 0.68)),
    "hospital_red": m((0.86, 0.16, 0.15)),
    "sign_yellow": m((0.98, 0.8, 0.16)),
    "sign_white": m((0.98, 0.98, 0.96), UNLIT),
    "petrol_green": m((0.12, 0.6, 0.38)),
    "construction": m((0.95, 0.62, 0.12)),
    "climb_grip": m((0.9, 0.3, 0.55)),
    # ---- vehicles
    "car_red": m((0.8, 0.14, 0.12)),
    "car_blue": m((0.16, 0.36, 0.76)),
    "car_yellow": m((0.96, 0.76, 0.14)),
    "car_white": m((0.94, 0.94, 0.94)),
    "car_green": m((0.2, 0.56, 0.34)),
    "car_black": m((0.12, 0.12, 0.14)),
    "car_silver": m((0.72, 0.74, 0.77)),
    "car_orange": m((0.95, 0.45, 0.1)),
    "car_window": m((0.16, 0.22, 0.3)),
    "tyre": m((0.09, 0.09, 0.1)),
    "chrome": m((0.8, 0.82, 0.85)),
    "headlight": m((1.0, 0.98, 0.85), UNLIT),
    "taillight": m((0.9, 0.1, 0.08), UNLIT),
    "siren_blue": m((0.2, 0.45, 1.0), UNLIT),
    "siren_red": m((1.0, 0.15, 0.1), UNLIT),
    "burnt": m((0.13, 0.11, 0.1)),
    "fire_red": m((0.82, 0.1, 0.08)),
    "jet_grey": m((0.56, 0.6, 0.65)),
    # ---- people
    "skin_light": m((0.96, 0.8, 0.68)),
    "skin_mid": m((0.8, 0.6, 0.45)),
    "skin_dark": m((0.5, 0.34, 0.24)),
    "hair_dark": m((0.14, 0.11, 0.1)),
    "hair_brown": m((0.42, 0.27, 0.16)),
    "cloth_blue": m((0.25, 0.42, 0.75)),
    "cloth_red": m((0.8, 0.22, 0.2)),
    "cloth_green": m((0.3, 0.6, 0.35)),
    "cloth_yellow": m((0.95, 0.8, 0.3)),
    "cloth_white": m((0.95, 0.95, 0.95)),
    "cloth_denim": m((0.24, 0.32, 0.5)),
    "cloth_dark": m((0.18, 0.18, 0.2)),
    "cloth_khaki": m((0.66, 0.6, 0.44)),
    "police_navy": m((0.1, 0.14, 0.3)),
    "gown": m((0.66, 0.82, 0.9)),
    "medic_green": m((0.3, 0.66, 0.55)),
    "criminal_black": m((0.1, 0.1, 0.11)),
    "criminal_red": m((0.55, 0.08, 0.1)),
    "blood": m((0.5, 0.05, 0.05)),
    # ---- effects and markers
    "fx_fire": m((1.0, 0.55, 0.12, 0.9), TRANSPARENT),
    "fx_fireball": m((1.0, 0.72, 0.25), UNLIT),
    "fx_flash": m((1.0, 0.9, 0.5), UNLIT),
    "fx_spark": m((1.0, 0.85, 0.35), UNLIT),
    "fx_smoke": m((0.35, 0.35, 0.37, 0.55), TRANSPARENT),
    "fx_punch": m((0.55, 0.9, 1.0, 0.7), TRANSPARENT),
    "fx_zone": m((0.3, 0.95, 0.5, 0.4), TRANSPARENT),
    "fx_zone_ring": m((0.3, 1.0, 0.5), UNLIT),
    "fx_final": m((1.0, 0.82, 0.2, 0.4), TRANSPARENT),
    "fx_final_ring": m((1.0, 0.85, 0.2), UNLIT),
    "fx_meteor": m((1.0, 0.5, 0.15), UNLIT),
    "map_icon": m((0.2, 1.0, 0.4), UNLIT),
    "rocket_body": m((0.85, 0.86, 0.88)),
}


def material_json(name):
    e = MATERIALS[name]
    j = {"color": [round(x, 4) for x in e["color"]]}
    if e["texture"]:
        j["mainTexture"] = e["texture"]
    j["shader"] = e["shader"]
    return json.dumps(j, separators=(", ", ": ")) + "\n"


def add_to(output):
    """Adds every material file to a scenegen Output."""
    for name in sorted(MATERIALS):
        output.text("materials/%s.json" % name, material_json(name))


def main():
    import scenegen

    out = scenegen.Output(["materials"])
    add_to(out)
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
