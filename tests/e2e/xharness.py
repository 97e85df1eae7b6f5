"""A private X server, the real program in a scratch folder, real X input and screenshots.

Python 3 standard library only. Everything started here is ended by `Session.close()`, which
the callers run in a `finally`; processes are ended by their own ids only.
"""

import os
import random
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import zlib

SCREEN = (1280, 1024)
WINDOW_NAME = "Lumivex 3D"
MODEL_FILES = ("Maya.O3D", "C3PO.O3D")


class NoXServer(Exception):
    """No X server can be started on this machine: the caller skips, it does not fail."""


class Failure(AssertionError):
    pass


# ---------------------------------------------------------------------------------------------
# Pictures: RGB bytes, row by row, no padding.

class Picture:
    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = bytes(rgb)

    def crop(self, x, y, width, height):
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            raise Failure(f"crop {width}x{height}+{x}+{y} leaves the {self.width}x{self.height} picture")
        rows = []
        for row in range(y, y + height):
            start = (row * self.width + x) * 3
            rows.append(self.rgb[start:start + width * 3])
        return Picture(width, height, b"".join(rows))

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def differences(self, other, limit=8):
        """(count of differing pixels, a few of them as (x, y, mine, theirs))."""
        if (self.width, self.height) != (other.width, other.height):
            return self.width * self.height, [("size", (self.width, self.height),
                                               (other.width, other.height))]
        if self.rgb == other.rgb:
            return 0, []
        count, first = 0, []
        a, b = self.rgb, other.rgb
        for i in range(0, len(a), 3):
            if a[i:i + 3] != b[i:i + 3]:
                count += 1
                if len(first) < limit:
                    p = i // 3
                    first.append((p % self.width, p // self.width, tuple(a[i:i + 3]),
                                  tuple(b[i:i + 3])))
        return count, first

    def __eq__(self, other):
        return isinstance(other, Picture) and (self.width, self.height, self.rgb) == (
            other.width, other.height, other.rgb)

    def write_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            f.write(self.rgb)

    def write_png(self, path):
        stride = self.width * 3
        raw = b"".join(b"\x00" + self.rgb[r * stride:(r + 1) * stride] for r in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                    chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_ppm(path):
    """A binary PPM with maxval 255, as the reference renderer writes it."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Failure(f"{path}: not a P6 picture with maxval 255")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise Failure(f"{path}: truncated")
    return Picture(width, height, pixels)


def parse_xwd(data):
    """A window as xwd dumps it from a TrueColor screen of depth 24, packed in 24 or 32 bits a
    pixel (the server chooses), in either byte order."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32) or depth != 24 or (red_mask, green_mask, blue_mask) != (
            0xFF0000, 0xFF00, 0xFF):
        raise Failure(f"xwd: unexpected pixel format depth {depth}, {bits_per_pixel} bits")
    size = bits_per_pixel // 8
    offset = header_size + 12 * ncolors
    body = data[offset:offset + bytes_per_line * height]
    if len(body) < bytes_per_line * height:
        raise Failure("xwd: truncated picture")
    # Least significant byte first: blue, green, red (, pad); else (pad,) red, green, blue.
    if byte_order == 0:
        red, green, blue = 2, 1, 0
    else:
        red, green, blue = size - 3, size - 2, size - 1
    rgb = bytearray(width * height * 3)
    span = width * 3
    for row in range(height):
        line = body[row * bytes_per_line:row * bytes_per_line + width * size]
        out = row * span
        rgb[out:out + span:3] = line[red::size]
        rgb[out + 1:out + span:3] = line[green::size]
        rgb[out + 2:out + span:3] = line[blue::size]
    return Picture(width, height, rgb)


# ---------------------------------------------------------------------------------------------
# The X server and the program.

def _die_with_parent():
    """Run in each child before it starts: the kernel ends it when this test process dies, even
    by a signal that leaves no time for clean-up (a ctest timeout)."""
    import ctypes
    import signal
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _require(tool):
    if shutil.which(tool) is None:
        raise Failure(f"the tool '{tool}' is missing (tools/install-deps.sh installs it)")


class Session:
    """Xvfb on a display it chooses itself, and the program running in a scratch copy of its
    folder. Coordinates given to the input methods are in the window's client area."""

    def __init__(self, app_path, log=print):
        self.app_path = os.path.abspath(app_path)
        self.log = log
        self.xvfb = None
        self.app = None
        self.display = None
        self.scratch = None
        self.app_folder = None
        self.window = None
        self.origin = (0, 0)
        self.size = (0, 0)
        self.app_output = None
        self.xvfb_output = None

    # -- start and stop ------------------------------------------------------------------------

    def start_x(self, attempts=8):
        if shutil.which("Xvfb") is None:
            raise NoXServer("Xvfb is not installed")
        for tool in ("xdotool", "xwd"):
            _require(tool)
        # A display number drawn at random far above the usual ones, so that servers that other
        # tests or people start at the same time on :0, :1 or :99 never meet this one.
        why = "no attempt"
        for _ in range(attempts):
            number = random.randrange(200, 6000)
            if os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            why = self._try_display(number)
            if why is None:
                self.display = f":{number}"
                self._wait_for_server()
                self.log(f"Xvfb on display {self.display}")
                return
        raise NoXServer(why)

    def _try_display(self, number):
        """Starts Xvfb on that display; None once it is ready, else what went wrong."""
        read_end, write_end = os.pipe()
        # A file, not a pipe: nobody reads the server's messages while it runs.
        output = tempfile.TemporaryFile()
        try:
            # -noreset: by default the server resets when its last client leaves, and a program
            # connecting during that reset (the readiness probe has just left) is refused.
            server = subprocess.Popen(
                ["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0",
                 f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=output,
                preexec_fn=_die_with_parent)
        except OSError as error:
            os.close(read_end)
            output.close()
            return f"Xvfb cannot be started: {error}"
        finally:
            os.close(write_end)
        if self._read_display_number(read_end) == number:
            self.xvfb, self.xvfb_output = server, output
            return None
        self._end(server)
        output.seek(0)
        err = output.read().decode(errors="replace")
        output.close()
        return f"Xvfb did not come up on :{number}: " + err[-400:]

    @staticmethod
    def _read_display_number(fd, timeout=15.0):
        import select
        data, deadline = b"", time.monotonic() + timeout
        try:
            while not data.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([fd], [], [], left)[0]:
                    return None
                chunk = os.read(fd, 32)
                if not chunk:
                    return None
                data += chunk
        finally:
            os.close(fd)
        text = data.decode().strip()
        return int(text) if text.isdigit() else None

    def _wait_for_server(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            done = subprocess.run(["xdotool", "getdisplaygeometry"], env=self.x_env(),
                                  capture_output=True, timeout=5)
            if done.returncode == 0:
                return
            time.sleep(0.1)
        raise NoXServer(f"Xvfb on {self.display} does not answer")

    def x_env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("XAUTHORITY", None)
        return env

    def start_app(self, args=(), folder=None, stdin=None):
        """Copies the program and its model files into a scratch folder and starts it there,
        with `args` on its command line and the scratch folder as its home; with `folder`, a
        name as bytes that need not be valid in any encoding, the program and its models go
        into that subfolder of the scratch folder. `app_folder` is where the program then lies.
        With `stdin`, those bytes come down a pipe on the program's standard input, which then
        closes."""
        app_dir = os.path.dirname(self.app_path)
        self.scratch = tempfile.mkdtemp(prefix="lumivex-e2e-")
        self.app_folder = self.scratch
        if folder is not None:
            self.app_folder = os.path.join(os.fsencode(self.scratch), folder)
            os.mkdir(self.app_folder)
        binary = self.beside_app(os.path.basename(self.app_path))
        shutil.copy2(self.app_path, binary)
        for name in MODEL_FILES:
            source = os.path.join(app_dir, name)
            if not os.path.isfile(source):
                raise Failure(f"model file {source} is missing beside the program")
            shutil.copy2(source, self.beside_app(name))
        env = self.x_env()
        env["QT_QPA_PLATFORM"] = "xcb"
        runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(runtime, 0o700)
        env["XDG_RUNTIME_DIR"] = runtime
        # The settings the program keeps (its last folder) stay in the scratch folder.
        env["HOME"] = self.scratch
        env["XDG_CONFIG_HOME"] = os.path.join(self.scratch, ".config")
        # Under the sanitizers: leaks of the system libraries are not the program's.
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        env["LSAN_OPTIONS"] = ":".join(
            filter(None, [env.get("LSAN_OPTIONS"), f"suppressions={suppressions}"]))
        # The picture is compared pixel for pixel: no scaling of any kind.
        for name in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                     "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI"):
            env.pop(name, None)
        self.app_output = open(os.path.join(self.scratch, "program-output.txt"), "w+b")
        # Started from another folder, so a program that wrote into its working directory
        # instead of its own would be caught.
        elsewhere = os.path.join(self.scratch, "elsewhere")
        os.mkdir(elsewhere)
        self.app = subprocess.Popen([binary, *args], cwd=elsewhere, env=env, stdout=self.app_output,
                                    stderr=subprocess.STDOUT, preexec_fn=_die_with_parent,
                                    stdin=None if stdin is None else subprocess.PIPE)
        if stdin is not None:
            # Written beside the start, as a producer would: the pipe holds less than a file.
            # The feeder owns the pipe: the end of the program does not look at it.
            pipe, self.app.stdin = self.app.stdin, None

            def feed():
                try:
                    pipe.write(stdin)
                    pipe.close()
                except OSError:
                    pass
            threading.Thread(target=feed, daemon=True).start()
        self.window = self._find_window()
        self.origin, self.size = self.window_geometry(self.window)
        self.log(f"window {self.window} at {self.origin}, client area {self.size}")

    def beside_app(self, name):
        """The path of `name` in the program's folder, as bytes where that folder's name is."""
        if isinstance(self.app_folder, bytes):
            return os.path.join(self.app_folder, os.fsencode(name))
        return os.path.join(self.app_folder, name)

    def _find_window(self, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.app.poll() is not None:
                raise Failure(f"the program ended at start with status {self.app.returncode}: "
                              + self.program_output())
            found = self.xdotool("search", "--onlyvisible", "--name", WINDOW_NAME, check=False)
            ids = [int(w) for w in found.split()]
            mine = [w for w in ids if self.window_pid(w) in (self.app.pid, None)]
            if mine:
                return mine[0]
            time.sleep(0.1)
        raise Failure(f"no visible window named '{WINDOW_NAME}' within {timeout:.0f} s")

    def close(self):
        """Ends the program and the X server, whatever state they are in."""
        if self.app is not None:
            self._end(self.app)
            self.app = None
        if self.xvfb is not None:
            self._end(self.xvfb)
            self.xvfb = None
        for output in (self.app_output, self.xvfb_output):
            if output is not None:
                output.close()
        self.app_output = self.xvfb_output = None
        if self.scratch is not None:
            shutil.rmtree(self.scratch, ignore_errors=True)
            self.scratch = None

    @staticmethod
    def _end(process):
        if process.poll() is None:
            process.terminate()
            try:
                return process.communicate(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
        try:
            return process.communicate(timeout=5)
        except (subprocess.TimeoutExpired, ValueError):
            return None, None

    def program_output(self):
        if self.app_output is None:
            return ""
        self.app_output.flush()
        self.app_output.seek(0)
        return self.app_output.read().decode(errors="replace")[-2000:]

    # -- X tools -------------------------------------------------------------------------------

    def xdotool(self, *args, check=True):
        done = subprocess.run(["xdotool", *[str(a) for a in args]], env=self.x_env(),
                              capture_output=True, timeout=20)
        if check and done.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))}: "
                          f"{done.stderr.decode(errors='replace').strip()}")
        return done.stdout.decode()

    def window_pid(self, window):
        out = self.xdotool("getwindowpid", window, check=False).strip()
        return int(out) if out.isdigit() else None

    def window_geometry(self, window):
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.lstrip("-").isdigit() else value
        return (values["X"], values["Y"]), (values["WIDTH"], values["HEIGHT"])

    def visible_windows(self):
        found = self.xdotool("search", "--onlyvisible", "--pid", self.app.pid, check=False)
        return [int(w) for w in found.split()]

    def request_close(self, window):
        """What a window manager sends for the close box: a WM_DELETE_WINDOW message of the
        WM_PROTOCOLS kind. Xvfb runs none, and xdotool can only destroy a window."""
        import ctypes
        import ctypes.util
        name = ctypes.util.find_library("X11")
        if name is None:
            raise Failure("libX11 is missing: no close request can be sent")
        xlib = ctypes.CDLL(name)
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                    ctypes.c_void_p]
        xlib.XFlush.argtypes = [ctypes.c_void_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):  # XEvent: 24 longs whatever its kind
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        display = xlib.XOpenDisplay(self.display.encode())
        if not display:
            raise Failure(f"cannot open display {self.display} to send a close request")
        try:
            event = Event()
            event.xclient.type = 33  # ClientMessage
            event.xclient.window = window
            event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.xclient.format = 32
            event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            event.xclient.data[1] = 0  # CurrentTime
            if not xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
                raise Failure("XSendEvent refused the close request")
            xlib.XFlush(display)
        finally:
            xlib.XCloseDisplay(display)

    # -- input ---------------------------------------------------------------------------------

    # No "--sync" on the moves: it waits for the pointer to move, and hangs for seconds when it
    # is already there. The server handles the motion before the press all the same.
    def click(self, x, y, button=1):
        """A real press and release at client (x, y)."""
        self.xdotool("mousemove", self.origin[0] + x, self.origin[1] + y, "click", button)

    def wheel(self, x, y, up, turns=1):
        self.xdotool("mousemove", self.origin[0] + x, self.origin[1] + y,
                     "click", "--repeat", turns, "--delay", 50, 4 if up else 5)

    def focus(self, window, timeout=10.0):
        """Gives the window the keyboard. A window just found may not be viewable yet, which X
        refuses (BadMatch): try again until it is."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.xdotool("windowfocus", "--sync", window)
                return
            except Failure:
                if time.monotonic() >= deadline:
                    raise
                time.sleep(0.1)

    def press_return(self, window):
        self.focus(window)
        self.xdotool("key", "Return")

    def keys(self, *keys, window=None):
        """Real key presses, "ctrl+e" and the like, into the main window or the one given."""
        self.focus(self.window if window is None else window)
        self.xdotool("key", "--delay", 30, *keys)

    def drag(self, x, y, dx, dy, steps=12):
        """A real press of the left button at client (x, y), `steps` moves to (x + dx, y + dy),
        a release there."""
        ox, oy = self.origin
        chain = ["mousemove", ox + x, oy + y, "sleep", 0.1, "mousedown", 1, "sleep", 0.05]
        for k in range(1, steps + 1):
            chain += ["mousemove", ox + x + dx * k // steps, oy + y + dy * k // steps,
                      "sleep", 0.02]
        self.xdotool(*chain, "sleep", 0.05, "mouseup", 1)

    def wait_for_dialog(self, wanted_title, timeout=10.0):
        """The program's visible window of that title besides the main one; fails on timeout."""
        deadline = time.monotonic() + timeout
        seen = []
        while time.monotonic() < deadline:
            seen = [(w, self.xdotool("getwindowname", w, check=False).strip())
                    for w in self.visible_windows() if w != self.window]
            for window, title in seen:
                if title == wanted_title:
                    return window
            time.sleep(0.05)
        raise Failure(f"no dialog titled {wanted_title!r}; the program shows {seen}")

    def type_into_dialog(self, wanted_title, path, timeout=10.0):
        """Waits for the program's dialog of that title, types `path` over its proposed name,
        presses Return and waits for that dialog to close (a report may take its place at
        once)."""
        dialog = self.wait_for_dialog(wanted_title, timeout)
        self.focus(dialog)
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", 15, path)
        time.sleep(0.3)
        self.xdotool("key", "Return")
        deadline = time.monotonic() + timeout
        while dialog in self.visible_windows():
            if time.monotonic() > deadline:
                raise Failure(f"the dialog {wanted_title!r} is still open")
            time.sleep(0.05)

    @staticmethod
    def wait_for_file(path, label, timeout=10.0):
        """The bytes of `path` once it exists; a failure naming `label` if it never does."""
        deadline = time.monotonic() + timeout
        while not os.path.exists(path) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not os.path.exists(path):
            raise Failure(f"{label}: nothing was written to {path}")
        with open(path, "rb") as f:
            return f.read()

    def wait_for_report_of_save(self, path, wanted_title, timeout=120.0):
        """The report of a save that writes `path`. A long save first shows a progress dialog of
        the same title; the report can only come once the file is in place, so every window seen
        before `path` exists is passed over."""
        deadline = time.monotonic() + timeout
        before = set()
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise Failure(f"nothing was written to {path} within {timeout:.0f} s")
            windows = self.visible_windows()
            if not os.path.exists(path):
                before.update(windows)
            time.sleep(0.05)
        while time.monotonic() < deadline:
            for window in self.visible_windows():
                if window in before or window == self.window:
                    continue
                if self.xdotool("getwindowname", window, check=False).strip() == wanted_title:
                    return window
            time.sleep(0.05)
        raise Failure(f"no report titled {wanted_title!r} came after {path} was written")

    def wait_for_message_box(self, timeout=10.0):
        """The id of the first visible window of the program besides the main one."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            others = [w for w in self.visible_windows() if w != self.window]
            if others:
                return others[0]
            time.sleep(0.05)
        raise Failure(f"no message box appeared within {timeout:.0f} s")

    def wait_for_no_message_box(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not [w for w in self.visible_windows() if w != self.window]:
                return
            time.sleep(0.05)
        raise Failure("the message box is still open")

    # -- screenshots ---------------------------------------------------------------------------

    def screen(self, window=None):
        """The whole window (the main one unless another is given), with whatever covers it."""
        window = self.window if window is None else window
        done = subprocess.run(["xwd", "-id", str(window), "-silent", "-display", self.display],
                              capture_output=True, timeout=20)
        if done.returncode != 0:
            raise Failure("xwd: " + done.stderr.decode(errors="replace"))
        return parse_xwd(done.stdout)

    def grab(self, x, y, width, height):
        """A rectangle of the client area."""
        return self.screen().crop(x, y, width, height)

    def grab_window(self):
        return self.screen()

    def settle(self, grab, timeout=10.0, interval=0.08, changed_from=None):
        """Polls `grab()` until two pictures in a row are equal (and, if given, differ from
        `changed_from`); returns the last one. Fails on timeout."""
        deadline = time.monotonic() + timeout
        last = grab()
        while time.monotonic() < deadline:
            time.sleep(interval)
            now = grab()
            if now == last and (changed_from is None or now != changed_from):
                return now
            last = now
        raise Failure(f"the picture did not settle within {timeout:.0f} s")

    def wait_for_picture(self, grab, expected, timeout=15.0, interval=0.08):
        """Polls until `grab()` equals `expected`; returns (True, picture) or, once the time is
        up, (False, the last picture)."""
        deadline = time.monotonic() + timeout
        while True:
            now = grab()
            if now == expected:
                return True, now
            if time.monotonic() >= deadline:
                return False, now
            time.sleep(interval)


# ---------------------------------------------------------------------------------------------
# A script of checks.

SKIP = 77  # the exit status ctest shows as skipped: no X server could be started here


class Checks:
    """What a real-window script shares: a log with times, the failures gathered, and one run
    of its tour in a fresh X server and program."""

    def __init__(self, app_path):
        self.app_path = app_path
        self.failures = []
        self.session = None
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

    def expect_equal(self, label, got, wanted):
        self.expect(label, got == wanted, f"\n  got    {got!r}\n  wanted {wanted!r}")

    def run(self, tour, args=(), stdin=None):
        """Starts X and the program with `args`, runs `tour()`, ends both; the exit status: 0
        passed, 1 failed, SKIP without an X server."""
        self.session = Session(self.app_path, log=self.log)
        try:
            try:
                self.session.start_x()
            except NoXServer as why:
                print(f"SKIPPED: no X server can be started here: {why}")
                return SKIP
            self.session.start_app(args=args, stdin=stdin)
            tour()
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


def _end_on_terminate(signum, frame):
    # A terminated test still ends what it started: SystemExit runs the clean-up.
    raise SystemExit(f"terminated by signal {signum}")


def script_main(description, options, make_run):
    """The body of a script's `__main__`: parses `options` ((flag, help) pairs, each required),
    lets SIGTERM end it cleanly, and exits with the status of `make_run(args).main()`."""
    import argparse
    import signal
    import sys
    parser = argparse.ArgumentParser(description=description)
    for flag, help_text in options:
        parser.add_argument(flag, required=True, help=help_text)
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, _end_on_terminate)
    sys.exit(make_run(args).main())
