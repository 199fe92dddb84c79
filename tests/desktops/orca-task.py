#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""orca-task.py PROGRAM

A blind student's whole task, played with real key presses (xdotool) while
Orca runs at its default settings, and what Orca says read from its debug log
after each key: draw a place, a transition and a place joined by two arrows,
give the first place 2 tokens, Enter into run mode, fire twice, undo and
redo a firing by the keys and in the history window (Up, Down, Home and End
saying only the step and what it changed), try a third time, start the auto run on the net that has died, go back to editing.

Each step says what must be heard (the positions, the mode, the firings, the
boxes, the buttons of the run panel) and, after a move, that no more than one
position is named. Prints one "ok" or "not ok" line a step (TAP), then what
Orca said, key by key; exits non-zero if a step fails.
"""

import re
import sys

from a11yclient import Orca, activate_window, check, key, keys_never_repeat, run_checks, wait_for

# A position's name, as Orca speaks it: its kind or arrow first, its place last.
POSITION = re.compile(r"^(empty node|place|transition|arrow|no arrow)\b.*\brows? \d+")


def task(app, program):
    with keys_never_repeat():
        play(app, program)


def play(app, program):
    orca = Orca()
    transcript = []
    try:
        if not check(wait_for(30, orca.spoken), "Orca starts and speaks"):
            return
        activate_window()
        if not check(wait_for(30, lambda: orca.has_said("Petri net simulator")),
                     "Orca finds the window and says its name", f"Orca said: {orca.spoken()}"):
            return
        heard = orca.settled()

        def step(keys, what, must=(), one_position=False, must_not=()):
            """Types keys, then waits until Orca has said every phrase of must
            (at most 10 s) and then gone quiet; checks what it said."""
            nonlocal heard
            said, heard = orca.after(lambda: key(*keys), heard, must)
            transcript.append((" ".join(keys), said))
            missing = [m for m in must if not any(m in s for s in said)]
            positions = [s for s in said if POSITION.match(s)]
            wrong = [m for m in must_not if any(m in s for s in said)]
            check(not missing and not wrong and (not one_position or len(positions) == 1), what,
                  *[f"not heard: {m!r}" for m in missing], *[f"heard: {m!r}" for m in wrong],
                  *([f"{len(positions)} positions named"] if one_position and len(positions) != 1 else []),
                  f"Orca said: {said}")

        # Tab goes round the controls to the net, last.
        step(["Tab", "Tab", "Tab", "Tab"], "Tab into the net says its name, the mode and the cursor's position once",
             must=["Petri net, editing item types", "empty node, column 1, row 1"], one_position=True)
        step(["space"], "Space makes a place", must=["place, no tokens, column 1, row 1"], one_position=True)
        step(["Right"], "Right names the cell beside it, only that", must=["no arrow, columns 1 and 2, row 1"],
             one_position=True)
        step(["space", "space"], "Space twice turns the arrow right", must=["arrow right, columns 1 to 2, row 1"])
        step(["Right", "space", "space"], "a transition", must=["transition, column 2, row 1"])
        step(["Right", "space", "space"], "the second arrow", must=["arrow right, columns 2 to 3, row 1"])
        step(["Right", "space"], "the second place", must=["place, no tokens, column 3, row 1"])
        step(["Down"], "Down names one position, not a row", must=["no arrow, column 3, rows 1 and 2"],
             one_position=True)
        step(["Up"], "Up names one position, not a row", must=["place, no tokens, column 3, row 1"],
             one_position=True)

        # Tokens: the radio buttons, then back into the net.
        step(["Tab"], "Tab goes round to the first control", must=["Edit item types"])
        step(["Down"], "the other radio button, and the mode is said", must=["Editing place values"])
        step(["shift+Tab"], "back into the net, with the mode", must=["Petri net, editing place values",
                                                                        "place, no tokens, column 3, row 1"],
             one_position=True)
        step(["Home"], "Home goes to the row's first place", must=["place, no tokens, column 1, row 1"],
             one_position=True)
        step(["space", "space"], "Space twice gives the place 2 tokens", must=["place, 2 tokens, column 1, row 1"])

        # The token game.
        step(["Return"], "Enter runs the net, and says what can fire", must=["Run mode, 1 transition can fire"])
        step(["Right", "Right"], "the transition can fire", must=["transition, can fire, column 2, row 1"])
        step(["space"], "a firing is said with the places it changed and what can fire now",
             must=["Fired column 2 row 1. Column 1 row 1: 1 token. Column 3 row 1: 1 token. 1 transition can fire."])
        step(["space"], "the second firing, and the transition cannot fire any more",
             must=["Fired column 2 row 1. Column 1 row 1: no tokens. Column 3 row 1: 2 tokens. "
                   "No transition can fire.", "transition, cannot fire, column 2, row 1"])

        # Undo and redo, and the history window.
        step(["ctrl+z"], "Ctrl+Z takes the firing back and says what that changed",
             must=["Undone: fired column 2 row 1. Column 1 row 1: 1 token. Column 3 row 1: 1 token. "
                   "1 transition can fire."])
        step(["ctrl+shift+z"], "Ctrl+Shift+Z fires it again",
             must=["Redone: fired column 2 row 1. Column 1 row 1: no tokens. Column 3 row 1: 2 tokens. "
                   "No transition can fire."])
        step(["ctrl+h"], "Ctrl+H opens the history window on the present step",
             must=["History", "Steps", "Fired column 2 row 1"])
        # In the history window each key says the step it lands on, and
        # nothing of the window or the list around it.
        around = ["History", "dialog", "Steps", "List with"]
        step(["Up"], "Up in the history goes back a step, says the step and what changed, not the list",
             must=["Fired column 2 row 1", "Undone: fired column 2 row 1."], must_not=around)
        step(["Down"], "Down goes forward again, the same way",
             must=["Fired column 2 row 1", "Redone: fired column 2 row 1."], must_not=around)
        step(["Home"], "Home goes back to the marking the run began with",
             must=["Place at column 1, row 1: 2 tokens", "Undone 2 steps."], must_not=around)
        step(["End"], "End goes to the last step of the run",
             must=["Fired column 2 row 1", "Redone 2 steps."], must_not=around)
        step(["Up"], "Up once more", must=["Undone: fired column 2 row 1."], must_not=around)
        step(["ctrl+y"], "Ctrl+Y in the history window redoes it", must=["Redone: fired column 2 row 1."])
        step(["Escape"], "Escape goes back to the net", must=["transition, cannot fire, column 2, row 1"])
        step(["space"], "a third time: the box says so", must=["Transition cannot fire!"])
        step(["Return"], "closing the box says where the cursor is", must=["transition, cannot fire, column 2, row 1"])

        # The run panel's buttons, and the auto run on a dead net.
        step(["Tab"], "Tab from the net reaches Back to editing, and it is spoken", must=["Back to editing"],
             must_not=["Edit item types", "Edit place values"])
        step(["Tab"], "Start auto is spoken", must=["Start auto"])
        step(["space"], "pressing it says that the auto run started", must=["Auto run started"])
        step([], "the dead net is reported within two seconds", must=["Petri Net has died."])
        step(["Return"], "closing the box says the control that has the keyboard", must=["Start auto"])
        step(["shift+Tab"], "back to Back to editing", must=["Back to editing"])
        step(["space"], "back to editing: the mode is said, and the keyboard is on Run Petri net",
             must=["Editing place values", "Run Petri net"])
    finally:
        orca.close()
        for keys, said in transcript:
            print(f"# {keys or '(waiting)'}: {' | '.join(said)}", flush=True)


if __name__ == "__main__":
    sys.exit(run_checks(task))
