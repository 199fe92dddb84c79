#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""a11y-checks.py PROGRAM

Uses the real program as a screen-reader user would, on the X11 display
$DISPLAY (with a window manager) and the accessibility bus of the D-Bus
session it runs in (tests/desktops/a11y-checks starts one):

- through the bus (python3-pyatspi) it finds the net as a table of 13 x 24
  cells, draws a small net with accessible actions and real key presses
  (xdotool), reads it back from the cells' names, runs it, fires the
  transition and hears "Transition cannot fire!" reach the bus as an alert;
- then Orca itself, headless with a debug log, speaks the cell the cursor
  lands on and the new kind after Space.

Prints one "ok" or "not ok" line a check (TAP); exits non-zero if one fails.
Debian's own python3 is needed: pyatspi is a Debian package.
"""

import os
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib


def use_this_sessions_accessibility_bus():
    """Points this process and Orca at the accessibility bus of this D-Bus
    session, where the program finds it too (Qt asks the session bus). The
    AT-SPI client library would first read the X root window, where another
    session may have left the address of its own bus."""
    reply = Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, GLib.VariantType("(s)"),
        Gio.DBusCallFlags.NONE, 10000, None)
    os.environ["AT_SPI_BUS_ADDRESS"] = reply.unpack()[0]


use_this_sessions_accessibility_bus()
import pyatspi  # noqa: E402 (it connects to the bus as it is imported)

PROGRAM_TITLE = "Petri net simulator"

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


def stop(process):
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(root, role=None, name=None, limit=2000):
    """Depth first, the objects below root with the role and name asked for."""
    found, stack, seen = [], [root], 0
    while stack and seen < limit:
        obj = stack.pop()
        seen += 1
        try:
            if (role is None or obj.getRole() == role) and (name is None or obj.name == name):
                found.append(obj)
            if obj.getRole() == pyatspi.ROLE_TABLE:
                continue  # its cells are read through the table
            stack.extend(obj.getChildAtIndex(i) for i in reversed(range(obj.childCount)))
        except Exception:
            continue
    return found


def act(obj, name):
    """Runs the accessible action of that name; how long the call took."""
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise RuntimeError(f"{obj.name!r} has no action {name!r}, only {names}")
    started = time.monotonic()
    action.doAction(names.index(name))
    return time.monotonic() - started


class Net:
    """The net's table on the bus; cells are looked up afresh each time, as
    the program gives a cell a new identity when it changes under the cursor."""

    def __init__(self, table):
        self.table = table.queryTable()

    def cell(self, c, r):
        return self.table.getAccessibleAt(r - 1, c - 1)

    def name(self, c, r):
        return self.cell(c, r).name

    def act(self, c, r, action, times=1):
        for _ in range(times):
            act(self.cell(c, r), action)
            time.sleep(0.05)

    def becomes(self, c, r, expected, seconds=5):
        """Whether the cell's name reads as expected within the deadline."""
        return wait_for(seconds, lambda: self.name(c, r) == expected)


def bus_checks(app):
    frame = wait_for(10, lambda: next(iter(descendants(app, name=PROGRAM_TITLE)), None))
    if not check(frame is not None, f'the window "{PROGRAM_TITLE}" is on the bus'):
        return None
    table = wait_for(5, lambda: next(iter(descendants(frame, pyatspi.ROLE_TABLE, "Petri net")), None))
    if not check(table is not None, 'the net is a table named "Petri net"'):
        return None
    net = Net(table)
    check((net.table.nRows, net.table.nColumns, table.childCount) == (13, 24, 312),
          "the table has 13 rows and 24 columns of cells",
          f"rows {net.table.nRows}, columns {net.table.nColumns}, cells {table.childCount}")
    check(net.name(1, 1) == "empty node, column 1, row 1", "the first cell is the first node", repr(net.name(1, 1)))

    def button(name):
        return next(iter(descendants(frame, pyatspi.ROLE_PUSH_BUTTON, name)), None)

    def radio(name):
        return next(iter(descendants(frame, pyatspi.ROLE_RADIO_BUTTON, name)), None)

    # A place feeding a transition that feeds a place, along the first row:
    # nodes (1, 1), (2, 1), (3, 1) at cells (1, 1), (3, 1), (5, 1).
    net.act(1, 1, "Press")  # empty -> place
    net.act(3, 1, "Press", times=2)  # empty -> place -> transition
    net.act(2, 1, "Press", times=2)  # no arrow -> left -> right
    # The rest from the keyboard: the cursor on the last place, as SetFocus puts it.
    act(net.cell(5, 1), "SetFocus")
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{PROGRAM_TITLE}$"],
                            capture_output=True, text=True, timeout=10).stdout.split()
    if window:
        subprocess.run(["xdotool", "windowactivate", "--sync", window[0]], timeout=10)
    key("space", "Left", "plus", "plus")  # a place; then the arrow before it, turned right
    act(radio("Edit place values"), "Toggle")
    net.act(1, 1, "Press")  # a token

    drawn = {
        (1, 1): "place, 1 token, column 1, row 1",
        (2, 1): "arrow right, from column 1 row 1 to column 2 row 1",
        (3, 1): "transition, column 2, row 1",
        (4, 1): "arrow right, from column 2 row 1 to column 3 row 1",
        (5, 1): "place, no tokens, column 3, row 1",
    }
    wrong = [f"cell {p}: {net.name(*p)!r}, expected {n!r}" for p, n in drawn.items() if not net.becomes(*p, n)]
    check(not wrong, "the net drawn by actions and keys reads back from the cells' names", *wrong)

    act(button("Run Petri net"), "Press")
    check(net.becomes(3, 1, "transition, can fire, column 2, row 1"), 'in run mode the transition "can fire"',
          repr(net.name(3, 1)))
    net.act(3, 1, "Press")
    fired = net.becomes(1, 1, "place, no tokens, column 1, row 1") and net.becomes(
        5, 1, "place, 1 token, column 3, row 1") and net.becomes(3, 1, "transition, column 2, row 1")
    check(fired, "Press fires it: the token moves, read from the names",
          *[repr(net.name(c, 1)) for c in (1, 3, 5)])

    try:
        took, why = act(net.cell(3, 1), "Press"), ""  # now it cannot fire
    except Exception as error:  # no answer within the bus's own deadline
        took, why = float("inf"), str(error)
    check(took < 2, "Press returns before the box it opens is closed", f"it took {took:.1f} s {why}")
    alert = wait_for(10, lambda: next(iter(descendants(app, pyatspi.ROLE_ALERT)), None))
    text = [o.name for o in descendants(alert)] if alert else []
    check(alert is not None and "Transition cannot fire!" in text,
          'the box "Transition cannot fire!" reaches the bus as an alert with its text', f"alert {alert}, texts {text}")
    key("Return")
    check(wait_for(5, lambda: not descendants(app, pyatspi.ROLE_ALERT)), "Return closes the box")

    # Back to drawing (a button's Press clicks it a moment later).
    act(button("Back to editing"), "Press")
    check(wait_for(5, lambda: not button("Back to editing").getState().contains(pyatspi.STATE_SHOWING)),
          '"Back to editing" through its action leaves run mode')
    act(radio("Edit item types"), "Toggle")
    # A held Space, which the X server repeats, acts once.
    act(net.cell(3, 3), "SetFocus")
    subprocess.run(["xdotool", "keydown", "space"], check=True)
    time.sleep(1.5)  # the server starts repeating after 660 ms
    subprocess.run(["xdotool", "keyup", "space"], check=True)
    check(net.becomes(3, 3, "place, no tokens, column 2, row 2") and not wait_for(
        1, lambda: net.name(3, 3) != "place, no tokens, column 2, row 2"),
          "a held Space turns an empty node into a place, one step only", repr(net.name(3, 3)))
    key("Right")  # the cursor waits beside it, on the cell before node (3, 2)
    act(button("Quit"), "SetFocus")  # for Orca
    return net


# Orca, with its debug log written line by line (it writes it in blocks of
# 8 KiB, which would hold back what it said until much later).
ORCA = """
import builtins, runpy, sys
log = sys.argv[1]
real_open = builtins.open
def open_log_by_lines(file, mode="r", buffering=-1, *args, **kwargs):
    return real_open(file, mode, 1 if file == log else buffering, *args, **kwargs)
builtins.open = open_log_by_lines
sys.argv = ["orca", "--replace", "--debug-file=" + log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""


def orca_checks(net):
    """Orca, headless, says the cell the cursor lands on and its new kind."""
    log = tempfile.NamedTemporaryFile(prefix="orca-", suffix=".log", delete=False).name
    orca = subprocess.Popen(["/usr/bin/python3", "-c", ORCA, log], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        def spoken():
            with open(log, errors="replace") as f:
                return [line.split("SPEECH OUTPUT: ", 1)[1] for line in f if "SPEECH OUTPUT: " in line]

        def settled():
            """How much Orca has said once it has been quiet for half a second (at most 10 s)."""
            said, quiet_since, deadline = len(spoken()), time.monotonic(), time.monotonic() + 10
            while time.monotonic() - quiet_since < 0.5 and time.monotonic() < deadline:
                time.sleep(0.1)
                if len(spoken()) != said:
                    said, quiet_since = len(spoken()), time.monotonic()
            return said

        if not check(wait_for(30, lambda: spoken()), "Orca starts and speaks"):
            return
        heard = settled()
        key("Tab")  # from Quit into the net, where the cursor was left: before node (3, 2)
        wait_for(10, lambda: any("Petri net" in s for s in spoken()[heard:]))
        heard = settled()
        key("Right")
        expected = "'empty node, column 3, row 2."
        said = wait_for(10, lambda: any(s.startswith(expected) for s in spoken()[heard:]))
        check(said, "after Tab and an arrow key Orca names the cell", *spoken()[heard:])
        heard = len(spoken())
        key("space")
        expected = "'place, no tokens, column 3, row 2."
        said = wait_for(10, lambda: any(s.startswith(expected) for s in spoken()[heard:]))
        check(said, "after Space Orca names the new kind", *spoken()[heard:], f"the cell reads {net.name(5, 3)!r}")
    finally:
        stop(orca)
        os.unlink(log)


def main():
    if len(sys.argv) != 2 or not os.environ.get("DISPLAY"):
        print("usage: DISPLAY=... a11y-checks.py PROGRAM (inside a D-Bus session)", file=sys.stderr)
        return 2
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    # Qt 6.4 given the bus's address in the environment never joins it.
    for name in ("AT_SPI_BUS_ADDRESS", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_STYLE_OVERRIDE"):
        env.pop(name, None)
    program = subprocess.Popen([sys.argv[1]], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        app = wait_for(15, lambda: application(program.pid))
        if check(app is not None, "the program joins the accessibility bus within 15 s"):
            net = bus_checks(app)
            if net is not None:
                orca_checks(net)
        check(program.poll() is None, "the program still runs")
    finally:
        stop(program)
    print(f"# {checks - failures} of {checks} checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
