#!/usr/bin/env python3
"""The picture by hand in the real program, in a private X server, by real X input: a drag turns
the set (checked through the points saved as binary PLY, worked out here without the core), the
picture exported with Ctrl+E equals the screen's picture, a name typed there without extension
over an existing picture brings the question whether to replace it, and the picture copied with
Ctrl+C comes back from the clipboard unchanged after the set has turned; the picture's menu opens
by the right button, the Menu key and Shift+F10.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from point_sets import box_middle, centred, moved_by  # noqa: E402
from window_layout import IMAGE, Layout, group_offsets  # noqa: E402
from xharness import Checks, Failure, Picture, script_main  # noqa: E402

HALF_DEGREE = math.pi / 360.0
# Exactly representable values; opening centres them on the middle of their bounding box.
POINTS = [(3.5, -2.25, 1.0), (-4.5, 6.75, -3.0), (1.0, 2.0, 5.5), (-2.0, -5.0, 0.25),
          (6.0, 1.5, -4.0)]
HORIZONTAL = 120  # pixels to the right: 60 degrees as "Y+" turns
VERTICAL = 80     # pixels up: 40 degrees as "X-" turns


def turned(points, about_y, about_x):
    """Each point turned about Y, then about X (a positive angle about Y turns +Z towards +X,
    about X turns +Y towards +Z)."""
    out = []
    for x, y, z in points:
        c, s = math.cos(about_y), math.sin(about_y)
        x, z = x * c + z * s, z * c - x * s
        c, s = math.cos(about_x), math.sin(about_x)
        y, z = y * c - z * s, z * c + y * s
        out.append((x, y, z))
    return out


def read_binary_ply(data):
    """The vertices of a binary little-endian PLY of double x, y, z, as the save writes it."""
    end = data.find(b"end_header\n")
    if not data.startswith(b"ply\n") or end < 0:
        raise Failure("the saved file is no PLY")
    header = data[:end].decode().splitlines()
    count = next(int(line.split()[2]) for line in header if line.startswith("element vertex"))
    body = data[end + len(b"end_header\n"):]
    if len(body) != 24 * count:
        raise Failure(f"the PLY body holds {len(body)} bytes for {count} vertices")
    return [struct.unpack_from("<ddd", body, 24 * i) for i in range(count)]


def decode_png(data):
    """An 8-bit RGB or RGBA PNG without interlace, as Qt writes it, as a Picture (alpha
    dropped)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise Failure(f"PNG of depth {depth}, colour type {colour}, interlace {interlace}")
    size = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * size
    rows, previous = [], bytearray(stride)
    for r in range(height):
        kind = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up = previous[i]
            corner = previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + best) & 0xFF
        rows.append(bytes(line))
        previous = line
    rgb = bytearray()
    for line in rows:
        if size == 3:
            rgb += line
        else:
            for i in range(0, stride, 4):
                rgb += line[i:i + 3]
    return Picture(width, height, rgb)


class Run(Checks):
    def __init__(self, args):
        super().__init__(args.app)
        self.args = args
        self.work = os.path.abspath(args.work)
        os.makedirs(self.work, exist_ok=True)
        self.layout = None

    def grab_image(self):
        return self.session.grab(*IMAGE)

    def check_drag(self):
        s = self.session
        start_picture = s.settle(self.grab_image)
        s.drag(300, 300, HORIZONTAL, 0)
        after_right = s.settle(self.grab_image, changed_from=start_picture)
        s.drag(300, 300, 0, -VERTICAL)
        s.settle(self.grab_image, changed_from=after_right)

        target = os.path.join(s.scratch, "turned.ply")
        s.keys("ctrl+shift+s")
        s.type_into_dialog("Enregistrer les points sous", target)
        s.press_return(s.wait_for_message_box())
        s.wait_for_no_message_box()
        saved = read_binary_ply(s.wait_for_file(target, "Ctrl+Shift+S"))
        # Turned about the middle of the file's box, in the file's own coordinates.
        expected = moved_by(turned(centred(POINTS), -HORIZONTAL * HALF_DEGREE,
                                   VERTICAL * HALF_DEGREE), box_middle(POINTS))
        worst = 0.0
        if len(saved) == len(expected):
            for got, want in zip(saved, expected):
                for g, w in zip(got, want):
                    worst = max(worst, abs(g - w) / max(1.0, abs(w)))
        self.expect("a drag right then up turns about Y by the horizontal angle, then about X by "
                    "the vertical one", len(saved) == len(expected) and worst <= 1e-9,
                    f"worst relative difference {worst:.3g}; saved {saved}, expected {expected}")

    def check_export(self):
        s = self.session
        shown = s.settle(self.grab_image)
        target = os.path.join(s.scratch, "picture.png")
        s.keys("ctrl+e")
        s.type_into_dialog("Enregistrer l'image", target)
        exported = decode_png(s.wait_for_file(target, "Ctrl+E"))
        count, first = exported.differences(shown)
        self.expect("the exported PNG is the screen's picture, 636 x 600", count == 0,
                    f"{count} pixels differ; first (x, y, file, screen): {first}")

    def check_export_asks_before_replacing(self):
        """A name typed without extension over an existing picture: the dialog asks whether to
        replace that picture, and "no" leaves it as it was."""
        s = self.session
        precious = os.path.join(s.scratch, "precious.png")
        kept = b"not a picture, and it must stay so"
        with open(precious, "wb") as f:
            f.write(kept)
        s.keys("ctrl+e")
        dialog = s.wait_for_dialog("Enregistrer l'image")
        s.focus(dialog)
        s.xdotool("key", "ctrl+a")
        s.xdotool("type", "--delay", 15, os.path.join(s.scratch, "precious"))
        time.sleep(0.3)
        s.xdotool("key", "Return")
        # The question carries the dialog's title; the completer's list, if any, has none.
        question, deadline = None, time.monotonic() + 5
        while question is None and time.monotonic() < deadline:
            for window in s.visible_windows():
                if window not in (s.window, dialog) and s.xdotool(
                        "getwindowname", window, check=False).strip() == "Enregistrer l'image":
                    question = window
            time.sleep(0.05)
        self.expect("Ctrl+E asks before replacing precious.png with a name typed without "
                    "extension", question is not None, "no question came")
        if question is not None:
            s.keys("Escape", window=question)  # "Non"
            deadline = time.monotonic() + 5
            while question in s.visible_windows() and time.monotonic() < deadline:
                time.sleep(0.05)
            self.expect("after \"Non\" the save dialog is still open",
                        dialog in s.visible_windows())
            if dialog in s.visible_windows():
                s.keys("Escape", window=dialog)
        s.wait_for_no_message_box()
        with open(precious, "rb") as f:
            self.expect_equal("precious.png is left as it was", f.read(), kept)
        self.expect("nothing is written under the typed name itself",
                    not os.path.exists(os.path.join(s.scratch, "precious")))

    def check_copy(self):
        s = self.session
        before = s.settle(self.grab_image)
        s.click(300, 300)  # the picture takes the focus; a click without a move turns nothing
        s.keys("ctrl+c")
        time.sleep(0.3)
        x, y = self.layout.centre("SpRotYPlus")
        s.click(x, y)
        s.settle(self.grab_image, changed_from=before)
        done = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"],
                              env=s.x_env(), capture_output=True, timeout=20)
        if done.returncode != 0:
            raise Failure("xclip: " + done.stderr.decode(errors="replace").strip())
        copied = decode_png(done.stdout)
        count, first = copied.differences(before)
        self.expect("the clipboard keeps the picture from before the turn", count == 0,
                    f"{count} pixels differ; first (x, y, clipboard, before): {first}")

    def check_menu(self):
        """The picture's menu opens by the right button, the Menu key and Shift+F10."""
        s = self.session
        s.click(300, 300)  # the picture takes the focus
        for way, open_it in (("the right button", lambda: s.click(300, 300, button=3)),
                             ("the Menu key", lambda: s.keys("Menu")),
                             ("Shift+F10", lambda: s.keys("shift+F10"))):
            open_it()
            try:
                menu = s.wait_for_message_box(timeout=5)
            except Failure:
                self.fail(f"{way} opens no menu on the picture")
                continue
            self.log(f"ok   {way} opens the picture's menu")
            s.xdotool("key", "Escape")
            deadline = time.monotonic() + 5
            while menu in s.visible_windows():
                if time.monotonic() > deadline:
                    raise Failure("Escape does not close the picture's menu")
                time.sleep(0.05)

    def tour(self):
        deadline = time.monotonic() + 20
        while "points.xyz" not in self.session.xdotool("getwindowname", self.session.window):
            if time.monotonic() > deadline:
                raise Failure("the file of the command line did not open")
            time.sleep(0.1)
        self.check_drag()
        self.check_export()
        self.check_export_asks_before_replacing()
        self.check_copy()
        self.check_menu()

    def main(self):
        if shutil.which("xclip") is None:
            self.fail("the tool 'xclip' is missing (tools/install-deps.sh installs it)")
            return 1
        points = os.path.join(self.work, "points.xyz")
        with open(points, "w") as f:
            for p in POINTS:
                f.write("%r %r %r\n" % p)
        offsets, faults = group_offsets(os.path.join(self.args.source, "app", "lumivex3d_main.ui"))
        for fault in faults:
            self.fail("layout: " + fault)
        self.layout = Layout(offsets)
        return self.run(self.tour, args=[points])


if __name__ == "__main__":
    script_main(__doc__.splitlines()[0],
                [("--app", "the lumivex3d program"),
                 ("--source", "the source tree (for the window form)"),
                 ("--work", "a folder for the files it opens")], Run)
