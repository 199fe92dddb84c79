// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printdialogs.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

bool askToPrint(QWidget *window, QPrinter &printer, bool preview, const TPrintJob &job)
{
    if (!preview) {
        QPrintDialog dialog(&printer, window);
        // One page, always: no range to choose.
        dialog.setOptions(dialog.options() & ~QAbstractPrintDialog::PrintPageRange);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        job(printer);
        return true;
    }
    // The preview paints its pages through the job as often as it needs, and
    // once more on the printer when its Print button is pressed and the print
    // dialog that follows is accepted: only that closes it as accepted.
    QPrintPreviewDialog dialog(&printer, window);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&job](QPrinter *pages) { job(*pages); });
    return dialog.exec() == QDialog::Accepted;
}
