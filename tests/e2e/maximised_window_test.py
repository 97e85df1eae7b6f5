#!/usr/bin/env python3
"""A window made as big as the screen in the real program, in a private X server: its picture
fills the window beside the option panel, which stays at the top right, and is the core's drawing
at that size; a shape button of the panel draws its shape at that size and F fits it there; back at the laid-out size, the start curve's button draws
today's picture again, pixel for pixel.

Xvfb runs no window manager, so the window is made as big as the screen by moving it to the
screen's corner and giving it the screen's size, as a manager's "maximise" does.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from window_layout import PANEL_CONTROLS  # noqa: E402
from xharness import SCREEN, Checks, Failure, read_ppm, script_main  # noqa: E402

LAID_OUT = (814, 604)   # the window's client area as laid out, its smallest
PANEL_WIDTH = 174       # the option panel keeps its width
BEVEL = 2               # the picture's inset in its panel


class Run(Checks):
    def __init__(self, args):
        super().__init__(args.app)
        self.args = args
        self.work = os.path.abspath(args.work)
        os.makedirs(self.work, exist_ok=True)

    def reference(self, label, *options):
        path = os.path.join(self.work, f"{label}.reference.ppm")
        done = subprocess.run([self.args.reference, *options, path], capture_output=True,
                              text=True, timeout=60)
        if done.returncode != 0:
            raise Failure(f"reference renderer for {label}: {done.stderr.strip()}")
        return read_ppm(path)

    def picture_size(self):
        width, height = self.session.size
        return width - PANEL_WIDTH - 2 * BEVEL, height - 2 * BEVEL

    def grab_picture(self):
        return self.session.grab(BEVEL, BEVEL, *self.picture_size())

    def expect_picture(self, label, *options):
        expected = self.reference(label, *options)
        same, seen = self.session.wait_for_picture(self.grab_picture, expected)
        if same:
            self.log(f"ok   {label}: the picture equals the core's")
            return
        seen.write_ppm(os.path.join(self.work, f"{label}.window.ppm"))
        count, first = seen.differences(expected)
        self.fail(f"{label}: {count} pixels differ from the core's picture; first (x, y, window, "
                  f"core): {first}; pictures in {self.work}")

    def resize_to(self, width, height):
        s = self.session
        s.xdotool("windowmove", "--sync", s.window, 0, 0, check=False)
        s.xdotool("windowsize", "--sync", s.window, width, height, check=False)
        s.origin, s.size = s.window_geometry(s.window)
        self.log(f"window at {s.origin}, client area {s.size}")

    def click_panel(self, name):
        """A click on a control of the option panel, which stands at the window's top right."""
        left, top, width, height = PANEL_CONTROLS[name]
        panel_left = self.session.size[0] - PANEL_WIDTH
        self.session.click(panel_left + left + width // 2, top + height // 2)

    def tour(self):
        s = self.session
        self.expect_equal("the window starts at its laid-out size", tuple(s.size), LAID_OUT)
        self.expect_picture("start", "--curve", "hypotrochoid")

        self.resize_to(*SCREEN)
        self.expect_equal("the window fills the screen", tuple(s.size), SCREEN)
        width, height = self.picture_size()
        self.expect_picture("screen-sized", "--curve", "hypotrochoid", "--size", str(width),
                            str(height))
        # The panel's buttons are where a panel at the top right has them.
        self.click_panel("SpObj2")
        self.expect_picture("screen-sized-knot", "--curve", "knot", "--size", str(width),
                            str(height))

        s.keys("f")
        self.expect_picture("screen-sized-fitted", "--curve", "knot", "--size", str(width),
                            str(height), "--fit")

        self.resize_to(*LAID_OUT)
        self.expect_equal("the window is back at its laid-out size", tuple(s.size), LAID_OUT)
        self.click_panel("SpObj1")
        self.expect_picture("laid-out-again", "--curve", "hypotrochoid")

    def main(self):
        return self.run(self.tour)


if __name__ == "__main__":
    script_main(__doc__.splitlines()[0],
                [("--app", "the lumivex3d program"),
                 ("--reference", "the reference renderer"),
                 ("--work", "a folder for the pictures")], Run)
