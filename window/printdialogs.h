// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The questions before printing: Qt's print dialog (the printer, its paper,
// the copies, or a PDF file), or the print preview with its Print button,
// which goes on to the same dialog.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

// What prints the net on a printer: false when the printer cannot be painted on.
using TPrintJob = std::function<bool(QPrinter &printer)>;

// Asks how to print, with the print dialog or first the preview, and prints
// through job on the printer as the user set it up. True once the job ran,
// whatever it returned; false when the user cancelled.
bool askToPrint(QWidget *window, QPrinter &printer, bool preview, const TPrintJob &job);
