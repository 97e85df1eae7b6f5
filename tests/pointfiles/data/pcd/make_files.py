#!/usr/bin/env python3
"""Writes the binary PCD test files of this folder (the ASCII ones are written by hand).

    python3 make_files.py        # in this folder; rewrites the .pcd files below, byte for byte

The compressed bodies are LZF streams of literal runs only (a control byte n - 1, then n bytes
as they are, n <= 32): valid LZF that any decompressor reads, made without a compressor.
"""
import math
import struct

NAN = math.nan


def header(fields, sizes, types, counts, width, height, data, version="0.7", comment=None,
           width_height=True):
    lines = []
    if comment:
        lines.append("# " + comment)
    lines.append("VERSION " + version)
    lines.append("FIELDS " + " ".join(fields))
    lines.append("SIZE " + " ".join(str(s) for s in sizes))
    lines.append("TYPE " + " ".join(types))
    lines.append("COUNT " + " ".join(str(c) for c in counts))
    if width_height:
        lines.append("WIDTH %d" % width)
        lines.append("HEIGHT %d" % height)
        lines.append("VIEWPOINT 0 0 0 1 0 0 0")
    lines.append("POINTS %d" % (width * height))
    lines.append("DATA " + data)
    return ("\n".join(lines) + "\n").encode("ascii")


def float_bits(bits):
    """The float whose bits are `bits`, as a packed colour is stored in a TYPE F field."""
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def literal_lzf(data):
    out = bytearray()
    for start in range(0, len(data), 32):
        run = data[start:start + 32]
        out.append(len(run) - 1)
        out += run
    return bytes(out)


def compressed(columns):
    """The body of binary_compressed: each field's values for every point in turn."""
    raw = b"".join(columns)
    packed = literal_lzf(raw)
    return struct.pack("<II", len(packed), len(raw)) + packed


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


# x y z and rgb as floats, then a normal of COUNT 3 and a label that are passed over.
points = [((1.5, -2.25, 3.0), 0x00FF8000, (0.0, 0.0, 1.0), 7),
          ((0.125, 0.0, -1.0), 0x000080FF, (1.0, 0.0, 0.0), 8),
          ((100.0, 200.0, 300.0), 0x00123456, (0.0, 1.0, 0.0), 9)]
body = b"".join(struct.pack("<4f3fH", *xyz, float_bits(rgb), *normal, label)
                for xyz, rgb, normal, label in points)
write("binary-float-rgb.pcd",
      header(["x", "y", "z", "rgb", "normal", "label"], [4, 4, 4, 4, 4, 2],
             ["F", "F", "F", "F", "F", "U"], [1, 1, 1, 1, 3, 1], 3, 1, "binary",
             comment="three points, rgb stored as the bits of a float") + body)

# An organised cloud of 2 x 2 doubles, the intensity (U2) first: two missing points.
points = [(100, (1.0, 2.0, 3.0)), (200, (NAN, NAN, NAN)),
          (300, (-4.5, 1e10, 0.1)), (65535, (NAN, 0.0, 0.0))]
body = b"".join(struct.pack("<H3d", i, *xyz) for i, xyz in points)
write("binary-double-intensity.pcd",
      header(["intensity", "x", "y", "z"], [2, 8, 8, 8], ["U", "F", "F", "F"], [1, 1, 1, 1],
             2, 2, "binary") + body)

# Version .6 without WIDTH, HEIGHT and VIEWPOINT; rgba as U4, alpha ignored.
points = [((1.0, 1.0, 1.0), 0xFF102030), ((2.0, 2.0, 2.0), 0x80FFFFFF)]
body = b"".join(struct.pack("<3fI", *xyz, rgba) for xyz, rgba in points)
write("binary-v06-rgba.pcd",
      header(["x", "y", "z", "rgba"], [4, 4, 4, 4], ["F", "F", "F", "U"], [1, 1, 1, 1], 2, 1,
             "binary", version=".6", width_height=False) + body)

# An organised cloud of 3 x 2 floats with rgb, intensity and four bytes of padding ("_"), its
# fields one after the other: two missing points, and a NaN intensity that misses nothing.
points = [((0.0, 0.0, 0.0), 0x00FF0000, 1.0), ((NAN, NAN, NAN), 0x00000000, 2.0),
          ((1.0, 2.0, 3.0), 0x0000FF00, NAN), ((4.0, NAN, 6.0), 0x00FFFFFF, 4.0),
          ((-1.0, -2.0, -3.0), 0x000000FF, 5.0), ((7.5, 8.5, 9.5), 0x00808080, 6.0)]
columns = [b"".join(struct.pack("<f", p[0][axis]) for p in points) for axis in range(3)]
columns.append(b"".join(struct.pack("<I", p[1]) for p in points))
columns.append(b"".join(b"\0\0\0\0" for p in points))
columns.append(b"".join(struct.pack("<f", p[2]) for p in points))
write("compressed-organised.pcd",
      header(["x", "y", "z", "rgb", "_", "intensity"], [4, 4, 4, 4, 1, 4],
             ["F", "F", "F", "U", "U", "F"], [1, 1, 1, 1, 4, 1], 3, 2, "binary_compressed")
      + compressed(columns))

# Doubles alone, 40 points: a body longer than one literal run.
points = [(k * 0.5, -k * 0.25, k * 1e6) for k in range(40)]
columns = [b"".join(struct.pack("<d", p[axis]) for p in points) for axis in range(3)]
write("compressed-double.pcd",
      header(["x", "y", "z"], [8, 8, 8], ["F", "F", "F"], [1, 1, 1], 40, 1, "binary_compressed")
      + compressed(columns))
