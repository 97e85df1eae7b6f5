#!/usr/bin/env python3
"""A curve from formulas in the real program, in a private X server, by real X input: Ctrl+K opens
« Courbe paramétrique », the three formulas and the range of t are typed into its fields, Return
presses « Tracer ». The title then names the curve, the picture equals the one the core draws for
the same formulas, and Ctrl+Shift+S writes the curve's own points, worked out here.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from window_layout import IMAGE  # noqa: E402
from xharness import Checks, Failure, read_ppm, script_main  # noqa: E402

CAPTION = " Lumivex 3D - v1.3.2"
# Every sample exact in binary, so that the saved text is known here to the last digit.
FORMULAS = ("t", "t^2-2", "t^3/4")
RANGE = ("-2", "2", "0.0625")


def samples():
    points = []
    for k in range(65):
        t = -2 + k * 0.0625
        points.append((t, t * t - 2, t ** 3 / 4))
    return points


class Run(Checks):
    def __init__(self, args):
        super().__init__(args.app)
        self.args = args
        self.work = os.path.abspath(args.work)
        os.makedirs(self.work, exist_ok=True)

    def title(self):
        return self.session.xdotool("getwindowname", self.session.window).rstrip("\n")

    def wait_for_title(self, wanted, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.title() == wanted:
                return True
            time.sleep(0.05)
        return False

    def reference(self):
        out = os.path.join(self.work, "curve.reference.ppm")
        done = subprocess.run([self.args.reference, "--formula", ";".join(FORMULAS),
                               ":".join(RANGE), out], capture_output=True, text=True)
        if done.returncode != 0:
            raise Failure(f"reference renderer: {done.stderr.strip()}")
        return read_ppm(out)

    def type_curve(self, dialog):
        """The six fields in their tab order, each typed over what the settings left there."""
        s = self.session
        s.focus(dialog)
        for text in (*FORMULAS, *RANGE):
            s.xdotool("key", "ctrl+a")
            # "--" ends the options: "-2" is text to type.
            s.xdotool("type", "--delay", 15, "--", text)
            s.xdotool("key", "Tab")
        # Back in the first field: Return presses the default button, « Tracer ».
        s.xdotool("key", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab",
                  "shift+Tab", "Return")

    def tour(self):
        s = self.session
        s.keys("ctrl+k")
        dialog = s.wait_for_dialog("Courbe paramétrique")
        self.log("ok   Ctrl+K opens the curve dialog")
        self.type_curve(dialog)
        wanted = f"{CAPTION} - Courbe : x(t) = t; y(t) = t^2-2; z(t) = t^3/4"
        if not self.wait_for_title(wanted):
            raise Failure(f"« Tracer »: the title stayed {self.title()!r}: " + s.program_output())
        self.log("ok   the title names the curve")
        # The dialog stays open after « Tracer », over the picture: Escape closes it.
        s.keys("Escape", window=dialog)
        deadline = time.monotonic() + 10
        while dialog in s.visible_windows():
            if time.monotonic() > deadline:
                raise Failure("Escape left the curve dialog open")
            time.sleep(0.05)

        expected = self.reference()
        same, seen = s.wait_for_picture(lambda: s.grab(*IMAGE), expected)
        if same:
            self.log("ok   the picture equals the core's for the same formulas")
        else:
            seen.write_ppm(os.path.join(self.work, "curve.window.ppm"))
            count, first = seen.differences(expected)
            self.fail(f"{count} pixels differ from the core's picture; first (x, y, window, core): "
                      f"{first}; pictures in {self.work}")

        # The save as, from the main window: the curve's own points, not the centred ones.
        target = os.path.join(s.scratch, "curve.xyz")
        s.keys("ctrl+shift+s")
        s.type_into_dialog("Enregistrer les points sous", target)
        s.keys("Return", window=s.wait_for_dialog("Lumivex 3D"))
        s.wait_for_no_message_box()
        saved = s.wait_for_file(target, "Ctrl+Shift+S")
        self.expect_equal("Ctrl+Shift+S writes the curve's own points", saved,
                          b"".join(b"%.6f %.6f %.6f\n" % p for p in samples()))

    def main(self):
        status = self.run(self.tour)
        if status == 0:
            for name in os.listdir(self.work):
                if name.endswith(".ppm"):
                    os.remove(os.path.join(self.work, name))
        return status


if __name__ == "__main__":
    script_main(__doc__.splitlines()[0],
                [("--app", "the lumivex3d program"),
                 ("--reference", "the reference renderer"),
                 ("--work", "a folder for the pictures of a failure")], Run)
