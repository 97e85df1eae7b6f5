#!/usr/bin/env python3
"""A scan of 2,000,000 points in the real program, in a private X server: given on the command
line, it opens whole, and its picture equals, pixel for pixel, what the core alone draws for the
whole file; a drag turns it and, once the set stands, the picture stands too; Ctrl+Shift+S writes
every point, in the file's own coordinates turned as shown.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from window_layout import IMAGE  # noqa: E402
from xharness import Checks, Failure, read_ppm, script_main  # noqa: E402

CAPTION = " Lumivex 3D - v1.3.2"
COUNT = 2_000_000


def write_ply(path):
    header = (f"ply\nformat binary_little_endian 1.0\nelement vertex {COUNT}\n"
              "property float x\nproperty float y\nproperty float z\n"
              "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n")
    record = struct.Struct("<fffBBB")
    with open(path, "wb") as f:
        f.write(header.encode())
        for start in range(0, COUNT, 200_000):
            f.write(b"".join(record.pack((i % 1999) * 0.5, (i // 1999) * 0.5, (i % 7) * 2.0,
                                         i % 256, (i // 256) % 256, 128)
                             for i in range(start, start + 200_000)))


class Run(Checks):
    def __init__(self, args):
        super().__init__(args.app)
        self.args = args
        self.work = os.path.abspath(args.work)
        os.makedirs(self.work, exist_ok=True)
        self.path = os.path.join(self.work, "terrain.ply")

    def title(self):
        return self.session.xdotool("getwindowname", self.session.window).rstrip("\n")

    def grab(self):
        return self.session.grab(*IMAGE)

    def tour(self):
        s = self.session
        deadline = time.monotonic() + 60
        while self.title() != f"{CAPTION} - terrain.ply":
            if time.monotonic() > deadline:
                raise Failure(f"the title stayed {self.title()!r}: " + s.program_output())
            time.sleep(0.1)
        out = os.path.join(self.work, "terrain.reference.ppm")
        done = subprocess.run([self.args.reference, "--open", self.path, out],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise Failure(f"reference renderer: {done.stderr.strip()}")
        same, seen = s.wait_for_picture(self.grab, read_ppm(out))
        if not same:
            seen.write_ppm(os.path.join(self.work, "terrain.window.ppm"))
        self.expect("the whole scan is shown as the core draws all its points", same)

        # A drag over the picture: the set turns, and once it stands, so does its picture.
        before = self.grab()
        x, y, width, height = IMAGE
        s.drag(x + width // 2, y + height // 2, 60, 0)
        # A quarter of a second after the last step the set takes its turn and is drawn whole.
        # Two pictures half a second apart must agree, so that a slow machine's last partial
        # picture is not taken for the one at rest.
        time.sleep(0.8)
        stood = s.settle(self.grab, interval=0.5)
        self.expect("a drag turns the scan", stood != before)
        time.sleep(0.6)
        self.expect("once the set stands, its picture stands", self.grab() == stood)

        # Saved as text, every point comes out.
        target = os.path.join(s.scratch, "terrain.xyz")
        s.keys("ctrl+shift+s")
        s.type_into_dialog("Enregistrer les points sous", target)
        s.keys("Return", window=s.wait_for_report_of_save(target, "Lumivex 3D"))
        s.wait_for_no_message_box()
        lines = s.wait_for_file(target, "Ctrl+Shift+S").count(b"\n")
        self.expect_equal("Ctrl+Shift+S writes every point", lines, COUNT)

    def main(self):
        write_ply(self.path)
        try:
            return self.run(self.tour, args=[self.path])
        finally:
            for name in os.listdir(self.work):
                if name.endswith(".ply") or (not self.failures and name.endswith(".ppm")):
                    os.remove(os.path.join(self.work, name))


if __name__ == "__main__":
    script_main(__doc__.splitlines()[0],
                [("--app", "the lumivex3d program"),
                 ("--reference", "the reference renderer"),
                 ("--work", "a folder for the file it opens and pictures of failures")], Run)
