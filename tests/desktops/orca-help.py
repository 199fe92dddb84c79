#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""orca-help.py PROGRAM

A screen-reader user asks for help, with real key presses (xdotool) while
Orca runs at its default settings: Shift+F1 on a control says what it does;
F1 opens the manual, whose window and text Orca names and whose lines it
reads as the caret moves; Ctrl+F finds a word; Escape leaves the find field,
and Escape again goes back to the main window, to the control that had the
keyboard. Prints one "ok" or "not ok" line a step (TAP), then what Orca said,
key by key; exits non-zero if a step fails.
"""

import subprocess
import sys

from a11yclient import Orca, activate_window, check, key, run_checks, wait_for


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True, timeout=30)


def task(app, program):
    orca = Orca()
    transcript = []
    try:
        if not check(wait_for(30, orca.spoken), "Orca starts and speaks"):
            return
        activate_window()
        heard = orca.settled()

        def step(do, what, must=(), must_not=()):
            """Does something, then waits until Orca has said every phrase of
            must (at most 10 s) and gone quiet; checks what it said."""
            nonlocal heard
            said, heard = orca.after(do, heard, must)
            transcript.append((what, said))
            missing = [m for m in must if not any(m in s for s in said)]
            wrong = [m for m in must_not if any(m in s for s in said)]
            check(not missing and not wrong, what, *[f"not heard: {m!r}" for m in missing],
                  *[f"heard: {m!r}" for m in wrong], f"Orca said: {said}")

        # Orca says nothing of the first moves after the window becomes active;
        # then one key at a time, as it leaves out a control already left.
        step(lambda: key("Tab", "Tab"), "Tab goes round the controls")
        step(lambda: key("Tab"), "Tab reaches Quit, and Orca says what it does",
             must=["Quit push button", "Ends the program"])
        step(lambda: key("shift+F1"), "Shift+F1 says what Quit does", must=["Quit: ends the program"])
        step(lambda: key("Escape"), "a key closes the text")
        step(lambda: key("F1"), "F1 opens the help: Orca names its window and the text",
             must=["Petri net simulator help", "Manual"])
        step(lambda: key("Down"), "Down reads the next line of the manual", must=["Name"])
        step(lambda: key("Down"), "and the next", must=["petrinet - draw place/transition Petri nets"])
        step(lambda: key("ctrl+f"), "Ctrl+F goes to the find field, and Orca says what it does",
             must=["Find: text", "Text to find in the manual"])
        step(lambda: (type_text("Shift+F1"), key("Return")), "a word typed and Enter find it")
        step(lambda: key("Escape"), "Escape goes back to the text, where the word was found",
             must=["Manual", "selected"])
        step(lambda: key("ctrl+f"), "Ctrl+F again: the field, with the word in it", must=["Find: text", "selected"])
        step(lambda: key("Escape"), "Escape goes back to the text", must=["Manual"])
        step(lambda: key("Escape"), "Escape again goes back to the main window, to Quit",
             must=["Quit"], must_not=["Manual"])
    finally:
        orca.close()
        for what, said in transcript:
            print(f"# {what}: {' | '.join(said)}", flush=True)


if __name__ == "__main__":
    sys.exit(run_checks(task))
