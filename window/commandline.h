// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The program run from a shell, for teachers who check many files and for
// scripts: `petrinet --analyse FILE` prints what every marking of the net
// answers, in words or as JSON, and can write the graph as DOT; `petrinet
// --help` and `--version`. No display is needed and no window opens.
#pragma once

// Whether the arguments ask for the command line rather than the window:
// one of its options comes before any "--".
bool wantsCommandLine(int argc, char *argv[]);

// Runs it and returns the exit status: 0 when every answer is decided, 1
// when the exploration stopped at its limit, 2 when a file cannot be read or
// written or the arguments make no sense.
int runCommandLine(int argc, char *argv[]);
