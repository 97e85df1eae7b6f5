#!/usr/bin/env python3
"""Renders the window under a private Xvfb display into PNG pictures for the README.

    screenshots.py BUILD OUTDIR

BUILD is the build folder (the program is BUILD/app/lumivex3d, its model files beside it).
Writes window-start.png, curve-square.png, knot-tracing.png, cubes.png and model.png, each the
whole window (814 x 604), driven by real clicks as a person would.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from window_layout import IMAGE, Layout, group_offsets  # noqa: E402
from xharness import SCREEN, Failure, NoXServer, Session  # noqa: E402


def main(build, outdir):
    source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    offsets, faults = group_offsets(os.path.join(source, "app", "lumivex3d_main.ui"))
    for fault in faults:
        print("layout: " + fault)
    layout = Layout(offsets)
    os.makedirs(outdir, exist_ok=True)
    session = Session(os.path.join(build, "app", "lumivex3d"))

    def click(name, box=False):
        x, y = layout.left_middle(name) if box else layout.centre(name)
        session.click(x, y)

    def park_pointer():
        # Off the window, so that no control shows its hover look.
        session.xdotool("mousemove", SCREEN[0] - 1, SCREEN[1] - 1)

    def image():
        return session.grab(*IMAGE)

    def shot(name, settle=True, before=None):
        park_pointer()
        if settle:
            session.settle(image, timeout=20, changed_from=before)
            session.settle(session.grab_window, timeout=20)
        path = os.path.join(outdir, name)
        session.grab_window().write_png(path)
        print("wrote " + path)

    try:
        try:
            session.start_x()
        except NoXServer as why:
            print(f"no X server can be started here: {why}")
            return 77
        session.start_app()
        shot("window-start.png")

        before = image()
        click("SpObj2")  # "Noeud", in colour with the square tracer of the start
        shot("curve-square.png", before=before)

        click("CkTrace", box=True)
        click("PaAutoXYZ")
        time.sleep(2.5)  # some twenty ticks of trails
        shot("knot-tracing.png", settle=False)
        click("PaAutoXYZ")
        click("CkTrace", box=True)

        before = image()
        click("SpObjet7")  # "Cubes"
        shot("cubes.png", before=before)

        before = image()
        click("SpObj11")  # "C3PO (O3D)": black single pixels
        shot("model.png", before=before)
        click("SpQuitter")
        session.app.wait(timeout=10)
        return 0
    except Failure as error:
        print("failed: " + str(error))
        print(session.program_output())
        return 1
    finally:
        session.close()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
