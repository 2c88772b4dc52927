"""Mesh files for generated content (the renderer's JSON mesh format), stdlib only.

A MeshBuilder collects quads into sub-meshes, one per material, with texture coordinates in metres divided by each
material's tile size, so a facade texture keeps its window grid whatever the size of the building. Triangles wind
clockwise seen from the front, the texture's (0, 0) is its top-left corner, axes are left-handed with Y up.
"""

import json

# The size in metres that one repeat of a material's texture covers (u, v).
TILE = {}


def set_tile(material, u, v):
    TILE[material] = (u, v)


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


FACES = {
    # name: (normal, up as seen from the front)
    "south": ((0, 0, -1), (0, 1, 0)),
    "north": ((0, 0, 1), (0, 1, 0)),
    "east": ((1, 0, 0), (0, 1, 0)),
    "west": ((-1, 0, 0), (0, 1, 0)),
    "top": ((0, 1, 0), (0, 0, 1)),
    "bottom": ((0, -1, 0), (0, 0, -1)),
}


class MeshBuilder:
    def __init__(self):
        self.positions = []
        self.normals = []
        self.uvs = []
        self.colors = []
        self.sub = {}  # material -> index list
        self.order = []

    def _indices(self, material):
        if material not in self.sub:
            self.sub[material] = []
            self.order.append(material)
        return self.sub[material]

    def quad(self, material, corners, normal, uvs, color=(1, 1, 1, 1)):
        """corners and uvs in the order bottom-left, top-left, top-right, bottom-right seen from the front."""
        base = len(self.positions)
        for p, t in zip(corners, uvs):
            self.positions.append(tuple(p))
            self.normals.append(tuple(normal))
            self.uvs.append(tuple(t))
            self.colors.append(tuple(color))
        self._indices(material).extend([base, base + 1, base + 2, base, base + 2, base + 3])

    def box_face(self, material, lo, hi, face, v_top=None, u0=0.0, v0=0.0, tile=None, color=(1, 1, 1, 1)):
        """One face of the box lo..hi. Texture coordinates: u along the face's right axis in metres, v downwards
        from `v_top` (the height the texture's top row sits at; default the face's top) for side faces, and world
        X / -Z on the top face, each divided by the material's tile."""
        n, up = FACES[face]
        right = _cross(n, up)
        c = [(lo[i] + hi[i]) / 2 for i in range(3)]
        h = [(hi[i] - lo[i]) / 2 for i in range(3)]
        centre = [c[i] + n[i] * h[i] for i in range(3)]
        ru = [right[i] * h[i] for i in range(3)]
        uv_ = [up[i] * h[i] for i in range(3)]
        bl = [centre[i] - ru[i] - uv_[i] for i in range(3)]
        tl = [centre[i] - ru[i] + uv_[i] for i in range(3)]
        tr = [centre[i] + ru[i] + uv_[i] for i in range(3)]
        br = [centre[i] + ru[i] - uv_[i] for i in range(3)]
        tu, tv = tile or TILE.get(material, (1.0, 1.0))

        def along(p):
            return sum(p[i] * right[i] for i in range(3))

        def uvp(p):
            if face in ("top", "bottom"):
                return (p[0] / tu + u0, -p[2] / tv + v0)
            top = v_top if v_top is not None else hi[1]
            return (along(p) / tu + u0, (top - p[1]) / tv + v0)

        self.quad(material, [bl, tl, tr, br], n, [uvp(p) for p in (bl, tl, tr, br)], color)

    def box(self, material, lo, hi, faces=("south", "north", "east", "west", "top"), v_top=None, tile=None,
            color=(1, 1, 1, 1)):
        for f in faces:
            self.box_face(material, lo, hi, f, v_top, tile=tile, color=color)

    def empty(self):
        return not self.positions

    def to_json(self):
        def flat(vs):
            return [round(x, 3) + 0.0 if round(x, 3) != 0 else 0 for v in vs for x in v]

        doc = {"positions": flat(self.positions), "normals": flat(self.normals), "uvs": flat(self.uvs)}
        if any(c != (1, 1, 1, 1) for c in self.colors):
            doc["colors"] = ["#%02x%02x%02x" % tuple(int(round(x * 255)) for x in c[:3]) for c in self.colors]
        doc["submeshes"] = [self.sub[m] for m in self.order]
        return json.dumps(doc, separators=(",", ":")) + "\n"

    def materials(self):
        return list(self.order)
