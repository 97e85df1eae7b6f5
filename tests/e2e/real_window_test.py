#!/usr/bin/env python3
"""The real program in a private X server, driven only by real X input.

Every picture the window shows is compared pixel for pixel with what the core alone draws for
the same scene (the reference renderer); "Sauve Data" is checked through the file it writes, and
the automatic rotation through the picture and the colour of its panel.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import math
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from window_layout import IMAGE, Layout, group_offsets  # noqa: E402
from xharness import (SCREEN, Checks, Failure, NoXServer, Picture, Session,  # noqa: E402
                      read_ppm, script_main)

SKIP = 77
CREAM = (0xFF, 0xFB, 0xF0)  # 0xF0FBFF, red in the low byte
LIME = (0x00, 0xFF, 0x00)
GROUP_COLOURS = {"GrCoul": (0xCD, 0xD8, 0xE2), "GrTr": (0xFF, 0xF7, 0xDF),
                 "GrRotations": (0xFE, 0xE1, 0xC2)}
WINDOW_CAPTION = " Lumivex 3D - v1.3.2"
VERTEX_LINE = re.compile(rb"v -?\d+\.\d{6} -?\d+\.\d{6} -?\d+\.\d{6}")
MINUS_ONE_DEGREE = "6.265732"


def model_as_saved(path, x_turn=None):
    """A plain model file's vertices as a save writes them, worked out here without the core:
    the first three blank-separated numbers of each "v" line, turned about X by `x_turn` radians
    if given, with six decimals and CR LF."""
    out = []
    with open(path, "rb") as f:
        for line in f.read().splitlines():
            if not line.startswith(b"v"):
                continue
            x, y, z = (float(t) for t in (line[1:].split() + [b"0"] * 3)[:3])
            if x_turn is not None:
                c, s = math.cos(x_turn), math.sin(x_turn)
                y, z = y * c - z * s, z * c + y * s
            out.append(b"v %.6f %.6f %.6f\r\n" % (x, y, z))
    return b"".join(out)


class Run(Checks):
    def __init__(self, args):
        super().__init__(args.app)
        self.args = args
        self.work = os.path.abspath(args.work)
        os.makedirs(self.work, exist_ok=True)
        self.layout = None

    # -- the reference ---------------------------------------------------------------------------

    def reference(self, label, *options):
        """The picture the core draws for a scene, made once per label."""
        path = os.path.join(self.work, f"{label}.reference.ppm")
        done = subprocess.run([self.args.reference, *options, path], capture_output=True,
                              text=True, timeout=60)
        if done.returncode != 0:
            raise Failure(f"reference renderer for {label}: {done.stderr.strip()}")
        return read_ppm(path)

    def reference_save(self, label, *options):
        """The bytes "Sauve Data" should write for a scene."""
        path = os.path.join(self.work, f"{label}.reference.o3d")
        ppm = os.path.join(self.work, f"{label}.save-scene.ppm")
        done = subprocess.run([self.args.reference, *options, "--save-o3d", path, ppm],
                              capture_output=True, text=True, timeout=60)
        if done.returncode != 0:
            raise Failure(f"reference save for {label}: {done.stderr.strip()}")
        with open(path, "rb") as f:
            return f.read()

    # -- checks ----------------------------------------------------------------------------------

    def grab_image(self):
        return self.session.grab(*IMAGE)

    def expect_picture(self, label, *options):
        expected = self.reference(label, *options)
        same, seen = self.session.wait_for_picture(self.grab_image, expected)
        if same:
            self.log(f"ok   {label}: the picture equals the core's")
            return
        seen.write_ppm(os.path.join(self.work, f"{label}.window.ppm"))
        count, first = seen.differences(expected)
        self.fail(f"{label}: {count} pixels differ from the core's picture; first (x, y, window, "
                  f"core): {first}; pictures in {self.work}")

    def panel_colour(self, name):
        """The commonest colour inside a panel or group, away from its edges."""
        x, y, w, h = self.layout.rect(name)
        area = self.session.grab(x + 2, y + 2, w - 4, h - 4)
        counts = {}
        for i in range(0, len(area.rgb), 3):
            colour = tuple(area.rgb[i:i + 3])
            counts[colour] = counts.get(colour, 0) + 1
        return max(counts, key=counts.get)

    def expect_panel(self, name, colour, label, timeout=5.0):
        deadline = time.monotonic() + timeout
        seen = None
        while time.monotonic() < deadline:
            seen = self.panel_colour(name)
            if seen == colour:
                self.log(f"ok   {label}: {name} is {colour}")
                return
            time.sleep(0.05)
        self.fail(f"{label}: {name} is {seen}, not {colour}")

    def click(self, name):
        x, y = self.layout.centre(name)
        self.session.click(x, y)

    def click_box(self, name):
        x, y = self.layout.left_middle(name)
        self.session.click(x, y)

    def save_and_check(self, label, expected):
        target = os.path.join(self.session.scratch, "Objet.O3D")
        self.click("SpSauve")
        box = self.session.wait_for_message_box()
        self.session.press_return(box)
        self.session.wait_for_no_message_box()
        if not os.path.isfile(target):
            self.fail(f"{label}: no Objet.O3D beside the program after \"Sauve Data\"")
            return
        with open(target, "rb") as f:
            written = f.read()
        self.check_vertex_format(label, written)
        lines = written.split(b"\r\n")
        want = expected.split(b"\r\n")
        if written == expected:
            self.log(f"ok   {label}: Objet.O3D holds the {len(want) - 1} lines of the table, "
                     f"first {want[0].decode()!r}")
            return
        mismatch = next((i for i, (a, b) in enumerate(zip(lines, want)) if a != b),
                        min(len(lines), len(want)))
        self.fail(f"{label}: Objet.O3D has {len(lines) - 1} lines, wants {len(want) - 1}; "
                  f"first line {lines[0][:60]!r}; line {mismatch + 1} is "
                  f"{lines[mismatch][:60] if mismatch < len(lines) else None!r}, wants "
                  f"{want[mismatch][:60] if mismatch < len(want) else None!r}")

    def check_vertex_format(self, label, written):
        """Every line "v X Y Z" with six decimals and CR LF, read without the core's help."""
        if written and not written.endswith(b"\r\n"):
            self.fail(f"{label}: Objet.O3D does not end with CR LF")
        for number, line in enumerate(written.split(b"\r\n")[:-1], start=1):
            if not VERTEX_LINE.fullmatch(line):
                self.fail(f"{label}: Objet.O3D line {number} is {line[:80]!r}")
                return

    def expect_rotation_runs(self, label):
        """Two pictures some ticks apart differ, twice over."""
        first = self.grab_image()
        for step in (1, 2):
            time.sleep(0.6)
            later = self.grab_image()
            if later == first:
                self.fail(f"{label}: the picture did not change in 0.6 s (step {step})")
                return
            first = later
        self.log(f"ok   {label}: the picture keeps changing")

    def check_window_frame(self):
        """Caption, size and place of the window, and the colours of the three groups."""
        s = self.session
        failed_before = len(self.failures)
        caption = s.xdotool("getwindowname", s.window).rstrip("\n")
        if caption != WINDOW_CAPTION:
            self.fail(f"the window's caption is {caption!r}, not {WINDOW_CAPTION!r}")
        if s.size != (814, 604):
            self.fail(f"the client area is {s.size[0]}x{s.size[1]}, not 814x604")
        centred = ((SCREEN[0] - s.size[0]) // 2, (SCREEN[1] - s.size[1]) // 2)
        if any(abs(a - b) > 1 for a, b in zip(s.origin, centred)):
            self.fail(f"the window is at {s.origin}, not centred on the screen at {centred}")
        # The title band of a group shows its colour untouched (the style may tint the frame).
        # On a busy machine the first frames may come before the window has painted them all.
        def band_faults():
            picture = s.grab_window()
            faults = []
            for group, colour in GROUP_COLOURS.items():
                x, y, w, _ = self.layout.rect(group)
                seen = picture.pixel(x + w - 5, y + 4)
                if seen != colour:
                    faults.append(f"{group} shows {seen} in its title band, not {colour}")
            return faults
        deadline = time.monotonic() + 10.0
        faults = band_faults()
        while faults and time.monotonic() < deadline:
            time.sleep(0.1)
            faults = band_faults()
        for fault in faults:
            self.fail(fault)
        # The window's icon, from the program's own resources: its first size is 256 x 256.
        icon = subprocess.run(["xprop", "-id", str(s.window), "-len", "16", "-f", "_NET_WM_ICON",
                               "32c", "_NET_WM_ICON"], env=s.x_env(), capture_output=True,
                              text=True, timeout=20).stdout
        if not re.search(r"=\s*256, 256\b", icon):
            self.fail(f"the window has no 256 x 256 icon: {icon.strip()[:120]!r}")
        if len(self.failures) == failed_before:
            self.log("ok   the window's caption, size, place, icon and group colours")

    # -- the tour --------------------------------------------------------------------------------

    def model(self, name):
        return os.path.join(self.session.scratch, name)

    def read_layout(self):
        ui = os.path.join(self.args.source, "app", "lumivex3d_main.ui")
        offsets, faults = group_offsets(ui)
        for fault in faults:
            self.fail("layout: " + fault)
        self.layout = Layout(offsets)
        self.log(f"group client areas start at {offsets}")

    def expect_quit(self, label):
        try:
            status = self.session.app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.fail(f"{label} did not end the program within 10 s")
            return
        if status != 0:
            self.fail(f"{label}: the program ended with status {status}: "
                      + self.session.program_output())
        else:
            self.log(f"ok   {label} ends the program")

    # The text fields, whose caret blinks while they have the focus.
    TEXT_FIELDS = ("CbAngle", "EdPts", "EdZoom", "EdSat", "EdLum")

    def focus_marks(self):
        """The window without what changes by itself: the picture, which may be turning, and
        the inside of the text fields, where a caret blinks. Their frames, which show the focus,
        and every other control's focus mark are kept."""
        picture = self.session.grab_window()
        rgb = bytearray(picture.rgb)
        holes = [IMAGE]
        for field in self.TEXT_FIELDS:
            x, y, w, h = self.layout.rect(field)
            holes.append((x + 3, y + 3, w - 6, h - 6))
        for x, y, w, h in holes:
            for row in range(y, y + h):
                start = (row * picture.width + x) * 3
                rgb[start:start + w * 3] = bytes(w * 3)
        return Picture(picture.width, picture.height, rgb)

    def tab_to(self, name, rect=None, key="Tab", most=80):
        """Presses `key` until the control shows its focus mark inside `rect` (the control's own
        rectangle by default); fails when it never does. Each press is followed by a wait for
        its effect, the focus mark moving somewhere in the window, before the next one: on a
        busy machine the program may take longer than a glance to handle a key, and a press
        sent before it has shown the last one would carry the focus past the control."""
        s = self.session
        rect = rect or self.layout.rect(name)
        x, y, w, h = rect
        marks = s.settle(self.focus_marks, timeout=10)
        unfocused = marks.crop(x, y, w, h)
        for count in range(1, most + 1):
            s.keys(key)
            moved = s.settle(self.focus_marks, timeout=10, changed_from=marks)
            if moved.crop(x, y, w, h) != unfocused:
                self.log(f"ok   {count} presses of {key} reach {name}, which shows its focus")
                return
            marks = moved
        raise Failure(f"{most} presses of {key} never showed the focus on {name}")

    def keyboard_tour(self):
        """A tour with the keyboard alone, through real X key events."""
        s = self.session
        self.expect_picture("keys-start", "--curve", "hypotrochoid")
        # The picture has the focus at start: its keys work at once.
        s.keys("2")
        self.expect_picture("keys-knot", "--curve", "knot")
        s.keys("plus", "equal", "KP_Add", "plus", "minus")
        knot = ("--curve", "knot", "--zoom-steps", "3")
        self.expect_picture("keys-zoom", *knot)
        s.keys("Right", "Up", "Next")
        turned = (*knot, "--rotate", "y", MINUS_ONE_DEGREE, "--rotate", "x", "0.017453",
                  "--rotate", "z", MINUS_ONE_DEGREE)
        self.expect_picture("keys-y-plus-x-minus-z-plus", *turned)

        self.tab_to("PaAutoXMoins")
        s.keys("space")
        self.expect_panel("PaAutoXMoins", LIME, "keys: Space on \"Auto -\" of X")
        self.expect_rotation_runs("keys: automatic rotation about X")

        s.keys("ctrl+s")
        box = s.wait_for_message_box()
        self.log("ok   Ctrl+S shows the save's message")
        s.press_return(box)
        s.wait_for_no_message_box()
        with open(os.path.join(s.scratch, "Objet.O3D"), "rb") as f:
            lines = f.read().count(b"\r\n")
        if lines != 12567:
            self.fail(f"Ctrl+S: Objet.O3D has {lines} lines, not the knot's 12567")
        else:
            self.log("ok   Ctrl+S saved the knot's 12567 points")

        # The focus is back on the panel: Return stops its rotation.
        s.keys("Return")
        self.expect_panel("PaAutoXMoins", CREAM, "keys: Return stops the rotation")
        stopped = s.settle(self.grab_image)
        time.sleep(0.5)
        if self.grab_image() != stopped:
            self.fail("keys: the rotation stopped by Return still turns the picture")

        # Enter starts it again; back to the picture (its focus shows on the bevel around it),
        # where Escape stops the rotation that runs.
        s.keys("KP_Enter")
        self.expect_panel("PaAutoXMoins", LIME, "keys: Enter on \"Auto -\" of X")
        self.tab_to("the picture", rect=(0, 0, 640, 2), key="shift+Tab")
        s.keys("Escape")
        self.expect_panel("PaAutoXMoins", CREAM, "keys: Escape at the picture stops the rotation")

        s.keys("ctrl+q")
        self.expect_quit("Ctrl+Q")

    def tour(self):
        s = self.session
        self.check_window_frame()
        self.expect_picture("start", "--curve", "hypotrochoid")
        for name in ("PaAutoXYZ", "PaAutoXMoins", "PaAutoZPlus"):
            self.expect_panel(name, CREAM, "start")

        self.click_box("RdP")
        self.expect_picture("hypotrochoid-1-point", "--curve", "hypotrochoid", "--tracer", "1")
        self.click_box("Rd4P")
        self.expect_picture("hypotrochoid-4-points", "--curve", "hypotrochoid", "--tracer", "4")

        self.click("SpObj2")
        self.expect_picture("knot-4-points", "--curve", "knot", "--tracer", "4")
        self.click_box("RdR")
        self.expect_picture("knot-square", "--curve", "knot")

        cx, cy = Layout.image_centre()
        s.wheel(cx, cy, up=True, turns=3)
        s.wheel(cx, cy, up=False, turns=1)
        self.expect_picture("knot-wheel", "--curve", "knot", "--zoom-steps", "2")
        self.click("SpMoins")
        self.expect_picture("knot-zoom-button", "--curve", "knot", "--zoom-steps", "1")

        self.click("SpSatMoins")
        self.click("SpLumPlus")
        knot = ("--curve", "knot", "--zoom-steps", "1", "--saturation-steps", "-1",
                "--luminance-steps", "1")
        self.expect_picture("knot-colour-steps", *knot)

        # The angle list by the keyboard: five steps down from "0" is "45".
        s.xdotool("windowfocus", s.window)
        self.click("CbAngle")
        s.xdotool("key", "--delay", 30, "Down", "Down", "Down", "Down", "Down")
        angle = ("--angle", "5")
        self.expect_picture("knot-angle-45", *knot, *angle)

        # A model file that is not there: a message, and the same knot in black single pixels.
        c3po = self.model("C3PO.O3D")
        os.rename(c3po, c3po + ".away")
        self.click("SpObj11")
        box = s.wait_for_message_box()
        self.log("ok   a missing C3PO.O3D is reported in a message box")
        s.press_return(box)
        s.wait_for_no_message_box()
        self.expect_picture("missing-model", *knot, *angle, "--tracer", "1", "--black")

        os.rename(c3po + ".away", c3po)
        colour = ("--saturation-steps", "-1", "--luminance-steps", "1", *angle)
        self.click("SpObj11")
        self.expect_picture("c3po", "--model", c3po, "11", "--tracer", "1", "--black", *colour)
        self.click_box("CkRGB")
        self.expect_picture("c3po-colour", "--model", c3po, "11", "--tracer", "1", *colour)
        self.click("SpObjet7")
        self.expect_picture("cubes", "--cubes", "1", *colour)

        maya = ("--model", self.model("Maya.O3D"), "250", "--tracer", "1", "--black")
        self.click("SpObjet10")
        self.expect_picture("maya", *maya, *colour)
        maya_file = self.reference_save("maya", *maya)
        if maya_file != model_as_saved(self.model("Maya.O3D")):
            self.fail("the core's save of Maya is not the model's own vertices")
        self.save_and_check("save maya", maya_file)

        self.click("SpRotXPlus")
        turned = (*maya, "--rotate", "x", MINUS_ONE_DEGREE)
        self.expect_picture("maya-x-plus", *turned, *colour)
        turned_file = self.reference_save("maya-x-plus", *turned)
        if turned_file != model_as_saved(self.model("Maya.O3D"), float(MINUS_ONE_DEGREE)):
            self.fail("the core's save of Maya turned about X is not the model turned here")
        self.save_and_check("save maya after X+", turned_file)

        self.click("PaAutoXMoins")
        self.expect_panel("PaAutoXMoins", LIME, "automatic rotation")
        self.expect_panel("PaAutoXYZ", CREAM, "automatic rotation")
        self.expect_rotation_runs("automatic rotation about X")

        # Saving stops nothing, and the rotation goes on behind the message box.
        self.click("SpSauve")
        box = s.wait_for_message_box()
        self.expect_rotation_runs("rotation behind the save message")
        s.press_return(box)
        s.wait_for_no_message_box()
        self.expect_panel("PaAutoXMoins", LIME, "after the save")
        with open(os.path.join(s.scratch, "Objet.O3D"), "rb") as f:
            lines = f.read().count(b"\r\n")
        if lines != maya_file.count(b"\r\n"):
            self.fail(f"save during the rotation: {lines} lines, not one per point of Maya")

        self.click("PaAutoXMoins")
        self.expect_panel("PaAutoXMoins", CREAM, "rotation stopped")
        stopped = s.settle(self.grab_image)
        time.sleep(0.5)
        if self.grab_image() != stopped:
            self.fail("rotation stopped: the picture still changes")

        self.click("SpQuitter")
        self.expect_quit("\"Quitter\"")

    def run_in_session(self, tour):
        """One program in one X server for `tour`; False when no X server can be started."""
        self.session = Session(self.args.app, log=self.log)
        try:
            try:
                self.session.start_x()
            except NoXServer as why:
                print(f"SKIPPED: no X server can be started here: {why}")
                return False
            self.session.start_app()
            tour()
        except Failure as error:
            self.fail(str(error))
            if self.session.app is not None:
                self.log("program output: " + self.session.program_output())
        finally:
            self.session.close()
        return True

    def main(self):
        self.read_layout()
        if not self.run_in_session(self.tour):
            return SKIP
        self.log("---- the keyboard alone")
        self.run_in_session(self.keyboard_tour)
        if self.failures:
            self.log(f"{len(self.failures)} check(s) failed")
            return 1
        self.log("all checks passed")
        # The pictures are kept only where they explain a failure.
        for name in os.listdir(self.work):
            if name.endswith((".ppm", ".o3d")):
                os.remove(os.path.join(self.work, name))
        return 0


if __name__ == "__main__":
    script_main(__doc__.splitlines()[0],
                [("--app", "the lumivex3d program"),
                 ("--reference", "the reference renderer"),
                 ("--source", "the source tree (for the window form)"),
                 ("--work", "a folder for pictures of failures")], Run)
