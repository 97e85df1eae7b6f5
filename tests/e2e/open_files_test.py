#!/usr/bin/env python3
"""Opening point files in the real program, in a private X server, by real X input: a file given
on the command line, and one chosen with Ctrl+O by typing its path into Qt's file dialog and
pressing Return. Each is checked through the points saved afterwards: "Sauve Data" writes the file's
points centred on the middle of their bounding box, Ctrl+Shift+S through the save dialog the file's
own points, both worked out here without the core.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from window_layout import Layout, group_offsets  # noqa: E402
from point_sets import centred  # noqa: E402
from xharness import Checks, Failure, script_main  # noqa: E402

CAPTION = " Lumivex 3D - v1.3.2"

# Exactly representable values, so that every centred coordinate has one six-decimal text.
FIRST_POINTS = [(10.5, 20.25, -3.0), (12.5, 22.75, 1.0), (11.0, 21.0, 5.0), (14.5, 20.0, 0.0)]
SECOND_POINTS = [(-100.0, 4.0, 0.5), (-96.0, 8.0, 2.5), (-98.0, 6.5, 1.0)]


def as_sauve_data(points):
    return b"".join(b"v %.6f %.6f %.6f\r\n" % p for p in points)


def as_xyz(points):
    return b"".join(b"%.6f %.6f %.6f\n" % p for p in points)


def write_xyz(path, points):
    with open(path, "w") as f:
        f.write("# x y z\n")
        for p in points:
            f.write("%r %r %r\n" % p)


def write_binary_ply(path, points):
    header = ("ply\nformat binary_little_endian 1.0\ncomment from a scanner\n"
              f"element vertex {len(points)}\nproperty float x\nproperty float y\n"
              "property float z\nproperty uchar red\nend_header\n").encode()
    body = b"".join(struct.pack("<fffB", *p, 200) for p in points)
    with open(path, "wb") as f:
        f.write(header + body)


class Run(Checks):
    def __init__(self, args):
        super().__init__(args.app)
        self.args = args
        self.work = os.path.abspath(args.work)
        os.makedirs(self.work, exist_ok=True)
        self.layout = None

    def title(self):
        return self.session.xdotool("getwindowname", self.session.window).rstrip("\n")

    def wait_for_title(self, wanted, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.title() == wanted:
                return True
            time.sleep(0.05)
        return False

    def read_saved(self, path, label):
        """Closes the report of a save and returns the bytes saved."""
        s = self.session
        s.keys("Return", window=s.wait_for_dialog("Lumivex 3D"))
        s.wait_for_no_message_box()
        return s.wait_for_file(path, label)

    def tour(self, first):
        """`first` is the file given on the command line."""
        s = self.session
        offsets, faults = group_offsets(os.path.join(self.args.source, "app", "lumivex3d_main.ui"))
        for fault in faults:
            self.fail("layout: " + fault)
        self.layout = Layout(offsets)

        # The file of the command line, opened after the start picture. Its name is no valid
        # UTF-8, so the title can only show it with a replacement character.
        if not self.wait_for_title(f"{CAPTION} - caf\ufffd.xyz"):
            raise Failure(f"the title stayed {self.title()!r}: " + s.program_output())
        self.log("ok   the file of the command line is open")
        x, y = self.layout.centre("SpSauve")
        s.click(x, y)
        saved = self.read_saved(os.path.join(s.scratch, "Objet.O3D"), "Sauve Data")
        self.expect_equal("\"Sauve Data\" writes the first file's points, centred", saved,
                    as_sauve_data(centred(FIRST_POINTS)))
        os.remove(first)

        # Ctrl+O, the path typed into Qt's dialog.
        second = os.path.join(self.work, "second.ply")
        write_binary_ply(second, SECOND_POINTS)
        s.keys("ctrl+o")
        s.type_into_dialog("Ouvrir un fichier de points", second)
        if not self.wait_for_title(f"{CAPTION} - second.ply"):
            raise Failure(f"Ctrl+O: the title stayed {self.title()!r}: " + s.program_output())
        self.log("ok   the file typed into the open dialog is open")

        # Ctrl+Shift+S, the path typed into the save dialog: the format of its extension.
        target = os.path.join(s.scratch, "saved.xyz")
        s.keys("ctrl+shift+s")
        s.type_into_dialog("Enregistrer les points sous", target)
        saved = self.read_saved(target, "Ctrl+Shift+S")
        self.expect_equal("Ctrl+Shift+S writes the second file's own points, as X Y Z lines",
                    saved, as_xyz(SECOND_POINTS))

        # A model button brings the start caption back.
        x, y = self.layout.centre("SpObj1")
        s.click(x, y)
        self.expect_equal("a shape button gives the start caption back", self.wait_for_title(CAPTION),
                    True)

    def main(self):
        # "café.xyz" in Latin-1: only the bytes of the argument name it.
        first = os.path.join(os.fsencode(self.work), b"caf\xe9.xyz")
        write_xyz(first, FIRST_POINTS)
        return self.run(lambda: self.tour(first), args=[first])


if __name__ == "__main__":
    script_main(__doc__.splitlines()[0],
                [("--app", "the lumivex3d program"),
                 ("--source", "the source tree (for the window form)"),
                 ("--work", "a folder for the files it opens")], Run)
