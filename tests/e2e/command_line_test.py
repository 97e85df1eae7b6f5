#!/usr/bin/env python3
"""The real program's command line: --help, --version and the errors answer without any display;
without a graphical session, or with a platform whose plugin is not there, the program says so in
one French line; the toolkit's own options and the offscreen platform still work.

Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import resource
import shlex
import socket
import subprocess
import sys
import tempfile
import time

NO_DISPLAY = ("lumivex3d : aucun affichage graphique disponible (DISPLAY ou WAYLAND_DISPLAY).\n")
TRY_HELP = "Essayez « lumivex3d --help ».\n"
SESSION_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XAUTHORITY",
                     "XDG_SESSION_TYPE")


class Checks:
    def __init__(self, app, scratch):
        self.app = app
        self.scratch = scratch
        self.failures = 0

    def env(self, **extra):
        """No graphical session at all, a scratch home, and whatever `extra` adds."""
        env = {k: v for k, v in os.environ.items() if k not in SESSION_VARIABLES}
        env["HOME"] = self.scratch
        env["XDG_CONFIG_HOME"] = os.path.join(self.scratch, ".config")
        env["XDG_RUNTIME_DIR"] = self.scratch
        env.update(extra)
        return env

    def run(self, args, env=None, timeout=30):
        done = subprocess.run([self.app, *args], env=env or self.env(), capture_output=True,
                              timeout=timeout, cwd=self.scratch)
        return done.returncode, done.stdout.decode(), done.stderr.decode()

    def expect(self, label, got, wanted):
        if got == wanted:
            print(f"ok   {label}")
            return
        self.failures += 1
        print(f"FAIL {label}:\n  got    {got!r}\n  wanted {wanted!r}")

    def help_and_version(self):
        for option in ("--help", "-h"):
            status, out, err = self.run([option])
            self.expect(f"{option}: status, start of the usage, nothing on stderr",
                        (status, out.split("\n")[0], err),
                        (0, "Usage : lumivex3d [options] [FICHIER | - | --curve \"X;Y;Z\" --range DE:A:PAS |", ""))
        for option in ("--version", "-v"):
            self.expect(f"{option}", self.run([option]), (0, "lumivex3d 1.3.2\n", ""))

    def usage_errors(self):
        cases = [
            (["--bogus"], "lumivex3d : option inconnue « --bogus ».\n"),
            (["-x", "a.xyz"], "lumivex3d : option inconnue « -x ».\n"),
            (["a.xyz", "b.xyz"], "lumivex3d : un seul fichier à la fois, 2 sont donnés.\n"),
            ([""], "lumivex3d : nom de fichier vide.\n"),
            (["--", ""], "lumivex3d : nom de fichier vide.\n"),
            (["-platform"], "lumivex3d : valeur manquante après « -platform ».\n"),
            # What the parser reads as a value is none of its options; what it passes is not
            # always right; a flag takes no value.
            (["-style", "--bogus", "-bogus"], "lumivex3d : option inconnue « -bogus ».\n"),
            (["--version", "-platform="], "lumivex3d : valeur manquante après « -platform ».\n"),
            (["--help=x"], "lumivex3d : valeur inattendue après « --help ».\n"),
            # The count of points shown: 1 to 4294967295 in decimal digits, nothing else.
            (["--max-points", "0", "a.xyz"],
             "lumivex3d : valeur invalide après « --max-points » : « 0 » "
             "(un nombre de 1 à 4294967295).\n"),
            (["--max-points=4294967296"],
             "lumivex3d : valeur invalide après « --max-points » : « 4294967296 » "
             "(un nombre de 1 à 4294967295).\n"),
            (["--max-points", "mille"],
             "lumivex3d : valeur invalide après « --max-points » : « mille » "
             "(un nombre de 1 à 4294967295).\n"),
            (["--max-points"], "lumivex3d : valeur manquante après « --max-points ».\n"),
            # What only a picture written without a window reads, and the rules between sources.
            (["--size", "10x10"], "lumivex3d : --size ne va qu'avec --export.\n"),
            (["--export", "a.png", "--angle", "45"],
             "lumivex3d : valeur invalide après « --angle » : « 45 » (0, 10, 20... 80).\n"),
            (["--watch", "-"], "lumivex3d : --watch demande un FICHIER, qui ne soit pas « - ».\n"),
            (["--curve", "t;t;t"], "lumivex3d : --curve demande --range DE:A:PAS.\n"),
            (["--shape", "noeud", "a.xyz"],
             "lumivex3d : --shape ne va ni avec un fichier, ni avec « - ».\n"),
        ]
        for args, first_line in cases:
            self.expect(f"{shlex.join(args)}: status 2, the error and the hint on stderr only",
                        self.run(args), (2, "", first_line + TRY_HELP))

    def refused_curve(self):
        """A curve whose formula is wrong says why before any window, as the dialog would."""
        self.expect("--curve with a wrong formula: status 1 and the reason on stderr",
                    self.run(["--curve", "cos(t;t;t", "--range", "0:1:0.1"]),
                    (1, "", "lumivex3d : x(t) : Erreur à la position 6 : parenthèse manquante.\n"))

    def no_display(self):
        self.expect("no DISPLAY nor WAYLAND_DISPLAY", self.run(["a.xyz"]), (1, "", NO_DISPLAY))
        # A display that no server answers: a number with no socket.
        number = next(n for n in range(5900, 6900)
                      if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                      and not os.path.exists(f"/tmp/.X{n}-lock"))
        self.expect(f"DISPLAY=:{number} with no server there",
                    self.run([], env=self.env(DISPLAY=f":{number}")), (1, "", NO_DISPLAY))
        # Sockets that a server which ended left behind: the files are there, nobody listens.
        stale_x = self.stale_socket("X0")
        stale_wayland = self.stale_socket("wayland-9")
        port = next(p for p in range(6000 + 5900, 6000 + 6900) if not self.listened_on(p))
        cases = [
            ("DISPLAY naming a socket's path", [], {"DISPLAY": stale_x}),
            (f"DISPLAY=127.0.0.1:{port - 6000}, a port nobody listens on", [],
             {"DISPLAY": f"127.0.0.1:{port - 6000}"}),
            ("-display naming a socket's path, DISPLAY unset", ["-display", stale_x], {}),
            ("QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY with nobody there", [],
             {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-9"}),
            ("XDG_SESSION_TYPE=wayland, X and Wayland both silent", [],
             {"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": stale_wayland,
              "DISPLAY": stale_x}),
            ("QT_QPA_PLATFORM=offscreen but -platform xcb", ["-platform", "xcb"],
             {"QT_QPA_PLATFORM": "offscreen"}),
        ]
        for label, args, extra in cases:
            self.expect(label, self.run(args, env=self.env(**extra)), (1, "", NO_DISPLAY))

    def unavailable_platform(self):
        """A platform whose plugin the toolkit cannot find: one French line and status 1, not
        the toolkit's abort."""
        def unavailable(name):
            return f'lumivex3d : la plate-forme graphique "{name}" n\'est pas disponible.\n'
        cases = [
            ("-platform nosuch", ["-platform", "nosuch"], {}, unavailable("nosuch")),
            ("-platform=nosuch:opt, QT_QPA_PLATFORM=offscreen", ["-platform=nosuch:opt"],
             {"QT_QPA_PLATFORM": "offscreen"}, unavailable("nosuch")),
            ("QT_QPA_PLATFORM=nosuch", [], {"QT_QPA_PLATFORM": "nosuch"}, unavailable("nosuch")),
            ("QT_QPA_PLATFORM=nosuch;alsonot", [], {"QT_QPA_PLATFORM": "nosuch;alsonot"},
             unavailable("nosuch")),
            # Only a folder that holds no platform plugin: the one the toolkit was told of is
            # looked in as well as its own, so offscreen is still found.
            ("-platformpluginpath to an empty folder, -platform nosuch",
             ["-platformpluginpath", self.scratch, "-platform", "nosuch"], {},
             unavailable("nosuch")),
        ]
        for label, args, extra, wanted in cases:
            self.expect(label, self.run([*args, "a.xyz"], env=self.env(**extra)), (1, "", wanted))
        running, err = self.still_running_after(
            ["-platformpluginpath", self.scratch, "-platform", "offscreen"], self.env())
        self.expect(f"-platformpluginpath to an empty folder, -platform offscreen: runs {err!r}",
                    running, True)

    def stale_socket(self, name):
        path = os.path.join(self.scratch, name)
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(path)
        server.listen(1)
        server.close()
        return path

    @staticmethod
    def listened_on(port):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
            return probe.connect_ex(("127.0.0.1", port)) == 0

    def still_running_after(self, args, env, seconds=1.5, address_space=None):
        """True when the program is still running after that long (it is then ended); with
        `address_space`, it runs under that limit (RLIMIT_AS) in bytes."""
        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
        process = subprocess.Popen([self.app, *args], env=env, cwd=self.scratch,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   preexec_fn=limit if address_space else None)
        try:
            process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            process.terminate()
            process.communicate(timeout=10)
            return True, ""
        return False, process.communicate()[1].decode(errors="replace")

    def offscreen_and_toolkit_options(self):
        points = os.path.join(self.scratch, "points.xyz")
        with open(points, "w") as f:
            f.write("1 2 3\n4 5 6\n")
        # Only whether it runs: what the offscreen plugin may warn about is the toolkit's.
        running, err = self.still_running_after([points], self.env(QT_QPA_PLATFORM="offscreen"))
        self.expect(f"QT_QPA_PLATFORM=offscreen, a file: the program runs {err!r}", running, True)
        running, err = self.still_running_after(
            ["-platform", "offscreen", "-style", "fusion", "-reverse", points], self.env())
        self.expect(f"-platform offscreen -style fusion -reverse FILE: accepted {err!r}", running,
                    True)
        # Another platform than X or Wayland needs no session: no display is asked for.
        cases = [
            ("-platform=offscreen, no DISPLAY", ["-platform=offscreen"], {}),
            ("--platform offscreen, QT_QPA_PLATFORM=xcb", ["--platform", "offscreen"],
             {"QT_QPA_PLATFORM": "xcb"}),
            ("-platform offscreen, DISPLAY with no server there", ["-platform", "offscreen"],
             {"DISPLAY": self.stale_socket("X1")}),
        ]
        for label, args, extra in cases:
            running, err = self.still_running_after([*args, points], self.env(**extra))
            self.expect(f"{label}: the program runs {err!r}", running, True)
        for args in (["--max-points", "1"], ["--max-points=4294967295"], ["-max-points", "7"]):
            running, err = self.still_running_after([*args, points],
                                                    self.env(QT_QPA_PLATFORM="offscreen"))
            self.expect(f"{shlex.join(args)} FILE: the program runs {err!r}", running, True)

    def address_space_in_use(self, env):
        """The most address space the program takes while its window comes up and settles
        (VmSize over three seconds), in bytes; None where it cannot be read."""
        process = subprocess.Popen([self.app], env=env, cwd=self.scratch,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        most = None
        try:
            for _ in range(12):
                time.sleep(0.25)
                try:
                    with open(f"/proc/{process.pid}/status") as status:
                        for line in status:
                            if line.startswith("VmSize:"):
                                size = int(line.split()[1]) * 1024
                                most = size if most is None else max(most, size)
                except OSError:
                    return None
            return most
        finally:
            process.terminate()
            process.communicate(timeout=10)

    def built_with_the_address_sanitizer(self):
        with open(self.app, "rb") as program:
            return b"__asan_init" in program.read()

    def under_an_address_space_limit(self):
        """A file whose table needs more than the limit leaves: refused, and nothing crashes."""
        if self.built_with_the_address_sanitizer():
            print("skip the address space limit: the sanitizer reserves more than any limit")
            return
        env = self.env(QT_QPA_PLATFORM="offscreen")
        in_use = self.address_space_in_use(env)
        if in_use is None:
            print("skip the address space limit: no /proc status to read")
            return
        # Beyond what the window uses, room for the reading and for the stacks of the worker
        # threads a read starts (one per core, which a loaded machine starts later than the
        # measure above), not for the table the limit lets in: half the address space, 48 bytes
        # a point. The file's body is a hole of zeros.
        limit = in_use + (64 << 20) + (os.cpu_count() or 1) * (16 << 20)
        vertices = limit // 2 // 48 + 1
        path = os.path.join(self.scratch, "needs-more.ply")
        header = ("ply\nformat binary_little_endian 1.0\nelement vertex %d\n"
                  "property float x\nproperty float y\nproperty float z\nend_header\n" % vertices)
        with open(path, "wb") as f:
            f.write(header.encode())
            f.truncate(len(header) + 12 * vertices)
        running, err = self.still_running_after([path], env, seconds=4, address_space=limit)
        self.expect(f"a file that needs more than RLIMIT_AS {limit} leaves: the program runs "
                    f"{err!r}", running, True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True, help="the lumivex3d program")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="lumivex-cli-") as scratch:
        checks = Checks(os.path.abspath(args.app), scratch)
        checks.help_and_version()
        checks.usage_errors()
        checks.refused_curve()
        checks.no_display()
        checks.unavailable_platform()
        checks.offscreen_and_toolkit_options()
        checks.under_an_address_space_limit()
    print("all checks passed" if checks.failures == 0 else f"{checks.failures} check(s) failed")
    return 0 if checks.failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
