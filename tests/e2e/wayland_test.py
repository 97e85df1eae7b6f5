#!/usr/bin/env python3
"""The real program in a Wayland-only session: a private headless compositor (weston's headless
back-end), no X server and no DISPLAY. Started with QT_QPA_PLATFORM=wayland, and with only
WAYLAND_DISPLAY set, the program must make its window there (the compositor's scene graph shows a
top-level window of its process titled "Lumivex 3D"), keep running without a word about a missing display or platform,
and end on SIGTERM.

Everything started here is ended here, by its own process id.

Exit status: 0 passed, 1 failed (weston missing too: `tools/install-deps.sh test` installs it).
"""

import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

WINDOW_TITLE = "Lumivex 3D"
SESSION_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XAUTHORITY",
                     "XDG_SESSION_TYPE", "QT_QPA_PLATFORM_PLUGIN_PATH")
# What the start prints instead of a window: no display answered, or no plugin for the platform.
REFUSALS = ("aucun affichage graphique", "n'est pas disponible", "no Qt platform plugin")


class Failure(Exception):
    pass


def answers(path):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
        return probe.connect_ex(path) == 0


def end(process, wait=10):
    """Ends a process this test started, by its id; returns its status."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            return process.wait(timeout=wait)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise Failure(f"process {process.pid} did not end within {wait} s of SIGTERM")
    return process.returncode


class Compositor:
    """weston, headless, on a socket of its own in a private runtime folder."""

    def __init__(self, scratch):
        self.runtime = os.path.join(scratch, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket_name = f"lumivex-wayland-{os.getpid()}"
        self.log_path = os.path.join(scratch, "weston.log")
        self.log = open(self.log_path, "w")
        env = {k: v for k, v in os.environ.items() if k not in SESSION_VARIABLES}
        # No weston.ini of the user's: the scratch folder's, which has none.
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=scratch,
                   XDG_CONFIG_HOME=os.path.join(scratch, ".config"))
        # The default desktop shell maps each top-level window as a desktop would; --debug lets
        # weston-debug read the scene graph, where a client's window shows with its title and
        # process id.
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={self.socket_name}",
             "--idle-time=0", "--debug", "--width=1280", "--height=1024"],
            env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        path = os.path.join(self.runtime, self.socket_name)
        deadline = time.monotonic() + 20
        while not answers(path):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise Failure(f"weston did not start:\n{self.log_text()}")
            time.sleep(0.1)

    def log_text(self):
        self.log.flush()
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def scene_graph(self):
        env = {k: v for k, v in os.environ.items() if k not in SESSION_VARIABLES}
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket_name)
        done = subprocess.run(["weston-debug", "scene-graph"], env=env, capture_output=True,
                              timeout=20, stdin=subprocess.DEVNULL)
        return done.stdout.decode(errors="replace")

    def close(self):
        end(self.process)
        self.log.close()


def window_of(pid, graph):
    """Whether the scene graph holds a top-level window of process `pid` with the title."""
    return any(f"role xdg_toplevel, PID {pid}," in line and "top-level window" in line
               and WINDOW_TITLE in line for line in graph.splitlines())


def check_start(app, compositor, scratch, label, extra):
    env = {k: v for k, v in os.environ.items() if k not in SESSION_VARIABLES}
    env.update(HOME=scratch, XDG_CONFIG_HOME=os.path.join(scratch, ".config"),
               XDG_RUNTIME_DIR=compositor.runtime, WAYLAND_DISPLAY=compositor.socket_name)
    env.update(extra)
    err_path = os.path.join(scratch, "stderr.txt")
    with open(err_path, "w") as err:
        process = subprocess.Popen([app], env=env, cwd=scratch, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=err)
    try:
        # The window shows in the compositor, and the program is still there 3 s after its start.
        started = time.monotonic()
        graph = ""
        while time.monotonic() - started < 15 and process.poll() is None:
            graph = compositor.scene_graph()
            if window_of(process.pid, graph):
                break
            time.sleep(0.3)
        time.sleep(max(0.0, 3 - (time.monotonic() - started)))
        alive = process.poll() is None
    finally:
        status = end(process)
    with open(err_path, errors="replace") as f:
        err_text = f.read()
    problems = []
    if not alive:
        problems.append(f"the program ended by itself with status {status}")
    if not window_of(process.pid, graph):
        problems.append(f"no window of process {process.pid} titled {WINDOW_TITLE!r} in the "
                        f"scene graph:\n{graph}")
    if any(refusal in err_text for refusal in REFUSALS):
        problems.append("a missing display or platform was reported")
    # SIGTERM ends it through the default action, after it removed any temporary save.
    if alive and status not in (0, -signal.SIGTERM):
        problems.append(f"status {status} after SIGTERM")
    if problems:
        print(f"FAIL {label}: " + "; ".join(problems) + f"\n  stderr: {err_text!r}")
        return False
    print(f"ok   {label}")
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True, help="the lumivex3d program")
    args = parser.parse_args()
    for tool in ("weston", "weston-debug"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is missing (tools/install-deps.sh test installs weston)")
            return 1
    app = os.path.abspath(args.app)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="lumivex-wayland-") as scratch:
        try:
            compositor = Compositor(scratch)
        except Failure as failure:
            print(f"FAIL {failure}")
            return 1
        try:
            cases = [
                ("QT_QPA_PLATFORM=wayland, no DISPLAY", {"QT_QPA_PLATFORM": "wayland"}),
                ("only WAYLAND_DISPLAY, no DISPLAY nor QT_QPA_PLATFORM", {}),
            ]
            for label, extra in cases:
                if not check_start(app, compositor, scratch, label, extra):
                    failures += 1
        finally:
            try:
                compositor.close()
            except Failure as failure:
                print(f"FAIL {failure}")
                failures += 1
    print("all checks passed" if failures == 0 else f"{failures} check(s) failed")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
