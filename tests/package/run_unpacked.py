#!/usr/bin/env python3
"""The Debian package unpacked into a scratch root (dpkg-deb -x) and its program started there
by its menu entry's command, as an unprivileged user whose home is a scratch folder, in a
private X server driven by real clicks: both models load from the package's share/lumivex3d,
and "Sauve Data" writes ~/.local/share/lumivex3d/Objet.O3D, makes the folders it needs for the
user alone, and writes nothing into the package's folders. (The message's text is checked by the
window tests, which can read it.)

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

E2E = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e")
sys.path.insert(0, E2E)

from real_window_test import model_as_saved  # noqa: E402
from window_layout import PANEL, PANEL_CONTROLS  # noqa: E402
from xharness import Failure, NoXServer, Session, _die_with_parent  # noqa: E402

SKIP = 77
NOBODY = 65534


def unpack(deb, root):
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    os.chmod(root, 0o755)


def menu_command(root):
    """The argument list of the menu entry's Exec line, with no file for its %f."""
    path = os.path.join(root, "usr/share/applications/org.lumivex.Lumivex3D.desktop")
    with open(path, encoding="utf-8") as f:
        exec_line = next(line for line in f if line.startswith("Exec="))
    return [word for word in shlex.split(exec_line[len("Exec="):].strip()) if word != "%f"]


def tree(root):
    """Every path under root with its size and modification time."""
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            info = os.stat(path)
            found[path] = (info.st_size, info.st_mtime_ns)
    return found


class InstalledSession(Session):
    """The program of the unpacked package, started by its command on the PATH, as `uid`."""

    def start_installed(self, root, home, uid):
        self.scratch = None  # the caller owns and removes its folders
        env = self.x_env()
        for name in ("XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
            env.pop(name, None)
        env.update(HOME=home, PATH=os.path.join(root, "usr/bin") + ":/usr/bin:/bin",
                   QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
        suppressions = os.path.join(E2E, "lsan.supp")
        env["LSAN_OPTIONS"] = ":".join(
            filter(None, [env.get("LSAN_OPTIONS"), f"suppressions={suppressions}"]))
        command = menu_command(root)
        if os.geteuid() == 0:
            command = ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", "--"] + command
        self.app_output = tempfile.TemporaryFile()
        self.app = subprocess.Popen(command, cwd=home, env=env, stdout=self.app_output,
                                    stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        self.window = self._find_window()
        self.origin, self.size = self.window_geometry(self.window)

    def click_control(self, name):
        x, y, w, h = PANEL_CONTROLS[name]
        self.click(PANEL[0] + x + w // 2, PANEL[1] + y + h // 2)


class Run:
    def __init__(self, args):
        self.args = args
        self.failures = []

    def fail(self, text):
        print("FAIL " + text, flush=True)
        self.failures.append(text)

    def expect_no_message(self, s, label):
        try:
            box = s.wait_for_message_box(timeout=1.5)
        except Failure:
            return
        self.fail(f"{label}: a message box came up")
        s.press_return(box)
        s.wait_for_no_message_box()

    def save_model(self, s, root, home, button, model):
        target = os.path.join(home, ".local/share/lumivex3d/Objet.O3D")
        s.click_control(button)
        self.expect_no_message(s, f"loading {model}")
        s.click_control("SpSauve")
        box = s.wait_for_message_box()
        s.press_return(box)
        s.wait_for_no_message_box()
        expected = model_as_saved(os.path.join(root, "usr/share/lumivex3d", model))
        points = expected.count(b"\n")
        if not os.path.isfile(target):
            self.fail(f"{model}: no {target} after \"Sauve Data\"")
            return
        with open(target, "rb") as f:
            written = f.read()
        if written != expected:
            lines = written.count(b"\n")
            self.fail(f"{model}: Objet.O3D holds {lines} lines, not the "
                      f"{points} points of the packaged {model}")
        else:
            print(f"ok   {model} loaded from the package and saved to {target}", flush=True)

    def check_private_folders(self, home, uid):
        for part in (".local", ".local/share", ".local/share/lumivex3d"):
            info = os.stat(os.path.join(home, part))
            if info.st_mode & 0o777 != 0o700 or info.st_uid != uid:
                self.fail(f"~/{part} has mode {oct(info.st_mode & 0o777)} and owner {info.st_uid}, "
                          f"not 0700 and {uid}")
        saved = os.stat(os.path.join(home, ".local/share/lumivex3d/Objet.O3D"))
        if saved.st_uid != uid:
            self.fail(f"Objet.O3D belongs to {saved.st_uid}, not {uid}")

    def main(self):
        work = tempfile.mkdtemp(prefix="lumivex-package-")
        s = InstalledSession("lumivex3d", log=lambda text: None)
        try:
            root, home = os.path.join(work, "root"), os.path.join(work, "home")
            unpack(self.args.deb, root)
            os.chmod(work, 0o755)
            os.mkdir(home, 0o755)
            os.mkdir(os.path.join(home, "runtime"), 0o700)
            uid = NOBODY if os.geteuid() == 0 else os.geteuid()
            if os.geteuid() == 0:
                for folder in (home, os.path.join(home, "runtime")):
                    os.chown(folder, NOBODY, NOBODY)
            before = tree(root)
            try:
                s.start_x()
            except NoXServer as why:
                print(f"SKIPPED: no X server can be started here: {why}")
                return SKIP
            s.start_installed(root, home, uid)
            print(f"ok   started by the menu entry's command {menu_command(root)} as user {uid}",
                  flush=True)
            self.save_model(s, root, home, "SpObjet10", "Maya.O3D")
            self.save_model(s, root, home, "SpObj11", "C3PO.O3D")
            self.check_private_folders(home, uid)
            if tree(root) != before:
                self.fail("the program changed the package's files")
        except Failure as error:
            self.fail(str(error))
            if s.app is not None:
                print("program output: " + s.program_output())
        finally:
            s.close()
            shutil.rmtree(work, ignore_errors=True)
        if self.failures:
            print(f"{len(self.failures)} check(s) failed")
            return 1
        print("all checks passed")
        return 0


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--deb", required=True, help="the lumivex3d package")
    return parser.parse_args()


if __name__ == "__main__":
    sys.exit(Run(parse_arguments()).main())
