#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""orca-graph.py PROGRAM

The reachability graph's window as a screen-reader user meets it, with real
key presses (xdotool) while Orca runs at its default settings, and as a
client of the accessibility bus reads it: the program opens with chain.pnml
(a token passed along twice, then nothing can fire), Ctrl+G explores it and
the count of markings is heard; the window holds a list named "Markings" with
one item for each marking, named in words; the walk by keys is heard in the
drawing and in the list; Enter goes there and the firings are heard.
Prints one "ok" or "not ok" line a step (TAP), then what Orca said, key by
key; exits non-zero if a step fails.
"""

import os
import shutil
import sys
import tempfile

from a11yclient import Orca, activate_window, check, find, key, pyatspi, run_checks, wait_for

FOLDER = tempfile.mkdtemp(prefix="petrinet-orca-graph.")
CHAIN = os.path.join(FOLDER, "chain.pnml")
GRAPH_TITLE = "Reachability graph"

# A place with a token at column 1, row 1 feeding the transition at column
# 2, which feeds the place at column 3, and on to column 5 the same way.
NET = """<?xml version="1.0" encoding="UTF-8"?>
<pnml xmlns="http://www.pnml.org/version-2009/grammar/pnml">
  <net id="chain" type="http://www.pnml.org/version-2009/grammar/ptnet">
    <page id="page">
      <place id="n1_1"><graphics><position x="15" y="15"/></graphics>
        <initialMarking><text>1</text></initialMarking></place>
      <transition id="n2_1"><graphics><position x="55" y="15"/></graphics></transition>
      <place id="n3_1"><graphics><position x="95" y="15"/></graphics></place>
      <transition id="n4_1"><graphics><position x="135" y="15"/></graphics></transition>
      <place id="n5_1"><graphics><position x="175" y="15"/></graphics></place>
      <arc id="a1" source="n1_1" target="n2_1"/>
      <arc id="a2" source="n2_1" target="n3_1"/>
      <arc id="a3" source="n3_1" target="n4_1"/>
      <arc id="a4" source="n4_1" target="n5_1"/>
    </page>
  </net>
</pnml>
"""

START = "Column 1, row 1: 1 token; others empty. Start, now. Can fire column 2, row 1."
MIDDLE = "Column 3, row 1: 1 token; others empty. Can fire column 4, row 1."
DEAD = "Column 5, row 1: 1 token; others empty. Dead."


def task(app, program):
    orca = Orca()
    transcript = []
    try:
        if not check(wait_for(30, orca.spoken), "Orca starts and speaks"):
            return
        activate_window("chain.pnml — Petri net simulator")
        heard = orca.settled()

        def step(do, what, must=()):
            """Does something, then waits until Orca has said every phrase of
            must (at most 10 s) and gone quiet; checks what it said."""
            nonlocal heard
            said, heard = orca.after(do, heard, must)
            transcript.append((what, said))
            missing = [m for m in must if not any(m in s for s in said)]
            check(not missing, what, *[f"not heard: {m!r}" for m in missing], f"Orca said: {said}")

        step(lambda: key("ctrl+g"), "Ctrl+G explores the net and the count is heard",
             must=["3 markings and 2 edges"])

        # What a client of the bus finds in the window.
        window = wait_for(10, lambda: find(app, pyatspi.ROLE_DIALOG, GRAPH_TITLE)
                          or find(app, pyatspi.ROLE_FRAME, GRAPH_TITLE))
        if check(window is not None, f'the window "{GRAPH_TITLE}" is on the bus'):
            markings = find(window, pyatspi.ROLE_LIST, "Markings")
            if check(markings is not None, 'it holds a list named "Markings"'):
                names = [markings.getChildAtIndex(i).name for i in range(markings.childCount)]
                check(names == [START, MIDDLE, DEAD], "one item for each marking, named in words", repr(names))
            answers = find(window, pyatspi.ROLE_TEXT, "Answers")
            if check(answers is not None, 'the answers are a text named "Answers"'):
                text = answers.queryText().getText(0, -1)
                check("1 dead marking" in text, "the answers are readable", repr(text[:200]))

        # The drawing has the keyboard as the window opens: the walk is said.
        step(lambda: key("Right"), "Right in the drawing: the walk is heard",
             must=["Fire column 2, row 1: " + MIDDLE])
        step(lambda: key("Right"), "Right again reaches the dead end", must=["Fire column 4, row 1: " + DEAD])
        step(lambda: key("Return"), "Enter goes there: the firings are heard",
             must=["Went there in 2 firings: column 2, row 1; column 4, row 1."])
        # The list: Tab reaches it, its rows are heard as they are selected.
        step(lambda: key("Tab"), "Tab to the list: the selected marking is heard", must=["Markings"])
        step(lambda: key("Home"), "Home in the list: the start is heard", must=["Column 1, row 1: 1 token"])
        check(os.path.exists(CHAIN), "the net file is still there")
    finally:
        orca.close()
        for what, said in transcript:
            print(f"# {what}: {' | '.join(said)}", flush=True)


def main():
    try:
        with open(CHAIN, "w", encoding="utf-8") as f:
            f.write(NET)
        return run_checks(task, arguments=[CHAIN])
    finally:
        shutil.rmtree(FOLDER, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
