#!/usr/bin/env python3
"""The picture by hand in the real program, in a private X server, by real X input: a drag turns
the set (checked through the points saved as binary PLY, worked out here without the core), the
picture exported with Ctrl+E equals the screen's picture, and the picture copied with Ctrl+C comes
back from the clipboard unchanged after the set has turned.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import argparse
import math
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from window_layout import IMAGE, Layout, group_offsets  # noqa: E402
from xharness import Failure, NoXServer, Picture, Session  # noqa: E402

SKIP = 77
HALF_DEGREE = math.pi / 360.0
# Exactly representable values; opening centres them on the middle of their bounding box.
POINTS = [(3.5, -2.25, 1.0), (-4.5, 6.75, -3.0), (1.0, 2.0, 5.5), (-2.0, -5.0, 0.25),
          (6.0, 1.5, -4.0)]
HORIZONTAL = 120  # pixels to the right: 60 degrees as "Y+" turns
VERTICAL = 80     # pixels up: 40 degrees as "X-" turns


def centred(points):
    middle = [min(p[a] for p in points) / 2 + max(p[a] for p in points) / 2 for a in range(3)]
    return [tuple(p[a] - middle[a] for a in range(3)) for p in points]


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

    def expect(self, label, ok, detail=""):
        if ok:
            self.log("ok   " + label)
        else:
            self.fail(label + (": " + detail if detail else ""))

    def grab_image(self):
        return self.session.grab(*IMAGE)

    def keys(self, *keys):
        self.session.xdotool("windowfocus", "--sync", self.session.window)
        self.session.xdotool("key", "--delay", 30, *keys)

    def type_into_dialog(self, wanted_title, path):
        dialog = self.session.wait_for_message_box()
        title = self.session.xdotool("getwindowname", dialog).strip()
        if title != wanted_title:
            raise Failure(f"the dialog is titled {title!r}, not {wanted_title!r}")
        self.session.xdotool("windowfocus", "--sync", dialog)
        self.session.xdotool("key", "ctrl+a")
        self.session.xdotool("type", "--delay", 15, path)
        time.sleep(0.3)
        self.session.xdotool("key", "Return")
        # The dialog itself must go; a report of the save may take its place at once.
        deadline = time.monotonic() + 10
        while dialog in self.session.visible_windows():
            if time.monotonic() > deadline:
                raise Failure(f"the dialog {wanted_title!r} is still open")
            time.sleep(0.05)

    def wait_for_file(self, path, label, timeout=10.0):
        deadline = time.monotonic() + timeout
        while not os.path.exists(path) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not os.path.exists(path):
            raise Failure(f"{label}: nothing was written to {path}")
        with open(path, "rb") as f:
            return f.read()

    def drag(self, start, dx, dy, steps=12):
        """A real press at client `start`, `steps` moves to `start` + (dx, dy), a release."""
        ox, oy = self.session.origin
        x, y = start
        chain = ["mousemove", ox + x, oy + y, "sleep", 0.1, "mousedown", 1, "sleep", 0.05]
        for k in range(1, steps + 1):
            chain += ["mousemove", ox + x + dx * k // steps, oy + y + dy * k // steps,
                      "sleep", 0.02]
        chain += ["sleep", 0.05, "mouseup", 1]
        self.session.xdotool(*chain)

    # -- the checks ------------------------------------------------------------------------------

    def check_drag(self):
        s = self.session
        start_picture = s.settle(self.grab_image)
        self.drag((300, 300), HORIZONTAL, 0)
        after_right = s.settle(self.grab_image, changed_from=start_picture)
        self.drag((300, 300), 0, -VERTICAL)
        s.settle(self.grab_image, changed_from=after_right)

        target = os.path.join(s.scratch, "turned.ply")
        self.keys("ctrl+shift+s")
        self.type_into_dialog("Enregistrer les points sous", target)
        box = s.wait_for_message_box()
        s.press_return(box)
        s.wait_for_no_message_box()
        saved = read_binary_ply(self.wait_for_file(target, "Ctrl+Shift+S"))
        expected = turned(centred(POINTS), -HORIZONTAL * HALF_DEGREE, VERTICAL * HALF_DEGREE)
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
        self.keys("ctrl+e")
        self.type_into_dialog("Enregistrer l'image", target)
        exported = decode_png(self.wait_for_file(target, "Ctrl+E"))
        count, first = exported.differences(shown)
        self.expect("the exported PNG is the screen's picture, 636 x 600", count == 0,
                    f"{count} pixels differ; first (x, y, file, screen): {first}")

    def check_copy(self):
        s = self.session
        before = s.settle(self.grab_image)
        s.click(300, 300)  # the picture takes the focus; a click without a move turns nothing
        self.keys("ctrl+c")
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
        self.session = Session(self.args.app, log=self.log)
        try:
            try:
                self.session.start_x()
            except NoXServer as why:
                print(f"SKIPPED: no X server can be started here: {why}")
                return SKIP
            self.session.start_app(args=[points])
            deadline = time.monotonic() + 20
            while "points.xyz" not in self.session.xdotool("getwindowname", self.session.window):
                if time.monotonic() > deadline:
                    raise Failure("the file of the command line did not open")
                time.sleep(0.1)
            self.check_drag()
            self.check_export()
            self.check_copy()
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
