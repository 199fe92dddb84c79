#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""a11y-checks.py PROGRAM

Uses the real program as a screen-reader client would, on the X11 display
$DISPLAY (with a window manager) and the accessibility bus of the D-Bus
session it runs in (tests/desktops/a11y-checks starts one): the window is a
frame, the net a canvas of 13 x 24 named positions; it draws a small net with
accessible actions and real key presses (xdotool), reads it back from the
names and from points of the screen (as mouse review does), runs it, fires
the transition and hears "Transition cannot fire!" reach the bus as an alert;
opens the history window and goes back a step through its list.
Prints one "ok" or "not ok" line a check (TAP); exits non-zero if one fails.
"""

import subprocess
import sys
import time

from a11yclient import (PROGRAM_TITLE, act, action_names, activate_window, check, descendants, find, find_net,
                        key, pyatspi, run_checks, wait_for)


def checks(app, program):
    frame = wait_for(10, lambda: find(app, pyatspi.ROLE_FRAME, PROGRAM_TITLE))
    if not check(frame is not None, f'the window "{PROGRAM_TITLE}" is on the bus as a frame'):
        return
    others = [o for o in descendants(frame) if o.getRole() == pyatspi.ROLE_FRAME and o != frame]
    check(not others, "no other frame lies inside it", *[repr(o) for o in others])
    net = find_net(frame)
    if not check(net is not None, "the net is a canvas"):
        return
    check(net.canvas.name == "Petri net, editing item types", "the canvas is named with the mode",
          repr(net.canvas.name))
    check(net.canvas.childCount == 13 * 24, "the canvas holds 13 rows of 24 positions", net.canvas.childCount)
    check(net.name(1, 1) == "empty node, column 1, row 1", "the first position is the first node", repr(net.name(1, 1)))
    interfaces = pyatspi.listInterfaces(net.canvas)
    check("Table" not in interfaces, "the net is no table: its only coordinates are in the names", interfaces)

    def button(name):
        return find(frame, pyatspi.ROLE_PUSH_BUTTON, name)

    def radio(name):
        return find(frame, pyatspi.ROLE_RADIO_BUTTON, name)

    # A place feeding a transition that feeds a place, along the first row:
    # nodes (1, 1), (2, 1), (3, 1) at cells (1, 1), (3, 1), (5, 1).
    net.act(1, 1, "Press")  # empty -> place
    net.act(3, 1, "Press", times=2)  # empty -> place -> transition
    net.act(2, 1, "Press", times=2)  # no arrow -> left -> right
    # The rest from the keyboard: the cursor on the last place, as SetFocus puts it.
    act(net.cell(5, 1), "SetFocus")
    check(activate_window(PROGRAM_TITLE + "*"), f'the window is titled "{PROGRAM_TITLE}*" once the net has changes')
    key("space", "Left", "plus", "plus")  # a place; then the arrow before it, turned right
    act(radio("Edit place values"), "Toggle")
    check(wait_for(5, lambda: action_names(net.cell(1, 1))[:2] == ["Increase", "Decrease"]),
          "a place offers Increase and Decrease while place values are edited", action_names(net.cell(1, 1)))
    net.act(1, 1, "Increase")  # a token

    drawn = {
        (1, 1): "place, 1 token, column 1, row 1",
        (2, 1): "arrow right, columns 1 to 2, row 1",
        (3, 1): "transition, column 2, row 1",
        (4, 1): "arrow right, columns 2 to 3, row 1",
        (5, 1): "place, no tokens, column 3, row 1",
    }
    wrong = [f"cell {p}: {net.name(*p)!r}, expected {n!r}" for p, n in drawn.items() if not net.becomes(*p, n)]
    check(not wrong, "the net drawn by actions and keys reads back from the positions' names", *wrong)

    # Mouse review asks the window for the object at a point of the screen:
    # the corners of a position's extents name it, the points just past its
    # right and bottom edges its neighbours.
    def named_at(x, y):
        found = frame.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        return found.name if found is not None else None

    misnamed = []
    for c, r in ((1, 1), (2, 1), (5, 1), (2, 2), (23, 12), (24, 13)):
        box = net.cell(c, r).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        left, top, right, bottom = box.x, box.y, box.x + box.width - 1, box.y + box.height - 1
        points = [(left, top, c, r), (right, top, c, r), (left, bottom, c, r), (right, bottom, c, r)]
        if c < 24:
            points.append((right + 1, top, c + 1, r))
        if r < 13:
            points.append((left, bottom + 1, c, r + 1))
        for x, y, named_c, named_r in points:
            if named_at(x, y) != net.name(named_c, named_r):
                misnamed.append(f"({x}, {y}) in the extents of ({c}, {r}) {box.x, box.y, box.width, box.height}: "
                                f"{named_at(x, y)!r}, not {net.name(named_c, named_r)!r}")
    check(not misnamed, "a point of the screen names the position drawn there, up to its edges", *misnamed[:6])

    act(button("Run Petri net"), "Press")
    check(net.becomes(3, 1, "transition, can fire, column 2, row 1"), 'in run mode the transition "can fire"',
          repr(net.name(3, 1)))
    covered = [r for r in ("Edit item types", "Edit place values")
               if radio(r).getState().contains(pyatspi.STATE_SHOWING)]
    check(not covered, "the radio buttons under the run panel are not showing", *covered)
    net.act(3, 1, "Press")
    fired = net.becomes(1, 1, "place, no tokens, column 1, row 1") and net.becomes(
        5, 1, "place, 1 token, column 3, row 1") and net.becomes(3, 1, "transition, cannot fire, column 2, row 1")
    check(fired, "Press fires it: the token moves, read from the names",
          *[repr(net.name(c, 1)) for c in (1, 3, 5)])

    try:
        took, why = act(net.cell(3, 1), "Press"), ""  # now it cannot fire
    except Exception as error:  # no answer within the bus's own deadline
        took, why = float("inf"), str(error)
    check(took < 2, "Press returns before the box it opens is closed", f"it took {took:.1f} s {why}")
    alert = wait_for(10, lambda: find(app, pyatspi.ROLE_ALERT))
    text = [o.name for o in descendants(alert)] if alert else []
    check(alert is not None and "Transition cannot fire!" in text,
          'the box "Transition cannot fire!" reaches the bus as an alert with its text', f"alert {alert}, texts {text}")
    key("Return")
    check(wait_for(5, lambda: not find(app, pyatspi.ROLE_ALERT)), "Return closes the box")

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

    # The history window: Ctrl+H, a dialog with a list of the steps in words,
    # the present one selected; a step picked with the keys is gone to.
    key("ctrl+h")
    history = wait_for(10, lambda: find(app, pyatspi.ROLE_DIALOG, "History"))
    if not check(history is not None, 'Ctrl+H opens a dialog "History" on the bus'):
        return
    steps = wait_for(5, lambda: find(history, pyatspi.ROLE_LIST, "Steps"))
    if not check(steps is not None, 'its list is named "Steps"'):
        return
    names = [steps.getChildAtIndex(i).name for i in range(steps.childCount)]
    check(names[:1] == ["New net"] and names[-1:] == ["Place at column 2, row 2"],
          "the list names the net it began with and every step, the last one last", names)
    selected = [steps.getChildAtIndex(i).name for i in range(steps.childCount)
                if steps.getChildAtIndex(i).getState().contains(pyatspi.STATE_SELECTED)]
    check(selected == ["Place at column 2, row 2"], "the present step is selected", selected)
    key("Up")
    check(net.becomes(3, 3, "empty node, column 2, row 2"), "Up in the list goes back a step", repr(net.name(3, 3)))
    key("Escape")
    check(wait_for(5, lambda: not history.getState().contains(pyatspi.STATE_SHOWING)),
          "Escape closes the history window")


if __name__ == "__main__":
    sys.exit(run_checks(checks))
