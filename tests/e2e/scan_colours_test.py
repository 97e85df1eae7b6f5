#!/usr/bin/env python3
"""Coloured point files in the real program, in a private X server: each file given on the
command line opens in its own colours, and the window's picture equals, pixel for pixel, what the
core alone draws for that file (the reference renderer's --open); for the files written here, the
colours on the screen are also exactly the file's, worked out without the core. A colourless file
opens coloured by its height, and a file of normals is never taken for colours.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from window_layout import IMAGE  # noqa: E402
from xharness import Checks, Failure, NoXServer, Session, read_ppm, script_main  # noqa: E402

SKIP = 77
CAPTION = " Lumivex 3D - v1.3.2"
CREAM = (0xFF, 0xFB, 0xF0)
SILVER = (0xC0, 0xC0, 0xC0)
# The first and last entries of the height map: the lowest and the highest points.
MAP_LOW = (68, 1, 84)
MAP_HIGH = (253, 231, 37)

# Spread out, so that no two points share a pixel at the fitted zoom; none on an axis.
POINTS = [(0.0, 0.0, 0.0), (10.0, 1.0, 2.0), (1.0, 10.0, 4.0), (3.0, 2.0, 10.0),
          (9.0, 9.0, 6.0), (5.0, 6.0, 8.0)]
COLOURS = [(255, 0, 0), (0, 200, 0), (10, 20, 250), (128, 64, 32), (1, 2, 3), (250, 250, 5)]


def ply(encoding, colour_type, names=("red", "green", "blue"), scale=lambda c: c):
    header = [f"ply", f"format {encoding} 1.0", f"element vertex {len(POINTS)}",
              "property float x", "property float y", "property float z"]
    header += [f"property {colour_type} {n}" for n in names]
    header.append("end_header")
    head = ("\n".join(header) + "\n").encode()
    if encoding == "ascii":
        lines = [" ".join(repr(v) for v in p) + " " + " ".join(repr(scale(c)) for c in rgb)
                 for p, rgb in zip(POINTS, COLOURS)]
        return head + ("\n".join(lines) + "\n").encode()
    order = "<" if encoding == "binary_little_endian" else ">"
    code = {"uchar": "B", "ushort": "H", "float": "f", "double": "d"}[colour_type]
    return head + b"".join(struct.pack(order + "fff" + code * 3, *p, *(scale(c) for c in rgb))
                           for p, rgb in zip(POINTS, COLOURS))


def text(lines):
    return ("\n".join(lines) + "\n").encode()


def coloured_files():
    """Name, bytes: the coloured files of every encoding and colour type written here."""
    return [
        ("ascii-uchar.ply", ply("ascii", "uchar")),
        ("le-ushort.ply", ply("binary_little_endian", "ushort", scale=lambda c: c * 257)),
        ("be-float.ply", ply("binary_big_endian", "float", ("r", "g", "b"),
                             scale=lambda c: c / 255.0)),
        ("le-double-bytes.ply", ply("binary_little_endian", "double",
                                    ("diffuse_red", "diffuse_green", "diffuse_blue"),
                                    scale=lambda c: float(c))),
        ("six.xyz", text("%r %r %r %d %d %d" % (*p, *c) for p, c in zip(POINTS, COLOURS))),
        ("seven-fractions.txt", text("%r %r %r 0.5 %.6f %.6f %.6f" % (*p, *(v / 255 for v in c))
                                     for p, c in zip(POINTS, COLOURS))),
        ("named.csv", text(["Z;Red;X;Green;Y;Blue"] +
                           ["%r;%d;%r;%d;%r;%d" % (p[2], c[0], p[0], c[1], p[1], c[2])
                            for p, c in zip(POINTS, COLOURS)])),
        ("coloured.obj", text("v %r %r %r %.6f %.6f %.6f" % (*p, *(v / 255 for v in c))
                              for p, c in zip(POINTS, COLOURS))),
        ("ascii-rgb-integer.pcd", text(
            ["VERSION 0.7", "FIELDS x y z rgb", "SIZE 4 4 4 4", "TYPE F F F U", "COUNT 1 1 1 1",
             f"WIDTH {len(POINTS)}", "HEIGHT 1", "VIEWPOINT 0 0 0 1 0 0 0",
             f"POINTS {len(POINTS)}", "DATA ascii"] +
            ["%r %r %r %d" % (*p, (c[0] << 16) | (c[1] << 8) | c[2])
             for p, c in zip(POINTS, COLOURS)])),
        ("binary-rgba.pcd", text(
            ["VERSION 0.7", "FIELDS x y z rgba", "SIZE 4 4 4 4", "TYPE F F F U",
             "COUNT 1 1 1 1", f"WIDTH {len(POINTS)}", "HEIGHT 1", "VIEWPOINT 0 0 0 1 0 0 0",
             f"POINTS {len(POINTS)}", "DATA binary"])
         + b"".join(struct.pack("<fffI", *p, 0x7F000000 | (c[0] << 16) | (c[1] << 8) | c[2])
                    for p, c in zip(POINTS, COLOURS))),
    ]


class Run(Checks):
    def __init__(self, args):
        super().__init__(args.app)
        self.args = args
        self.work = os.path.abspath(args.work)
        os.makedirs(self.work, exist_ok=True)

    def write(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def reference(self, label, path, *options):
        out = os.path.join(self.work, f"{label}.reference.ppm")
        done = subprocess.run([self.args.reference, "--open", path, *options, out],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise Failure(f"reference renderer for {label}: {done.stderr.strip()}")
        return read_ppm(out)

    def title(self):
        return self.session.xdotool("getwindowname", self.session.window).rstrip("\n")

    def open_in_program(self, path):
        """A fresh program with `path` on its command line, once its title names the file."""
        s = self.session
        if s.app is not None:
            s._end(s.app)
            s.app = None
            s.app_output.close()
            shutil.rmtree(s.scratch, ignore_errors=True)
        s.start_app(args=[path])
        wanted = f"{CAPTION} - {os.path.basename(path)}"
        deadline = time.monotonic() + 20
        while self.title() != wanted:
            if time.monotonic() > deadline:
                raise Failure(f"{path}: the title stayed {self.title()!r}: " + s.program_output())
            time.sleep(0.05)

    def shown(self, label, path, *options):
        """The picture of `path` once it equals the core's; None (and a failure) otherwise."""
        expected = self.reference(label, path, *options)
        same, seen = self.session.wait_for_picture(lambda: self.session.grab(*IMAGE), expected)
        if not same:
            seen.write_ppm(os.path.join(self.work, f"{label}.window.ppm"))
            count, first = seen.differences(expected)
            self.fail(f"{label}: {count} pixels differ from the core's picture; first (x, y, "
                      f"window, core): {first}; pictures in {self.work}")
            return None
        self.log(f"ok   {label}: the picture equals the core's")
        return seen

    @staticmethod
    def colours_of(picture):
        seen = set()
        for y in range(picture.height):
            for x in range(picture.width):
                seen.add(picture.pixel(x, y))
        return seen - {CREAM, SILVER}

    def tour(self):
        for name, data in coloured_files():
            path = self.write(name, data)
            self.open_in_program(path)
            picture = self.shown(name, path)
            if picture is not None:
                self.expect_equal(f"{name}: the colours on the screen are the file's",
                                  sorted(self.colours_of(picture)), sorted(COLOURS))

        pcd_folder = os.path.join(os.path.abspath(self.args.source), "tests", "pointfiles", "data",
                                  "pcd")
        for name in ("ascii-rgb.pcd", "ascii-v06-rgba.pcd", "binary-float-rgb.pcd",
                     "binary-v06-rgba.pcd", "compressed-organised.pcd"):
            path = os.path.join(pcd_folder, name)
            self.open_in_program(path)
            self.shown(name, path)

        plain = self.write("plain.xyz", text("%r %r %r" % p for p in POINTS))
        self.open_in_program(plain)
        picture = self.shown("plain.xyz", plain, "--colours", "height")
        if picture is not None:
            colours = self.colours_of(picture)
            self.expect("plain.xyz: a colourless file shows its lowest and highest points in the "
                        "ends of the height map", {MAP_LOW, MAP_HIGH} <= colours, repr(colours))

        normals = self.write("normals.xyz", text("%r %r %r -0.5 0.25 0.75" % p for p in POINTS))
        self.open_in_program(normals)
        picture = self.shown("normals.xyz", normals, "--colours", "height")
        if picture is not None:
            self.expect("normals.xyz: normals are no colours", MAP_HIGH in self.colours_of(picture))

    def main(self):
        self.session = Session(self.app_path, log=self.log)
        try:
            try:
                self.session.start_x()
            except NoXServer as why:
                print(f"SKIPPED: no X server can be started here: {why}")
                return SKIP
            self.tour()
        except Failure as error:
            self.fail(str(error))
            if self.session.app is not None:
                self.log("program output: " + self.session.program_output())
        finally:
            self.session.close()
        if self.failures:
            self.log(f"{len(self.failures)} check(s) failed")
            return 1
        self.log("all checks passed")
        for name in os.listdir(self.work):
            if name.endswith(".ppm"):
                os.remove(os.path.join(self.work, name))
        return 0


if __name__ == "__main__":
    script_main(__doc__.splitlines()[0],
                [("--app", "the lumivex3d program"),
                 ("--reference", "the reference renderer"),
                 ("--source", "the source tree (for the committed test files)"),
                 ("--work", "a folder for the files it opens and pictures of failures")], Run)
