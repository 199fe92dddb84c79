// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing a file whole or not at all, as every save of a net and every
// picture of one is written.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Puts the bytes in the file's place only once they are all on the disk: a
// full disk, a read-only folder or file leaves any old file as it was. Why
// the file could not be written, or nothing.
std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes);
