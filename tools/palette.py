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

LIT, UNLIT, TRANSPARENT, ADDITIVE = "lit", "unlit", "transparent", "additive"


def m(color, shader=LIT, texture=None, smooth=None, base=None, tiling=None):
    """A material. base: a material with the same texture that draws this one, tinted per vertex, wherever the
    generators bake or mesh (so variants cost no draw call of their own)."""
    c = list(color) + ([1.0] if len(color) == 3 else [])
    return {"color": c, "shader": shader, "texture": texture, "smooth": smooth, "base": base, "tiling": tiling}


MATERIALS = {
    # ---- skins: the gameplay manager swaps these textures for the chosen robot (index 0 is the default skin)
    # A box face shows half the skin texture each way, so the plates and stripes read at the size of a limb.
    "robot": m((1, 1, 1), texture="textures/robot_0.png", smooth=0.5, tiling=(0.5, 0.5)),
    "bike": m((1, 1, 1), texture="textures/bike_0.png", smooth=0.5, tiling=(0.5, 0.5)),
    "lion_body": m((1, 1, 1), texture="textures/animal_body_0.png", smooth=0.4, tiling=(0.5, 0.5)),
    "lion_mane": m((1, 1, 1), texture="textures/animal_mane_0.png"),
    # ---- robot parts that do not change with the skin
    "robot_joint": m((0.22, 0.23, 0.26), smooth=0.6),
    "robot_glow": m((0.45, 0.92, 1.0), UNLIT),
    "gun_metal": m((0.32, 0.33, 0.36), smooth=0.7),
    "brass": m((0.86, 0.66, 0.28), smooth=0.7),
    "blade": m((0.85, 0.88, 0.92), smooth=0.9),
    "enemy_robot": m((0.58, 0.16, 0.13), smooth=0.5),
    "enemy_joint": m((0.16, 0.14, 0.14)),
    "enemy_glow": m((1.0, 0.3, 0.15), UNLIT),
    # ---- streets (textures repeat every few metres: the meshes carry metre-scaled coordinates)
    "asphalt": m((1, 1, 1), texture="textures/road_asphalt.png", smooth=0.1),
    "lane_white": m((0.93, 0.93, 0.9)),
    "lane_yellow": m((0.96, 0.78, 0.22)),
    "crossing": m((1, 1, 1), TRANSPARENT, texture="textures/city/crossing.png"),
    "lane_dash": m((1, 1, 1), TRANSPARENT, texture="textures/city/lane_dash.png"),
    "pavement": m((1, 1, 1), texture="textures/pavement.png"),
    "curb": m((0.62, 0.62, 0.62)),
    "plaza": m((1.0, 0.96, 0.88), texture="textures/concrete.png", base="concrete"),
    "concrete": m((1, 1, 1), texture="textures/concrete.png"),
    "grass": m((1, 1, 1), texture="textures/grass.png"),
    "ground": m((0.85, 0.9, 0.75), texture="textures/grass.png", base="grass"),
    "dirt": m((0.75, 0.62, 0.45), texture="textures/concrete.png", base="concrete"),
    "water": m((0.85, 0.95, 1.0, 0.8), TRANSPARENT, texture="textures/water.png", smooth=0.9),
    "pond_bed": m((0.5, 0.52, 0.45), texture="textures/concrete.png", base="concrete"),
    # ---- building facades (metre-scaled on the city meshes: 13.6 m, four floors, a repeat)
    "facade_brick": m((1, 1, 1), texture="textures/facade_brick.png"),
    "facade_concrete": m((1, 1, 1), texture="textures/facade_concrete.png"),
    "facade_modern": m((1, 1, 1), texture="textures/facade_modern.png", smooth=0.5),
    "facade_office": m((1, 1, 1), texture="textures/facade_office.png", smooth=0.5),
    "facade_plaster": m((1, 1, 1), texture="textures/facade_plaster.png"),
    "facade_rose": m((1.0, 0.8, 0.76), texture="textures/facade_plaster.png", base="facade_plaster"),
    "facade_sand": m((1.0, 0.9, 0.72), texture="textures/facade_concrete.png", base="facade_concrete"),
    "facade_teal": m((0.75, 0.95, 0.92), texture="textures/facade_office.png", smooth=0.5, base="facade_office"),
    "facade_hospital": m((1, 1, 1), texture="textures/facade_concrete.png", base="facade_concrete"),
    "facade_police": m((0.82, 0.88, 1.0), texture="textures/facade_concrete.png", base="facade_concrete"),
    "shopfront_0": m((1, 1, 1), texture="textures/shopfront_0.png"),
    "shopfront_1": m((1, 1, 1), texture="textures/shopfront_1.png"),
    "roof": m((0.86, 0.86, 0.88), texture="textures/concrete.png"),
    # ---- plain paints for props; baked props draw with "props" and carry these colours per vertex
    "props": m((1, 1, 1), smooth=0.3),
    "props_glow": m((1, 1, 1), UNLIT),
    "paint_white": m((0.94, 0.94, 0.92)),
    "paint_grey": m((0.66, 0.68, 0.7)),
    "paint_sand": m((0.87, 0.76, 0.58)),
    "paint_brick": m((0.72, 0.4, 0.32)),
    "glass": m((0.3, 0.45, 0.6), smooth=0.8),
    "trim_dark": m((0.26, 0.26, 0.28)),
    "metal": m((0.62, 0.64, 0.67), smooth=0.6),
    "lamp_light": m((1.0, 0.96, 0.78), UNLIT),
    "wood": m((0.62, 0.44, 0.27)),
    "tree_trunk": m((0.8, 0.7, 0.6), texture="textures/bark.png"),
    "foliage": m((0.85, 1.0, 0.8), texture="textures/leaves.png", base="leaves"),
    "foliage_light": m((1.0, 1.0, 0.75), texture="textures/leaves.png", base="leaves"),
    "leaves": m((1, 1, 1), texture="textures/leaves.png"),
    "police_blue": m((0.16, 0.32, 0.68)),
    "hospital_red": m((0.86, 0.16, 0.15)),
    "sign_yellow": m((0.98, 0.8, 0.16)),
    "sign_white": m((0.98, 0.98, 0.96), UNLIT),
    "petrol_green": m((0.12, 0.6, 0.38)),
    "construction": m((0.95, 0.62, 0.12)),
    "climb_grip": m((0.9, 0.3, 0.55)),
    # ---- vehicles
    "car_red": m((0.8, 0.14, 0.12), smooth=0.8),
    "car_blue": m((0.16, 0.36, 0.76), smooth=0.8),
    "car_yellow": m((0.96, 0.76, 0.14), smooth=0.8),
    "car_white": m((0.94, 0.94, 0.94), smooth=0.8),
    "car_green": m((0.2, 0.56, 0.34), smooth=0.8),
    "car_black": m((0.14, 0.14, 0.16), smooth=0.8),
    "car_silver": m((0.72, 0.74, 0.77), smooth=0.8),
    "car_orange": m((0.95, 0.45, 0.1), smooth=0.8),
    "car_window": m((0.16, 0.22, 0.3), smooth=0.9),
    "tyre": m((0.09, 0.09, 0.1)),
    "chrome": m((0.8, 0.82, 0.85), smooth=0.9),
    "headlight": m((1.0, 0.98, 0.85), UNLIT),
    "taillight": m((0.9, 0.1, 0.08), UNLIT),
    "siren_blue": m((0.2, 0.45, 1.0), UNLIT),
    "siren_red": m((1.0, 0.15, 0.1), UNLIT),
    "burnt": m((0.13, 0.11, 0.1)),
    "fire_red": m((0.82, 0.1, 0.08), smooth=0.8),
    "jet_grey": m((0.56, 0.6, 0.65), smooth=0.6),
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
    # ---- effects and markers (particles carry their own colours over these white materials)
    "fx_additive": m((1, 1, 1), ADDITIVE),
    "fx_smoke": m((1, 1, 1), TRANSPARENT),
    "fx_fireball": m((1.0, 0.62, 0.2), ADDITIVE),
    "fx_flash": m((1.0, 0.9, 0.5), ADDITIVE),
    "fx_punch": m((0.35, 0.75, 1.0), ADDITIVE),
    "fx_zone": m((0.06, 0.32, 0.14), ADDITIVE),
    "fx_zone_ring": m((0.3, 1.0, 0.5), UNLIT),
    "fx_final": m((0.34, 0.24, 0.05), ADDITIVE),
    "fx_final_ring": m((1.0, 0.85, 0.2), UNLIT),
    "fx_meteor": m((1.0, 0.5, 0.15), UNLIT),
    "map_icon": m((0.2, 1.0, 0.4), UNLIT),
    "rocket_body": m((0.85, 0.86, 0.88), smooth=0.7),
}


def material_json(name):
    e = MATERIALS[name]
    j = {"color": [round(x, 4) for x in e["color"]]}
    if e["texture"]:
        j["mainTexture"] = e["texture"]
    j["shader"] = e["shader"]
    if e["smooth"] is not None:
        j["smoothness"] = e["smooth"]
    if e["tiling"]:
        j["tiling"] = list(e["tiling"])
    return json.dumps(j, separators=(", ", ": ")) + "\n"


def bake_target(name):
    """(material, colour) that draws `name` inside a baked or generated mesh: plain lit colours as "props", plain
    unlit ones as "props_glow", variants as their base; the colour goes on the vertices."""
    e = MATERIALS[name]
    c = e["color"]
    if e["base"]:
        b = MATERIALS[e["base"]]["color"]
        return e["base"], [min(1.0, x / max(y, 1e-6)) for x, y in zip(c[:3], b[:3])] + [1.0]
    if not e["texture"] and c[3] >= 1.0 and e["shader"] in (LIT, UNLIT):
        return ("props" if e["shader"] == LIT else "props_glow"), list(c)
    return name, [1.0, 1.0, 1.0, 1.0]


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
