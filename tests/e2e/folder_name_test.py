#!/usr/bin/env python3
"""The real program started from folders whose names are not valid UTF-8 loads and saves there.

For each name, the program and its model files are copied into a folder of that name inside the
test's own scratch folder. A click on "Maya (03D)" must read the "Maya.O3D" of that folder (no
message), and a click on "Sauve Data" must write "Objet.O3D" there, holding exactly the model's
points; nothing outside the scratch folder may change.

Exit status: 0 passed, 1 failed, 77 no X server could be started here (skipped).
"""

import argparse
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import Failure, NoXServer, Session  # noqa: E402
from window_layout import PANEL, PANEL_CONTROLS  # noqa: E402

SKIP = 77
FOLDER_NAMES = (b"\xff\xfe", b"caf\xe9", b"mod\xe8les \xc3(")
MODEL = b"v 1 2 3\r\n# une note\r\nv -4.5 0.25 6\r\n"
SAVED = b"v 1.000000 2.000000 3.000000\r\nv -4.500000 0.250000 6.000000\r\n"
# Where a program that lost its folder would read and write: the folder name it got was empty.
OUTSIDE = ("/Objet.O3D", "/Maya.O3D")


def centre(name):
    left, top, width, height = PANEL_CONTROLS[name]
    return PANEL[0] + left + width // 2, PANEL[1] + top + height // 2


def state_of(path):
    try:
        status = os.stat(path)
        return (status.st_ino, status.st_size, status.st_mtime_ns)
    except FileNotFoundError:
        return None


def wait_for_file(path, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.isfile(path):
            return True
        time.sleep(0.05)
    return False


def check_folder(app, name, log):
    """The failures found for one folder name."""
    failures = []
    session = Session(app, log=log)
    outside_before = {path: state_of(path) for path in OUTSIDE}
    try:
        session.start_x()
        session.start_app(folder=name)
        with open(session.beside_app("Maya.O3D"), "wb") as f:
            f.write(MODEL)
        session.click(*centre("SpObjet10"))
        try:
            box = session.wait_for_message_box(timeout=1.5)
        except Failure:
            box = None
        if box is not None:
            failures.append("a message box followed the load: the model was not found")
            session.press_return(box)
            session.wait_for_no_message_box()
        session.click(*centre("SpSauve"))
        box = session.wait_for_message_box()
        session.press_return(box)
        session.wait_for_no_message_box()
        saved = session.beside_app("Objet.O3D")
        if not wait_for_file(saved):
            failures.append("no Objet.O3D in the program's folder after \"Sauve Data\"")
        else:
            with open(saved, "rb") as f:
                written = f.read()
            if written != SAVED:
                failures.append(f"Objet.O3D holds {written[:200]!r}, not the model's points")
        helpers = {b"elsewhere", b"program-output.txt", b"runtime", b".config"}
        entries = sorted(set(os.listdir(os.fsencode(session.scratch))) - helpers)
        if entries != [name]:
            failures.append(f"the scratch folder holds {entries} besides the session's own, "
                            f"not only {[name]}")
    finally:
        session.close()
    for path, before in outside_before.items():
        if state_of(path) != before:
            failures.append(f"{path} changed: the program used a folder it made up")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True, help="the lumivex3d program")
    args = parser.parse_args()
    started = time.monotonic()

    def log(text):
        print(f"{time.monotonic() - started:6.2f}s {text}", flush=True)

    failures = []
    for name in FOLDER_NAMES:
        try:
            found = check_folder(args.app, name, log)
        except NoXServer as why:
            print(f"SKIPPED: no X server can be started here: {why}")
            return SKIP
        except Failure as error:
            found = [str(error)]
        for failure in found:
            log(f"FAIL: folder {name!r}: {failure}")
        if not found:
            log(f"ok   folder {name!r}: the model read and the save written there")
        failures += found
    log(f"{len(failures)} check(s) failed" if failures else "all checks passed")
    return 1 if failures else 0


def end_on_terminate(signum, frame):
    # A terminated test still ends what it started: SystemExit runs the clean-up.
    raise SystemExit(f"terminated by signal {signum}")


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, end_on_terminate)
    sys.exit(main())
