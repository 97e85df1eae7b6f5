#!/usr/bin/env python3
"""Picking a point in the real program, in a private X server, by real X input: a click on the
point that the fit puts in the middle of the picture marks it over the picture, Ctrl+Shift+C puts
its label on the clipboard with the file's own coordinates, and Ctrl+I opens « Informations »,
whose text names the file and its format.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from window_layout import IMAGE  # noqa: E402
from xharness import Checks, Failure, script_main  # noqa: E402

# The middle one is the middle of the box: the opening takes it away, so it lands where the
# picture's axes cross, and the other two far from it.
POINTS = [(9.0, 19.0, 29.0), (10.0, 20.0, 30.0), (11.0, 21.0, 31.0)]
LABEL = "n° 2 : X 10.000000 ; Y 20.000000 ; Z 30.000000"


def middle_of_picture():
    """The client pixel where the picture's axes cross: column MaxX div 2, row MaxY - MaxY div 2."""
    left, top, width, height = IMAGE
    max_x, max_y = width - 1, height - 1
    return left + max_x // 2, top + max_y - max_y // 2


class Run(Checks):
    def __init__(self, args):
        super().__init__(args.app)
        self.args = args
        self.work = os.path.abspath(args.work)
        os.makedirs(self.work, exist_ok=True)

    def clipboard_text(self):
        done = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.session.x_env(),
                              capture_output=True, timeout=20)
        if done.returncode != 0:
            raise Failure("xclip: " + done.stderr.decode(errors="replace").strip())
        return done.stdout.decode()

    def wait_for_clipboard(self, wanted, timeout=10.0):
        deadline = time.monotonic() + timeout
        seen = ""
        while time.monotonic() < deadline:
            seen = self.clipboard_text()
            if wanted(seen):
                return seen
            time.sleep(0.1)
        return seen

    def grab_image(self):
        return self.session.grab(*IMAGE)

    def check_pick(self):
        s = self.session
        before = s.settle(self.grab_image)
        s.click(*middle_of_picture())
        marked = s.settle(self.grab_image, changed_from=before)
        count, _ = marked.differences(before)
        self.expect("the click marks the point over the picture", count > 0)
        s.keys("ctrl+shift+c")
        seen = self.wait_for_clipboard(lambda text: text == LABEL)
        self.expect_equal("Ctrl+Shift+C puts the point's label on the clipboard", seen, LABEL)

    def check_facts(self):
        s = self.session
        s.keys("ctrl+i")
        dialog = s.wait_for_dialog("Informations")
        self.log("ok   Ctrl+I opens « Informations »")
        # The text has the focus: all of it selected and copied, as a reader would.
        s.keys("ctrl+a", "ctrl+c", window=dialog)
        seen = self.wait_for_clipboard(lambda text: text.startswith("Nom : "))
        lines = seen.split("\n")
        for line in ("Nom : points.xyz", "Format : XYZ texte"):
            self.expect(f"the facts read « {line} »", line in lines, repr(seen))
        s.keys("Escape", window=dialog)
        deadline = time.monotonic() + 10
        while dialog in s.visible_windows():
            if time.monotonic() > deadline:
                raise Failure("Escape left « Informations » open")
            time.sleep(0.05)

    def tour(self):
        deadline = time.monotonic() + 20
        while "points.xyz" not in self.session.xdotool("getwindowname", self.session.window):
            if time.monotonic() > deadline:
                raise Failure("the file of the command line did not open")
            time.sleep(0.1)
        self.check_pick()
        self.check_facts()

    def main(self):
        if shutil.which("xclip") is None:
            self.fail("the tool 'xclip' is missing (tools/install-deps.sh installs it)")
            return 1
        points = os.path.join(self.work, "points.xyz")
        with open(points, "w") as f:
            for p in POINTS:
                f.write("%r %r %r\n" % p)
        return self.run(self.tour, args=[points])


if __name__ == "__main__":
    script_main(__doc__.splitlines()[0],
                [("--app", "the lumivex3d program"),
                 ("--work", "a folder for the file it opens")], Run)
