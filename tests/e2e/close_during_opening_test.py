#!/usr/bin/env python3
"""The close box while a point file opens, in the real program, in a private X server: a file so
big that its opening shows the progress dialog, then the close request a window manager sends for
the main window's close box. The opening must be cancelled and the program must end at once, with
status 0, instead of the request being lost behind the dialog.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xharness import Checks, Failure, script_main  # noqa: E402

# Points of three floats, all zero: a sparse file, holes on disk, that takes far longer to read
# than the test waits.
VERTICES = 16 * 1000 * 1000 * 1000
ENDS_WITHIN = 10.0  # seconds from the close request to the program's end


def write_sparse_ply(path):
    header = ("ply\nformat binary_little_endian 1.0\n"
              f"element vertex {VERTICES}\nproperty float x\nproperty float y\n"
              "property float z\nend_header\n").encode()
    with open(path, "wb") as f:
        f.write(header)
        f.truncate(len(header) + 12 * VERTICES)


class Run(Checks):
    def __init__(self, args):
        super().__init__(args.app)
        self.work = os.path.abspath(args.work)
        os.makedirs(self.work, exist_ok=True)

    def tour(self):
        s = self.session
        progress = s.wait_for_dialog("Lumivex 3D", timeout=15)
        self.log("ok   the opening shows its progress dialog")
        time.sleep(0.3)
        s.request_close(s.window)
        try:
            status = s.app.wait(timeout=ENDS_WITHIN)
        except subprocess.TimeoutExpired:
            still = "still shows its progress dialog" if progress in s.visible_windows() else \
                "shows no progress dialog"
            raise Failure(f"the program still runs {ENDS_WITHIN:.0f} s after the close request "
                          f"and {still}")
        self.expect_equal("the close request during the opening ends the program with status 0",
                          status, 0)

    def main(self):
        big = os.path.join(self.work, "huge.ply")
        try:
            write_sparse_ply(big)
            return self.run(self.tour, args=[big])
        finally:
            os.remove(big)


if __name__ == "__main__":
    script_main(__doc__.splitlines()[0],
                [("--app", "the lumivex3d program"),
                 ("--work", "a folder for the file it opens")], Run)
