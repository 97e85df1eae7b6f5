#!/usr/bin/env python3
"""Points piped into the real program and a picture written without a window: "lumivex3d -" in a
private X server, fed a coloured point file down its standard input, shows it under the title of
standard input and exports it with Ctrl+E; then "lumivex3d --export", run with no display at all
(no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), writes the same picture, pixel for pixel,
from the file and from the same bytes piped in; the statuses of a file that cannot be read and
of a picture that cannot be written.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_by_hand_test import decode_png  # noqa: E402
from window_layout import IMAGE  # noqa: E402
from xharness import Checks, Failure, script_main  # noqa: E402

SESSION_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                     "XAUTHORITY", "XDG_SESSION_TYPE")
TITLE = " Lumivex 3D - v1.3.2 - (entrée standard)"


def coloured_helix(count=3000):
    """A coloured helix in exactly printed numbers, deep enough that its turns cross."""
    lines = []
    for i in range(count):
        t = i / 50.0
        x, y, z = 40.0 * math.cos(t), 40.0 * math.sin(t), i / 20.0 - 75.0
        lines.append(f"{x:.6f} {y:.6f} {z:.6f} {i % 256} {(3 * i) % 256} {255 - i % 256}")
    return ("\n".join(lines) + "\n").encode()


class Run(Checks):
    def __init__(self, args):
        super().__init__(args.app)
        self.args = args
        self.work = os.path.abspath(args.work)
        os.makedirs(self.work, exist_ok=True)
        self.points = coloured_helix()
        self.file = os.path.join(self.work, "helix.xyz")
        with open(self.file, "wb") as f:
            f.write(self.points)

    def no_display(self):
        env = {k: v for k, v in os.environ.items() if k not in SESSION_VARIABLES}
        env["HOME"] = self.work
        env["XDG_CONFIG_HOME"] = os.path.join(self.work, ".config")
        env["XDG_RUNTIME_DIR"] = self.work
        return env

    def export(self, args, stdin=b""):
        done = subprocess.run([os.path.abspath(self.args.app), "--export", *args], env=self.no_display(),
                              input=stdin, capture_output=True, timeout=60, cwd=self.work)
        return done.returncode, done.stdout.decode(), done.stderr.decode()

    def wait_for_title(self, wanted, timeout=15.0):
        import time
        s = self.session
        deadline = time.monotonic() + timeout
        title = ""
        while time.monotonic() < deadline:
            title = s.xdotool("getwindowname", s.window, check=False).strip()
            if title == wanted.strip():
                return
            time.sleep(0.05)
        raise Failure(f"the title is {title!r}, not {wanted.strip()!r}")

    def tour(self):
        s = self.session
        self.wait_for_title(TITLE)
        shown = s.settle(lambda: s.grab(*IMAGE))
        target = os.path.join(s.scratch, "window.png")
        s.keys("ctrl+e")
        s.type_into_dialog("Enregistrer l'image", target)
        window = decode_png(s.wait_for_file(target, "Ctrl+E"))
        count, first = window.differences(shown)
        self.expect("the points piped in are shown and exported with Ctrl+E", count == 0,
                    f"{count} pixels differ; first: {first}")

        for label, args, stdin in [("the file", [self.file], b""),
                                   ("the same bytes piped in", ["-"], self.points)]:
            written = os.path.join(self.work, f"export-{len(args[0])}.png")
            if os.path.exists(written):
                os.remove(written)
            status, out, err = self.export([written, *args], stdin)
            self.expect_equal(f"--export of {label} without any display: status and output",
                              (status, out, err), (0, "", ""))
            if status != 0:
                continue
            with open(written, "rb") as f:
                exported = decode_png(f.read())
            count, first = exported.differences(window)
            self.expect(f"--export of {label} is the window's Ctrl+E picture, pixel for pixel",
                        count == 0 and (exported.width, exported.height) == (636, 600),
                        f"{count} pixels differ; first (x, y, export, window): {first}")

        missing = os.path.join(self.work, "nothing-here.xyz")
        self.expect_equal("--export of a missing file: status 1 and the window's message",
                          self.export([os.path.join(self.work, "x.png"), missing]),
                          (1, "", 'lumivex3d : Fichier "nothing-here.xyz" introuvable.\n'))
        self.expect_equal("--export of an empty input: status 1 and its message",
                          self.export([os.path.join(self.work, "x.png"), "-"]),
                          (1, "", "lumivex3d : L'entrée standard ne contient aucun point.\n"))
        self.expect_equal("--export into a folder that is not there: status 1",
                          self.export([os.path.join(self.work, "no", "x.png"), self.file]),
                          (1, "", 'lumivex3d : Erreur en enregistrement de l\'image "x.png".\n'
                                  "Le dossier n'existe pas.\n"))

    def shape_tour(self, shape, caption, source=None):
        """The window started with --shape (or the arguments `source`), its Ctrl+E picture
        against the export's of the same arguments."""
        s = self.session
        source = source or ["--shape", shape]
        self.wait_for_title(caption)
        target = os.path.join(s.scratch, f"{shape}.png")
        s.settle(lambda: s.grab(*IMAGE))
        s.keys("ctrl+e")
        s.type_into_dialog("Enregistrer l'image", target)
        window = decode_png(s.wait_for_file(target, "Ctrl+E"))
        written = os.path.join(self.work, f"export-{shape}.png")
        status, out, err = self.export([written, *source])
        self.expect_equal(f"--export {' '.join(source)}: status and output", (status, out, err),
                          (0, "", ""))
        if status == 0:
            with open(written, "rb") as f:
                count, first = decode_png(f.read()).differences(window)
            self.expect(f"--export {' '.join(source)} is the window's picture of the same",
                        count == 0, f"{count} pixels differ; first: {first}")

    def main(self):
        status = self.run(self.tour, args=["-"], stdin=self.points)
        for shape, caption in [("noeud", " Lumivex 3D - v1.3.2"),
                               ("maya", " Lumivex 3D - v1.3.2")]:
            if status != 0:
                break
            status = self.run(lambda: self.shape_tour(shape, caption), args=["--shape", shape])
        curve = ["--curve", "cos(t);sin(t);t/5", "--range", "0:12:0.01"]
        if status == 0:
            status = self.run(lambda: self.shape_tour(
                "curve", " Lumivex 3D - v1.3.2 - Courbe : x(t) = cos(t); y(t) = sin(t); z(t) = t/5",
                curve), args=curve)
        if status == 0:
            self.expect_equal("--export of a curve whose formula is wrong: status 1 and the reason",
                              self.export([os.path.join(self.work, "x.png"),
                                           "--curve", "cos(t;sin(t);t", "--range", "0:1:0.1"])[0],
                              1)
        return status


if __name__ == "__main__":
    script_main(__doc__.splitlines()[0],
                [("--app", "the lumivex3d program"),
                 ("--work", "a folder for the files it writes")], Run)
