"""The district's plan: street lines, blocks and what stands on each block. Pure numbers, no scene data.

Axes: +X east, +Z north, +Y up; metres. The district spans about 400 m x 400 m around the origin: five streets
each way (x and z = -180, -90, 0, 90, 180) cut it into 4 x 4 blocks; a ring of tall backdrop buildings stands
outside the outer streets and the fog swallows what lies beyond.
"""

LINES = [-180.0, -90.0, 0.0, 90.0, 180.0]
ROAD_W = 14.0  # two lanes each way, 3.5 m each
LANE_W = 3.5
PAVE_W = 4.0
CURB_H = 0.15
ROAD_TOP = 0.03
FLOOR_H = 3.4
CROSSING_D = 3.0  # depth of a zebra crossing
CROSSING_GAP = 1.0  # from the junction's edge to the crossing

# What each block (i west to east, j south to north) holds.
BLOCK_KIND = {
    (1, 2): "park",
    (3, 2): "police",
    (0, 1): "hospital",
    (2, 0): "petrol",
    (1, 0): "construction",
    (2, 1): "plaza",
}


def block_bounds(i, j):
    """(x0, x1, z0, z1) of block (i, j) from curb to curb (the pavement included)."""
    h = ROAD_W / 2
    return LINES[i] + h, LINES[i + 1] - h, LINES[j] + h, LINES[j + 1] - h


def lot_bounds(i, j):
    """(x0, x1, z0, z1) inside the pavement: where buildings stand."""
    x0, x1, z0, z1 = block_bounds(i, j)
    return x0 + PAVE_W, x1 - PAVE_W, z0 + PAVE_W, z1 - PAVE_W


def block_centre(i, j):
    x0, x1, z0, z1 = block_bounds(i, j)
    return (x0 + x1) / 2, (z0 + z1) / 2


def quarter_of(i, j):
    return ("S" if j < 2 else "N") + ("W" if i < 2 else "E")


# Facing, for an object that stands in front of a face and looks at it: the yaw that turns +Z into the face.
# The faces are named by their outward normal.
FACE_YAW = {"south": 0.0, "north": 180.0, "east": 270.0, "west": 90.0}
FACE_NORMAL = {"south": (0.0, -1.0), "north": (0.0, 1.0), "east": (1.0, 0.0), "west": (-1.0, 0.0)}
# Tangent along the face, pointing to the right of someone looking at the face.
FACE_RIGHT = {"south": (1.0, 0.0), "north": (-1.0, 0.0), "east": (0.0, 1.0), "west": (0.0, -1.0)}


def face_point(cx, cz, w, d, face, along=0.0, out=0.0):
    """A point on the given face of a w x d footprint centred at (cx, cz): `along` metres to the right of the face's
    middle (seen from outside) and `out` metres away from it."""
    nx, nz = FACE_NORMAL[face]
    rx, rz = FACE_RIGHT[face]
    half = d / 2 if face in ("south", "north") else w / 2
    return cx + nx * (half + out) + rx * along, cz + nz * (half + out) + rz * along


def face_width(w, d, face):
    return w if face in ("south", "north") else d
