#!/usr/bin/env python3
"""The broken meshes real files carry, each beside the clean model it should slice as, written as binary STL:
bodies that touch (at a vertical edge, at a corner on a slicing plane, along a face, a checkerboard of them),
a sphere whose facets' corners were never welded, a block whose wall stands off by more than the slicer
closes; and whole meshes that slice as if broken: a flat face in a slicing plane, sections too small for the
bead. The road tests read them from platform/host/app/tests/data/broken/, bench/broken-meshes.sh runs them
beside the desktop slicers.

usage: broken-models.py FOLDER [SPHERE]   (SPHERE: the clean sphere to unweld, default bench/data/sphere.stl)

  edge / edge-apart                 two 50 x 50 x 100 blocks sharing the edge x = y = 50; 10 mm apart
  edge-heights / edge-heights-apart the same blocks 100 and 60 tall
  corner / corner-apart             a 40 mm block on a 40 mm block, touching at one corner at z = 26.25 (a
                                    slicing plane at layers of 2.5); apart by 10 mm
  face / face-crossed / face-fused  two blocks sharing the face x = 50, its two sides split alike, or by
                                    crossing diagonals; the 100 x 50 x 100 block they make
  checker / checker-apart           five 50 mm blocks as the dark squares of a 3 x 3 board; 10 mm apart
  sphere-unwelded / sphere          every facet's corners moved on their own by up to 0.001 mm (seed 106)
  crack / crack-half / block        the 50 x 50 x 100 block with its wall x = 50 standing 0.2 mm off, over
                                    the whole height and above z = 50; the block
  ledge / ledge-off                 a 50 x 50 block 52.5 tall, half of it cut down to a ledge whose face lies
                                    at z = 26.25 (a slicing plane at layers of 2.5); at 26.3
  overhang / overhang-off           the same block, half of it cut away below an overhang whose underside lies
                                    at z = 26.25; at 26.2
  fragment / fragment-whole         a plate 0.03 thick across the diagonal of 0.6 x 0.3, 0.2 tall (0.018 in
                                    section), one wall holed from z = 0.0999 to 0.1001; whole
  block-small                       a 5 x 5 x 20 block: closed, its section 25 in area
  (a layer in the plane of the face is the section on the face's solid side: ledge-off and overhang-off are
  the parts whose layer there is that)
"""
import math
import os
import random
import struct
import sys


def write_stl(path, triangles):
    with open(path, "wb") as f:
        f.write(b"made by bench/broken-models.py".ljust(80, b" "))
        f.write(struct.pack("<I", len(triangles)))
        for a, b, c in triangles:
            ux, uy, uz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
            vx, vy, vz = c[0] - a[0], c[1] - a[1], c[2] - a[2]
            n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
            length = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) or 1.0
            f.write(struct.pack("<12fH", n[0] / length, n[1] / length, n[2] / length, *a, *b, *c, 0))


def quad(a, b, c, d):
    """Two triangles, counter-clockwise seen from outside when a b c d are."""
    return [(a, b, c), (a, c, d)]


def block(x0, y0, z0, x1, y1, z1, right_off=0.0, right_from=None):
    """The closed box, its wall x = x1 standing right_off out (above right_from when given)."""
    p = lambda x, y, z: (x, y, z)
    b0, b1, b2, b3 = p(x0, y0, z0), p(x1, y0, z0), p(x1, y1, z0), p(x0, y1, z0)
    t0, t1, t2, t3 = p(x0, y0, z1), p(x1, y0, z1), p(x1, y1, z1), p(x0, y1, z1)
    facets = (quad(b0, b3, b2, b1) + quad(t0, t1, t2, t3) + quad(b0, b1, t1, t0) + quad(b2, b3, t3, t2) +
              quad(b3, b0, t0, t3))
    x = x1 + right_off
    if right_from is None:
        facets += quad(p(x, y0, z0), p(x, y1, z0), p(x, y1, z1), p(x, y0, z1))
    else:
        facets += quad(b1, b2, p(x1, y1, right_from), p(x1, y0, right_from))
        facets += quad(p(x, y0, right_from), p(x, y1, right_from), p(x, y1, z1), p(x, y0, z1))
    return facets


def left_split(x0, y0, z0, x1, y1, z1):
    """The closed box with its wall x = x0 split by the diagonal block() splits x = x1 by (block() splits
    the two by crossing diagonals)."""
    facets = block(x0, y0, z0, x1, y1, z1)
    left = [t for t in facets if not all(v[0] == x0 for v in t)]
    p = lambda x, y, z: (x, y, z)
    return left + quad(p(x0, y0, z0), p(x0, y0, z1), p(x0, y1, z1), p(x0, y1, z0))


def unwelded(path, seed=106, reach=1e-3):
    data = open(path, "rb").read()
    count = struct.unpack_from("<I", data, 80)[0]
    rng = random.Random(seed)
    triangles = []
    for i in range(count):
        v = struct.unpack_from("<9f", data, 84 + 50 * i + 12)
        moved = [x + rng.uniform(-reach, reach) for x in v]
        triangles.append((tuple(moved[0:3]), tuple(moved[3:6]), tuple(moved[6:9])))
    return triangles


def profile_block(profile, caps, y0, y1):
    """The closed block of a profile in the x-z plane, counter-clockwise there, from y0 to y1; caps are the
    profile's triangles, as indices of its points."""
    p = lambda v, y: (v[0], y, v[1])
    n = len(profile)
    facets = []
    for i in range(n):
        a, b = profile[i], profile[(i + 1) % n]
        facets += quad(p(a, y0), p(a, y1), p(b, y1), p(b, y0))
    for i, j, k in caps:
        facets.append((p(profile[i], y0), p(profile[j], y0), p(profile[k], y0)))
        facets.append((p(profile[i], y1), p(profile[k], y1), p(profile[j], y1)))
    return facets


def ledge(face):
    """The 50 x 50 block 52.5 tall with its half x > 25 cut down to a ledge whose face lies at z = face."""
    profile = [(0, 0), (25, 0), (50, 0), (50, face), (25, face), (25, 52.5), (0, 52.5)]
    return profile_block(profile, [(1, 2, 3), (1, 3, 4), (0, 1, 4), (0, 4, 5), (0, 5, 6)], 0, 50)


def overhang(face):
    """The same block with its half x > 25 cut away below z = face: an overhang whose underside lies there."""
    profile = [(0, 0), (25, 0), (25, face), (50, face), (50, 52.5), (25, 52.5), (0, 52.5)]
    return profile_block(profile, [(0, 1, 2), (0, 2, 5), (0, 5, 6), (2, 3, 4), (2, 4, 5)], 0, 50)


def plate(holed):
    """A fragment 0.6 x 0.3 x 0.2: a plate 0.03 thick standing on the diagonal of its bounds (0.018 in
    section), its walls split at z = 0.0999 and 0.1001; holed, the band between is left out of one long wall,
    so that a slice at z = 0.1 stays open and slices 0.0005 above and below it close."""
    corners = [(0, 0), (0.6, 0.27), (0.6, 0.3), (0, 0.03)]
    levels = [0, 0.0999, 0.1001, 0.2]
    facets = []
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        for k in range(3):
            if not (holed and i == 0 and k == 1):
                facets += quad((*a, levels[k]), (*b, levels[k]), (*b, levels[k + 1]), (*a, levels[k + 1]))
    for i in (1, 2):
        c, d = corners[i], corners[i + 1]
        facets.append(((*corners[0], 0.2), (*c, 0.2), (*d, 0.2)))
        facets.append(((*corners[0], 0), (*d, 0), (*c, 0)))
    return facets


def checker(pitch):
    facets = []
    for i in range(3):
        for j in range(3):
            if (i + j) % 2 == 0:
                facets += block(i * pitch, j * pitch, 0, i * pitch + 50, j * pitch + 50, 50)
    return facets


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    sphere = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(__file__), "data", "sphere.stl")
    os.makedirs(folder, exist_ok=True)
    models = {
        "edge": block(0, 0, 0, 50, 50, 100) + block(50, 50, 0, 100, 100, 100),
        "edge-apart": block(0, 0, 0, 50, 50, 100) + block(60, 60, 0, 110, 110, 100),
        "edge-heights": block(0, 0, 0, 50, 50, 100) + block(50, 50, 0, 100, 100, 60),
        "edge-heights-apart": block(0, 0, 0, 50, 50, 100) + block(60, 60, 0, 110, 110, 60),
        "corner": block(0, 0, 0, 40, 40, 26.25) + block(40, 40, 26.25, 80, 80, 52.5),
        "corner-apart": block(0, 0, 0, 40, 40, 26.25) + block(50, 50, 26.25, 90, 90, 52.5),
        "face": block(0, 0, 0, 50, 50, 100) + left_split(50, 0, 0, 100, 50, 100),
        "face-crossed": block(0, 0, 0, 50, 50, 100) + block(50, 0, 0, 100, 50, 100),
        "face-fused": block(0, 0, 0, 100, 50, 100),
        "checker": checker(50),
        "checker-apart": checker(60),
        "sphere-unwelded": unwelded(sphere),
        "crack": block(0, 0, 0, 50, 50, 100, right_off=0.2),
        "crack-half": block(0, 0, 0, 50, 50, 100, right_off=0.2, right_from=50),
        "block": block(0, 0, 0, 50, 50, 100),
        "ledge": ledge(26.25),
        "ledge-off": ledge(26.3),
        "overhang": overhang(26.25),
        "overhang-off": overhang(26.2),
        "fragment": plate(True),
        "fragment-whole": plate(False),
        "block-small": block(0, 0, 0, 5, 5, 20),
    }
    for name, triangles in models.items():
        write_stl(os.path.join(folder, name + ".stl"), triangles)
    with open(sphere, "rb") as src, open(os.path.join(folder, "sphere.stl"), "wb") as dst:
        dst.write(src.read())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
