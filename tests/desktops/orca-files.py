#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""orca-files.py PROGRAM

A screen-reader user's work with files, played with real key presses
(xdotool) while Orca runs at its default settings: the program opens with
lab1.pnml, a change is made, Ctrl+O first asks "Save changes to lab1.pnml?",
answered Save, and then shows the file dialog, where exercise2.pnml is
chosen; then a picture of the net is exported. What happens is heard in the
order it happens: the question, the dialog, the window with the file's
name. The save and the open are said too, on the bus, just before the dialog
shows and just after it goes; Orca 43 may leave them unspoken, as it drops
the "showing" events still queued when a window as busy as a file dialog
floods it with events (there checked on the bus). Prints one "ok" or "not
ok" line a step (TAP), then what Orca said, key by key; exits non-zero if a
step fails.
"""

import os
import shutil
import subprocess
import sys
import tempfile

from a11yclient import Orca, activate_window, check, find, key, keys_never_repeat, pyatspi, run_checks, wait_for

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pnml")
FOLDER = tempfile.mkdtemp(prefix="petrinet-orca-files.")
LAB = os.path.join(FOLDER, "lab1.pnml")
EXERCISE = os.path.join(FOLDER, "exercise2.pnml")


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True, timeout=30)


def task(app, program):
    with keys_never_repeat():
        play(app, program)


def play(app, program):
    orca = Orca()
    transcript = []
    try:
        if not check(wait_for(30, orca.spoken), "Orca starts and speaks"):
            return
        activate_window("lab1.pnml — Petri net simulator")
        if not check(wait_for(30, lambda: orca.has_said("lab1.pnml — Petri net simulator")),
                     "Orca finds the window and says its name", f"Orca said: {orca.spoken()}"):
            return
        heard = orca.settled()

        def step(do, what, must=(), in_order=False, one_of=()):
            """Does something, then waits until Orca has said every phrase of
            must (at most 10 s) and gone quiet; checks what it said. Of the
            phrases of one_of, one is enough."""
            nonlocal heard
            said, heard = orca.after(do, heard, must, one_of=one_of)
            transcript.append((what, said))
            where = [next((i for i, s in enumerate(said) if m in s), None) for m in must]
            missing = [m for m, i in zip(must, where) if i is None]
            if one_of and not any(m in s for m in one_of for s in said):
                missing.append(" or ".join(one_of))
            ordered = not in_order or None in where or where == sorted(where)
            check(not missing and ordered, what, *[f"not heard: {m!r}" for m in missing],
                  *([] if ordered else ["heard out of order"]), f"Orca said: {said}")

        step(lambda: key("Tab", "Tab", "Tab", "Tab"), "Tab into the net", must=["place, 3 tokens, column 1, row 1"])
        step(lambda: key("space"), "Space changes the net", must=["transition, column 1, row 1"])
        step(lambda: key("ctrl+o"), "Ctrl+O first asks about the changes", must=["Save changes to lab1.pnml?"])
        step(lambda: key("Return"), "Save: the file dialog shows", must=["Open a net"])
        check(find(app, pyatspi.ROLE_NOTIFICATION, "Saved lab1.pnml") is not None,
              "the save was said on the bus before the dialog")
        # Orca 43 says the window it comes back to, or the open, or both; in
        # the flood of the dialog's events it may drop either.
        step(lambda: (type_text(EXERCISE), key("Return")), "the file chosen is opened: its name is heard",
             one_of=["exercise2.pnml — Petri net simulator", "Opened exercise2.pnml"])
        check(find(app, pyatspi.ROLE_NOTIFICATION, "Opened exercise2.pnml") is not None,
              "the open was said on the bus")
        step(lambda: key("ctrl+shift+e"), "Ctrl+Shift+E asks where the picture goes", must=["exercise2.svg"])
        step(lambda: key("Return"), "the export is said", must=["Exported exercise2.svg"])
        check(os.path.getsize(os.path.join(FOLDER, "exercise2.svg")) > 0, "the picture is there")
    finally:
        orca.close()
        for what, said in transcript:
            print(f"# {what}: {' | '.join(said)}", flush=True)


def main():
    try:
        shutil.copy(os.path.join(SAMPLES, "standard-with-a-page.pnml"), LAB)
        shutil.copy(os.path.join(SAMPLES, "no-page.pnml"), EXERCISE)
        return run_checks(task, arguments=[LAB])
    finally:
        shutil.rmtree(FOLDER, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
