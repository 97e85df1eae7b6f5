#!/usr/bin/env python3
"""Opening point files in the real program, in a private X server, by real X input: a file given
on the command line, and one chosen with Ctrl+O by typing its path into Qt's file dialog and
pressing Return. Each is checked through the points saved afterwards ("Sauve Data", and Ctrl+Shift+S
through the save dialog), which must be the file's points centred on the middle of their bounding
box, worked out here without the core.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import argparse
import os
import signal
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from window_layout import Layout, group_offsets  # noqa: E402
from xharness import Failure, NoXServer, Session  # noqa: E402

SKIP = 77
CAPTION = " Lumivex 3D - v1.3.2"

# Exactly representable values, so that every centred coordinate has one six-decimal text.
FIRST_POINTS = [(10.5, 20.25, -3.0), (12.5, 22.75, 1.0), (11.0, 21.0, 5.0), (14.5, 20.0, 0.0)]
SECOND_POINTS = [(-100.0, 4.0, 0.5), (-96.0, 8.0, 2.5), (-98.0, 6.5, 1.0)]


def centred(points):
    """The points moved so that the middle of their bounding box (min/2 + max/2) is the origin."""
    middle = [min(p[a] for p in points) / 2 + max(p[a] for p in points) / 2 for a in range(3)]
    return [tuple(p[a] - middle[a] for a in range(3)) for p in points]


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


class Run:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        os.makedirs(self.work, exist_ok=True)
        self.failures = []
        self.session = None
        self.layout = None
        self.started = time.monotonic()

    def log(self, text):
        print(f"{time.monotonic() - self.started:6.2f}s {text}", flush=True)

    def fail(self, text):
        self.failures.append(text)
        self.log("FAIL: " + text)

    def expect(self, label, got, wanted):
        if got == wanted:
            self.log(f"ok   {label}")
        else:
            self.fail(f"{label}:\n  got    {got!r}\n  wanted {wanted!r}")

    def title(self):
        return self.session.xdotool("getwindowname", self.session.window).rstrip("\n")

    def wait_for_title(self, wanted, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.title() == wanted:
                return True
            time.sleep(0.05)
        return False

    def focus(self, window, timeout=10.0):
        """Gives the window the keyboard. A window just found may not be viewable yet, which X
        refuses (BadMatch): try again until it is."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.session.xdotool("windowfocus", "--sync", window)
                return
            except Failure:
                if time.monotonic() >= deadline:
                    raise
                time.sleep(0.1)

    def keys(self, window, *keys):
        self.focus(window)
        self.session.xdotool("key", "--delay", 30, *keys)

    def wait_for_dialog(self, wanted_title, timeout=10.0):
        """The program's visible window of that title; fails on timeout."""
        s = self.session
        deadline = time.monotonic() + timeout
        seen = []
        while time.monotonic() < deadline:
            seen = [(w, s.xdotool("getwindowname", w, check=False).strip())
                    for w in s.visible_windows() if w != s.window]
            for window, title in seen:
                if title == wanted_title:
                    return window
            time.sleep(0.05)
        raise Failure(f"no dialog titled {wanted_title!r}; the program shows {seen}")

    def type_into_dialog(self, wanted_title, path):
        """Waits for the dialog of that title, types the path and presses Return."""
        dialog = self.wait_for_dialog(wanted_title)
        self.log(f"ok   the dialog {wanted_title!r} is shown")
        self.focus(dialog)
        # The field may hold a proposed name: select it all so that the typed path replaces it.
        self.session.xdotool("key", "ctrl+a")
        self.session.xdotool("type", "--delay", 15, path)
        time.sleep(0.3)
        self.session.xdotool("key", "Return")

    def read_saved(self, path, label, timeout=10.0):
        """Closes the report of a save and returns the bytes saved."""
        self.keys(self.wait_for_dialog("Lumivex 3D"), "Return")
        self.session.wait_for_no_message_box()
        deadline = time.monotonic() + timeout
        while not os.path.exists(path) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not os.path.exists(path):
            raise Failure(f"{label}: nothing was saved to {path}")
        with open(path, "rb") as f:
            return f.read()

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
        self.expect("\"Sauve Data\" writes the first file's points, centred", saved,
                    as_sauve_data(centred(FIRST_POINTS)))
        os.remove(first)

        # Ctrl+O, the path typed into Qt's dialog.
        second = os.path.join(self.work, "second.ply")
        write_binary_ply(second, SECOND_POINTS)
        self.keys(s.window, "ctrl+o")
        self.type_into_dialog("Ouvrir un fichier de points", second)
        if not self.wait_for_title(f"{CAPTION} - second.ply"):
            raise Failure(f"Ctrl+O: the title stayed {self.title()!r}: " + s.program_output())
        self.log("ok   the file typed into the open dialog is open")

        # Ctrl+Shift+S, the path typed into the save dialog: the format of its extension.
        target = os.path.join(s.scratch, "saved.xyz")
        self.keys(s.window, "ctrl+shift+s")
        self.type_into_dialog("Enregistrer les points sous", target)
        saved = self.read_saved(target, "Ctrl+Shift+S")
        self.expect("Ctrl+Shift+S writes the second file's points, centred, as X Y Z lines",
                    saved, as_xyz(centred(SECOND_POINTS)))

        # A model button brings the start caption back.
        x, y = self.layout.centre("SpObj1")
        s.click(x, y)
        self.expect("a shape button gives the start caption back", self.wait_for_title(CAPTION),
                    True)

    def main(self):
        # "café.xyz" in Latin-1: only the bytes of the argument name it.
        first = os.path.join(os.fsencode(self.work), b"caf\xe9.xyz")
        write_xyz(first, FIRST_POINTS)
        self.session = Session(self.args.app, log=self.log)
        try:
            try:
                self.session.start_x()
            except NoXServer as why:
                print(f"SKIPPED: no X server can be started here: {why}")
                return SKIP
            self.session.start_app(args=[first])
            self.tour(first)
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
        return 0


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True, help="the lumivex3d program")
    parser.add_argument("--source", required=True, help="the source tree (for the window form)")
    parser.add_argument("--work", required=True, help="a folder for the files it opens")
    return parser.parse_args()


def end_on_terminate(signum, frame):
    raise SystemExit(f"terminated by signal {signum}")


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, end_on_terminate)
    sys.exit(Run(parse_arguments()).main())
