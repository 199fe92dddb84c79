// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "wholefile.h"

#include <QSaveFile>

// Unbuffered, so that a write that fails says so at once: Qt 6.4's commit()
// misses a failure of the buffer's last flush (a file under 16 KiB is
// written only then) and would put an empty or cut file in the old one's place.
std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason;
}
