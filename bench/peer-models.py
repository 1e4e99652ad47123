#!/usr/bin/env python3
"""The peer comparison's models: the volume of an STL file (binary or ASCII) from its facets, and the made
models (the ring torus of a given tessellation, the M3x10 screw) written as binary STL.

usage: peer-models.py volume FILE
       peer-models.py torus AROUND TUBE FILE   (2 x AROUND x TUBE facets; major radius 40, minor 15, on z 0)
       peer-models.py screw FILE               (M3 thread of pitch 0.5, 10 long, under a 5.5 x 3 head)
"""
import math
import struct
import sys


def facets(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) >= 84:
        count = struct.unpack_from("<I", data, 80)[0]
        if 84 + 50 * count == len(data):
            for at in range(84, len(data), 50):
                v = struct.unpack_from("<9f", data, at + 12)
                yield v[0:3], v[3:6], v[6:9]
            return
    corners = []
    for line in data.decode("ascii", "replace").splitlines():
        words = line.split()
        if len(words) == 4 and words[0] == "vertex":
            corners.append(tuple(float(w) for w in words[1:]))
            if len(corners) == 3:
                yield corners[0], corners[1], corners[2]
                corners = []


def volume(path):
    total = 0.0
    for a, b, c in facets(path):
        total += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                  a[2] * (b[0] * c[1] - b[1] * c[0]))
    return abs(total) / 6.0


def write_stl(path, triangles, count):
    header = b"made by bench/peer-models.py".ljust(80, b" ")
    with open(path, "wb") as f:
        f.write(header)
        f.write(struct.pack("<I", count))
        chunk = []
        for a, b, c in triangles:
            ux, uy, uz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
            vx, vy, vz = c[0] - a[0], c[1] - a[1], c[2] - a[2]
            n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
            length = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) or 1.0
            chunk.append(struct.pack("<12fH", n[0] / length, n[1] / length, n[2] / length, *a, *b, *c, 0))
            if len(chunk) >= 65536:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk))


def torus(around, tube):
    def at(i, j):
        u, v = 2 * math.pi * i / around, 2 * math.pi * j / tube
        r = 40 + 15 * math.cos(v)
        return (r * math.cos(u), r * math.sin(u), 15 + 15 * math.sin(v))
    # Two rings of corners at a time: a 4-million-facet torus stays small in memory.
    first = [at(0, j) for j in range(tube)]
    ring = first
    for i in range(around):
        after = first if i + 1 == around else [at(i + 1, j) for j in range(tube)]
        for j in range(tube):
            a, b = ring[j], after[j]
            c, d = after[(j + 1) % tube], ring[(j + 1) % tube]
            yield a, b, c
            yield a, c, d
        ring = after


def screw():
    """A surface star-shaped about Z: the radius at each angle and height, an ISO thread on the shank
    (major radius 1.5, minor 1.5 - 5/8 H, pitch 0.5) and a plain head above it, closed by two fans."""
    around, pitch, shank, head, head_r = 72, 0.5, 10.0, 3.0, 2.75
    h = pitch * math.sqrt(3) / 2
    major = 1.5
    minor = major - 5 * h / 8

    def thread(phase):  # radius at a phase along the pitch, 0..1: crest flat, flanks, root flat
        t = phase % 1.0
        crest, root = 1.0 / 8, 1.0 / 4  # widths of the flats over the pitch
        flank = (1.0 - crest - root) / 2
        if t < crest:
            return major
        if t < crest + flank:
            return major - (major - minor) * (t - crest) / flank
        if t < crest + flank + root:
            return minor
        return minor + (major - minor) * (t - crest - flank - root) / flank

    rows = int(round(shank / pitch * 16))
    heights = [shank * k / rows for k in range(rows + 1)]
    rings = []
    for z in heights:
        # The thread runs out at both ends of the shank (within half a pitch), as a rolled thread does.
        ring = []
        for i in range(around):
            u = 2 * math.pi * i / around
            r = thread(z / pitch - i / around)
            if z < 0.25 or z > shank - 0.25:
                r = min(r, minor + (major - minor) * 0.5)
            ring.append((r * math.cos(u), r * math.sin(u), z))
        rings.append(ring)
    for z in (shank, shank + head):
        rings.append([(head_r * math.cos(2 * math.pi * i / around), head_r * math.sin(2 * math.pi * i / around), z)
                      for i in range(around)])
    triangles = []
    bottom, top = (0.0, 0.0, 0.0), (0.0, 0.0, shank + head)
    for i in range(around):
        n = (i + 1) % around
        triangles.append((bottom, rings[0][n], rings[0][i]))
        triangles.append((top, rings[-1][i], rings[-1][n]))
        for k in range(len(rings) - 1):
            a, b, c, d = rings[k][i], rings[k][n], rings[k + 1][n], rings[k + 1][i]
            triangles.append((a, b, c))
            triangles.append((a, c, d))
    return triangles


def main(argv):
    if len(argv) == 3 and argv[1] == "volume":
        print("%.6f" % volume(argv[2]))
    elif len(argv) == 5 and argv[1] == "torus":
        around, tube = int(argv[2]), int(argv[3])
        write_stl(argv[4], torus(around, tube), 2 * around * tube)
    elif len(argv) == 3 and argv[1] == "screw":
        triangles = screw()
        write_stl(argv[2], triangles, len(triangles))
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
