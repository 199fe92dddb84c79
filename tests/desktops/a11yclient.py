# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the checks on the accessibility bus share: TAP output with deadlines,
the real program started on the X11 display $DISPLAY and found on the bus of
this D-Bus session, real keys (xdotool), and Orca, headless, with its speech
read from its debug log.

Importing this module points the AT-SPI client library at the accessibility
bus of this D-Bus session, where the program finds it too (Qt asks the
session bus); the library would first read the X root window, where another
session may have left the address of its own bus. Debian's own python3 is
needed: pyatspi is a Debian package.
"""

import contextlib
import ctypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib


def _use_this_sessions_accessibility_bus():
    reply = Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, GLib.VariantType("(s)"),
        Gio.DBusCallFlags.NONE, 10000, None)
    os.environ["AT_SPI_BUS_ADDRESS"] = reply.unpack()[0]


_use_this_sessions_accessibility_bus()
import pyatspi  # noqa: E402 (it connects to the bus as it is imported)

PROGRAM_TITLE = "Petri net simulator"

# ---- TAP --------------------------------------------------------------------

checks = 0
failures = 0


def ok(what):
    global checks
    checks += 1
    print(f"ok {checks} - {what}", flush=True)


def not_ok(what, *details):
    global checks, failures
    checks += 1
    failures += 1
    print(f"not ok {checks} - {what}", flush=True)
    for line in details:
        print(f"#   {line}", flush=True)


def check(condition, what, *details):
    (ok if condition else not_ok)(what, *(details if not condition else ()))
    return condition


def finish():
    """The summary line, and the exit status of the checks."""
    print(f"# {checks - failures} of {checks} checks passed", flush=True)
    return 1 if failures or not checks else 0


def wait_for(seconds, probe):
    """Calls probe until it returns something true, for at most seconds; its last answer."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            answer = probe()
        except Exception:  # an object the program has just replaced: ask again
            answer = None
        if answer or time.monotonic() >= deadline:
            return answer
        time.sleep(0.1)


# ---- The program ----------------------------------------------------------------


def stop(process):
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def start_program(program, arguments=()):
    """The program on the X11 display, joining the accessibility bus."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    # Qt 6.4 given the bus's address in the environment never joins it.
    for name in ("AT_SPI_BUS_ADDRESS", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_STYLE_OVERRIDE"):
        env.pop(name, None)
    return subprocess.Popen([program, *arguments], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(root, role=None, name=None, limit=2000, into_net=False):
    """Depth first, the objects below root with the role and name asked for;
    not the net's 312 positions unless asked."""
    found, stack, seen = [], [root], 0
    while stack and seen < limit:
        obj = stack.pop()
        seen += 1
        try:
            if (role is None or obj.getRole() == role) and (name is None or obj.name == name):
                found.append(obj)
            if obj.getRole() == pyatspi.ROLE_CANVAS and not into_net:
                continue
            stack.extend(obj.getChildAtIndex(i) for i in reversed(range(obj.childCount)))
        except Exception:
            continue
    return found


def find(root, role=None, name=None):
    return next(iter(descendants(root, role, name)), None)


def action_names(obj):
    action = obj.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def act(obj, name):
    """Runs the accessible action of that name; how long the call took."""
    names = action_names(obj)
    if name not in names:
        raise RuntimeError(f"{obj.name!r} has no action {name!r}, only {names}")
    started = time.monotonic()
    obj.queryAction().doAction(names.index(name))
    return time.monotonic() - started


def key(*names):
    """Real key presses through the X server, as a user types them."""
    if names:
        subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True, timeout=30)


@contextlib.contextmanager
def keys_never_repeat():
    """The X server repeats no held key while the body runs. On a busy machine
    xdotool may stall between a key's press and its release for longer than
    the server waits before repeating it (660 ms): Ctrl+Shift+E then also
    typed an "e" into the dialog it opened. No keyboard in a person's hands
    stalls so; checks that hold a key on purpose keep the repeat."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    for name in ("XAutoRepeatOff", "XAutoRepeatOn", "XFlush", "XCloseDisplay"):
        getattr(x11, name).argtypes = [ctypes.c_void_p]

    def set_repeat(on):
        display = x11.XOpenDisplay(None)
        if not display:
            raise RuntimeError("cannot open the display " + os.environ.get("DISPLAY", ""))
        (x11.XAutoRepeatOn if on else x11.XAutoRepeatOff)(display)
        x11.XFlush(display)
        x11.XCloseDisplay(display)

    set_repeat(False)
    try:
        yield
    finally:
        set_repeat(True)


def activate_window(title=PROGRAM_TITLE):
    """Gives the program's window the keyboard, as a click on its title bar would."""
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                            capture_output=True, text=True, timeout=10).stdout.split()
    if window:
        subprocess.run(["xdotool", "windowactivate", "--sync", window[0]], timeout=10)
    return bool(window)


class Net:
    """The net's canvas on the bus: position (c, r) is child (r - 1) * 24 + c - 1.
    Positions are looked up afresh each time: the program gives a position a
    new identity when it changes under the cursor."""

    COLUMNS = 24

    def __init__(self, canvas):
        self.canvas = canvas

    def cell(self, c, r):
        return self.canvas.getChildAtIndex((r - 1) * self.COLUMNS + c - 1)

    def name(self, c, r):
        return self.cell(c, r).name

    def act(self, c, r, action, times=1):
        for _ in range(times):
            act(self.cell(c, r), action)
            time.sleep(0.05)

    def becomes(self, c, r, expected, seconds=5):
        """Whether the position's name reads as expected within the deadline."""
        return wait_for(seconds, lambda: self.name(c, r) == expected)


def find_net(frame):
    canvas = wait_for(5, lambda: find(frame, pyatspi.ROLE_CANVAS))
    return Net(canvas) if canvas is not None else None


# ---- Orca ---------------------------------------------------------------------------

# Orca, with its debug log written line by line (it writes it in blocks of
# 8 KiB, which would hold back what it said until much later), and blind to
# any other Orca of the same user: Orca refuses to start beside another one,
# and "orca --replace" kills every process of the user named orca, on any
# display and in any session (the user's own screen reader on their desktop,
# or another check's on a shared machine). This one runs in a session of its
# own, under its interpreter's name, and leaves the others alone.
_ORCA = """
import builtins, runpy, sys
log = sys.argv[1]
real_open = builtins.open
def open_log_by_lines(file, mode="r", buffering=-1, *args, **kwargs):
    return real_open(file, mode, 1 if file == log else buffering, *args, **kwargs)
builtins.open = open_log_by_lines
sys.argv = ["orca", "--debug-file=" + log]
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")["main"]
launcher.__globals__.update(otherOrcas=lambda: [], setProcessName=lambda name: None)
sys.exit(launcher())
"""


class Orca:
    """Orca at its default settings (a fresh home: tests/desktops/a11y-checks
    gives one), and what it has said so far."""

    def __init__(self):
        self.log = tempfile.NamedTemporaryFile(prefix="orca-", suffix=".log", delete=False).name
        self.process = subprocess.Popen(["/usr/bin/python3", "-c", _ORCA, self.log], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    # SPEECH OUTPUT: 'the words.'{'established': False}, the voice after the words.
    _UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\{[^']*'established'.*\})?\s*$")

    def spoken(self):
        """Every utterance so far, in order, without Orca's quotes and voice."""
        said = []
        with open(self.log, errors="replace") as f:
            for line in f:
                if "SPEECH OUTPUT: " in line:
                    found = self._UTTERANCE.search(line)
                    said.append((found.group(1) if found else line.split("SPEECH OUTPUT: ", 1)[1]).strip())
        return said

    def has_said(self, phrase):
        """Whether Orca has said phrase, in some utterance, so far. A person
        starts typing once Orca has said where the keyboard is; keys typed
        while Orca is still starting on a busy machine reach it before it
        knows the window, and it passes over what they did."""
        return any(phrase in said for said in self.spoken())

    def settled(self, quiet=0.6, limit=10):
        """How much Orca has said once it has been quiet for a while (at most limit s)."""
        said, quiet_since, deadline = len(self.spoken()), time.monotonic(), time.monotonic() + limit
        while time.monotonic() - quiet_since < quiet and time.monotonic() < deadline:
            time.sleep(0.1)
            if len(self.spoken()) != said:
                said, quiet_since = len(self.spoken()), time.monotonic()
        return said

    def close(self):
        """Stops Orca. Its debug log goes, or into the folder $ORCA_LOGS names
        (kept to read why Orca said what it said)."""
        stop(self.process)
        keep = os.environ.get("ORCA_LOGS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.move(self.log, os.path.join(keep, os.path.basename(self.log)))
        else:
            os.unlink(self.log)

    def after(self, do, heard, must=(), seconds=10, one_of=()):
        """Does something, then waits until Orca has said every phrase of must
        and one of one_of (at most seconds) and gone quiet. What it said since
        heard utterances, and how many it has said in all."""
        do()

        def said(phrase):
            return any(phrase in s for s in self.spoken()[heard:])

        wait_for(seconds, lambda: all(said(m) for m in must) and (not one_of or any(said(m) for m in one_of)))
        now = self.settled()
        return self.spoken()[heard:now], now


def run_checks(body, arguments=()):
    """Starts the program given on the command line, with these arguments,
    runs body(app, pid) and stops the program; the exit status of the checks."""
    if len(sys.argv) != 2 or not os.environ.get("DISPLAY"):
        print(f"usage: DISPLAY=... {sys.argv[0]} PROGRAM (inside a D-Bus session)", file=sys.stderr)
        return 2
    program = start_program(sys.argv[1], arguments)
    try:
        app = wait_for(15, lambda: application(program.pid))
        if check(app is not None, "the program joins the accessibility bus within 15 s"):
            body(app, program)
        check(program.poll() is None, "the program still runs")
    finally:
        stop(program)
    return finish()
