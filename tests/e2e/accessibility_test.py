#!/usr/bin/python3
"""What assistive tools read of the real program, through AT-SPI on a private desktop bus.

The program runs in a private Xvfb display with its own D-Bus session and accessibility bus;
the tree is read with pyatspi, as a screen reader or a voice control reads it: every control
named (its caption first, then what the caption leaves out), described in French, the running
automatic-rotation panel checked, the picture named and described.

Run by Debian's /usr/bin/python3, the interpreter that sees python3-pyatspi. This test never
skips: on a machine set up by `make test` (tools/install-deps.sh test) everything it needs is
there, so whatever stops it is a failure.

Exit status: 0 passed, 1 failed.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from window_layout import IMAGE  # noqa: E402
from xharness import Checks, Failure, NoXServer, Session, _die_with_parent  # noqa: E402

# Name, AT-SPI role and the start of the description, of the controls checked one by one.
EXPECTED = [
    ("Auto - X", "check box", "Rotation automatique autour de X, sens négatif"),
    ("Auto+ X", "check box", "Rotation automatique autour de X, sens positif"),
    ("Auto - Y", "check box", "Rotation automatique autour de Y, sens négatif"),
    ("Auto+ Y", "check box", "Rotation automatique autour de Y, sens positif"),
    ("Auto - Z", "check box", "Rotation automatique autour de Z, sens négatif"),
    ("Auto+ Z", "check box", "Rotation automatique autour de Z, sens positif"),
    ("Rot. x,y,z auto", "check box", "Rotation automatique autour de X, Y et Z"),
    ("90° X", "push button", "Tourne d'un quart de tour autour de X"),
    ("90° Y", "push button", "Tourne d'un quart de tour autour de Y"),
    ("90° Z", "push button", "Tourne d'un quart de tour autour de Z"),
    ("X-", "push button", "Tourne d'un degré autour de X"),
    ("Z+", "push button", "Tourne d'un degré autour de Z"),
    ("Zoom −", "push button", "Diminue le zoom"),
    ("Zoom +", "push button", "Augmente le zoom"),
    ("Saturation −", "push button", "Diminue la saturation"),
    ("Saturation +", "push button", "Augmente la saturation"),
    ("Lumière −", "push button", "Diminue la lumière"),
    ("Lumière +", "push button", "Augmente la lumière"),
    ("Hypotrochoïde", "push button", "Dessine l'hypotrochoïde"),
    ("Sauve Data", "push button", "Enregistre les points"),
    ("Quitter", "push button", "Ferme la fenêtre"),
    ("Angle de scène", "combo box", "Angle, en degrés"),
    ("Nb Points", "text", "Nombre de points"),
    ("Zoom", "text", "Zoom, en pixels"),
    ("Saturation", "text", "Saturation des couleurs"),
    ("Lumière", "text", "Lumière des couleurs"),
    ("Image de la scène", "image", "Hypotrochoïde, 6284 points, zoom 200.00"),
]
# The angles the scene angle list offers, as its drop-down list reads them.
ANGLES = ["0", "10", "20", "30", "40", "45", "50", "60", "70", "80"]
# Every control a person can act on: none of these roles may be unnamed.
ACTABLE_ROLES = {"push button", "toggle button", "check box", "radio button", "combo box", "image"}


def start_child(command, env, output):
    return subprocess.Popen(command, env=env, stdout=output, stderr=subprocess.STDOUT,
                            preexec_fn=_die_with_parent)


class Buses:
    """A private D-Bus session and the accessibility bus beside it, ended by `close()`."""

    def __init__(self, display, log):
        self.log = log
        self.output = tempfile.TemporaryFile()
        self.processes = []
        env = dict(os.environ)
        env["DISPLAY"] = display
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                  env=env, stdout=subprocess.PIPE, stderr=self.output,
                                  preexec_fn=_die_with_parent)
        self.processes.append(daemon)
        address = daemon.stdout.readline().decode().strip()
        if not address:
            raise Failure("dbus-daemon gave no address: " + self.messages())
        self.address = address
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.processes.append(start_child(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"], env,
            self.output))
        log(f"private desktop bus at {address}")

    def messages(self):
        self.output.seek(0)
        return self.output.read().decode(errors="replace")[-1500:]

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=5)
        self.processes = []
        self.output.close()


def states_of(accessible, pyatspi):
    state_set = accessible.getState()
    return {name for name, value in (("checked", pyatspi.STATE_CHECKED),
                                     ("checkable", pyatspi.STATE_CHECKABLE),
                                     ("focusable", pyatspi.STATE_FOCUSABLE))
            if state_set.contains(value)}


def walk(accessible, depth=0, limit=12):
    yield accessible
    if depth >= limit:
        return
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1, limit)


class Run(Checks):
    def __init__(self, args):
        super().__init__(args.app)
        self.buses = None

    def find_application(self, pyatspi, timeout=30.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "lumivex3d":
                    return app
            time.sleep(0.2)
        raise Failure(f"the program does not show on the accessibility bus within {timeout:.0f} s")

    def read_tree(self, app, pyatspi):
        """(name, role) -> (description, states, accessible) of every named node."""
        tree = {}
        unnamed = []
        for node in walk(app):
            role = node.getRoleName()
            if role in ACTABLE_ROLES and not node.name:
                unnamed.append(role)
            if node.name and (node.name, role) not in tree:
                tree[(node.name, role)] = (node.description, states_of(node, pyatspi), node)
        self.expect("every control that can be acted on has a name", not unnamed,
                    f"unnamed: {unnamed}")
        return tree

    def wait_for_state(self, accessible, pyatspi, checked, timeout=5.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if ("checked" in states_of(accessible, pyatspi)) == checked:
                return True
            time.sleep(0.05)
        return False

    def angle_list_items(self, tree):
        """The angle list's drop-down is its child, and reads the ten angles, closed as it is."""
        seen = tree.get(("Angle de scène", "combo box"))
        if seen is None:
            return
        angle_list = seen[2]
        children = [angle_list.getChildAtIndex(i) for i in range(angle_list.childCount)]
        roles = [child.getRoleName() if child is not None else None for child in children]
        lists = [child for child, role in zip(children, roles) if role == "list"]
        if not lists:
            self.fail(f"the angle list has no drop-down list among its children: roles {roles}")
            return
        drop_down = lists[0]
        items = [drop_down.getChildAtIndex(i) for i in range(drop_down.childCount)]
        self.expect_equal("the angle list's drop-down reads the ten angles, each a list item",
                          [(i.name, i.getRoleName()) if i is not None else None for i in items],
                          [(angle, "list item") for angle in ANGLES])
        self.expect("the drop-down's parent is the angle list",
                    drop_down.parent is not None and drop_down.parent.name == "Angle de scène",
                    f"its parent is {drop_down.parent!r}")

    def picked_point_described(self, pyatspi):
        """A real click on a square of the start curve picks its point: the picture's
        description then reads the point's label after what it shows."""
        left, top, width, height = IMAGE
        picture = self.session.settle(lambda: self.session.grab(left, top, width, height))
        # The white inside of a square: no background or axis pixel is white.
        inside = next(((x, y) for y in range(height) for x in range(width)
                       if picture.pixel(x, y) == (255, 255, 255)), None)
        if inside is None:
            self.fail("the start picture shows no square to click")
            return
        self.session.click(left + inside[0], top + inside[1])
        label = re.compile(r"n° \d+ : X -?\d+\.\d{6} ; Y -?\d+\.\d{6} ; Z -?\d+\.\d{6}$")
        deadline = time.monotonic() + 10
        description = ""
        while time.monotonic() < deadline:
            seen = self.read_tree(self.find_application(pyatspi), pyatspi).get(
                ("Image de la scène", "image"))
            description = seen[0] if seen else ""
            if label.search(description):
                break
            time.sleep(0.2)
        self.expect("after a click on a point, the picture's description ends with its label",
                    label.search(description) is not None
                    and description.startswith("Hypotrochoïde, 6284 points"),
                    f"it is described {description!r}")

    def tour(self):
        try:
            import pyatspi
        except ImportError as error:
            raise Failure(f"/usr/bin/python3 cannot import pyatspi ({error}): the Debian package "
                          "python3-pyatspi is missing (tools/install-deps.sh test installs it)")
        app = self.find_application(pyatspi)
        tree = self.read_tree(app, pyatspi)
        for name, role, description in EXPECTED:
            seen = tree.get((name, role))
            if seen is None:
                self.fail(f"no {role} named {name!r}; seen: {sorted(tree)}")
                continue
            self.expect(f"the {role} {name!r} is described \"{description}…\"",
                        seen[0].startswith(description), f"it is described {seen[0]!r}")

        self.angle_list_items(tree)
        self.picked_point_described(pyatspi)

        # The running panel is exposed as checked, not only lime.
        panel = tree.get(("Auto+ Y", "check box"))
        if panel is None:
            return
        _, states, accessible = panel
        self.expect("\"Auto+ Y\" is not checked at start", "checked" not in states,
                    f"states {states}")
        action = accessible.queryAction()
        names = [action.getName(i).lower() for i in range(action.nActions)]
        self.expect("\"Auto+ Y\" can be pressed", "press" in names, f"actions {names}")
        if "press" in names:
            action.doAction(names.index("press"))
            self.expect("pressed, \"Auto+ Y\" turns checked",
                        self.wait_for_state(accessible, pyatspi, True))
            action.doAction(names.index("press"))
            self.expect("pressed again, \"Auto+ Y\" is no longer checked",
                        self.wait_for_state(accessible, pyatspi, False))

    def main(self):
        self.session = Session(self.app_path, log=self.log)
        try:
            try:
                self.session.start_x()
            except NoXServer as why:
                raise Failure(f"no X server can be started here: {why}")
            self.buses = Buses(self.session.display, self.log)
            os.environ["DISPLAY"] = self.session.display
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.buses.address
            # Qt speaks AT-SPI whether or not a screen reader asked the desktop for it.
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            os.environ["QT_ACCESSIBILITY"] = "1"
            self.session.start_app()
            self.tour()
        except Failure as error:
            self.fail(str(error))
            if self.session.app is not None:
                self.log("program output: " + self.session.program_output())
            if self.buses is not None:
                self.log("bus output: " + self.buses.messages())
        finally:
            self.session.close()
            if self.buses is not None:
                self.buses.close()
        if self.failures:
            self.log(f"{len(self.failures)} check(s) failed")
            return 1
        self.log("all checks passed")
        return 0


if __name__ == "__main__":
    from xharness import script_main
    script_main(__doc__.splitlines()[0], [("--app", "the lumivex3d program")], Run)
