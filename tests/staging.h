// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// File faults that only some users can stage, staged in a child process of
// the test binary that can: a read-only folder for a user whom permissions
// bind, a small full disk for a user who may mount.
#pragma once

#include "filebytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cerrno>

#include <sys/mount.h>
#include <unistd.h>

// Some faults cannot be staged by every user: root reads and writes whatever
// the permissions say, and only root mounts a small disk. Such a test runs
// again, alone, in a child process of this binary that can stage it. Returns
// true where the test is to go on: here, if this process can stage it, or in
// that child; else the test passes, fails or skips with the child.
enum class Stage { Here, AsUser, OnOwnMounts };
inline const char ChildVariable[] = "PETRINET_STAGED_CHILD";

inline bool staged(Stage stage)
{
    if (stage == Stage::Here || qEnvironmentVariableIsSet(ChildVariable))
        return true;
    if (stage == Stage::AsUser && geteuid() != 0)
        return true;
    // As a user namespace's ordinary user, root's override of permissions
    // does not reach; as its root, the child may mount in its own namespace.
    const QStringList how = stage == Stage::AsUser ? QStringList{"--user", "--map-user=1000", "--map-group=1000"}
                                                   : QStringList{"--user", "--map-root-user", "--mount"};
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        test += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildVariable, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"), how + QStringList{"--", QCoreApplication::applicationFilePath(), test});
    if (!child.waitForStarted(10'000)) {
        QTest::qSkip(
            qPrintable("cannot start unshare (util-linux) to stage this: " + child.errorString()), __FILE__, __LINE__);
        return false;
    }
    if (!child.waitForFinished(60'000)) {
        child.kill();
        child.waitForFinished(10'000);
        QTest::qFail("the child that stages this test did not end within 60 s", __FILE__, __LINE__);
        return false;
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!output.contains(QLatin1String("Start testing"))) {
        QTest::qSkip(qPrintable("this machine gives no user namespace to stage this in: " + output.trimmed()), __FILE__,
            __LINE__);
        return false;
    }
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output.contains(QLatin1String("PASS   : ")) && !output.contains(QLatin1String("SKIP   : "));
    if (!passed)
        QTest::qFail(
            qPrintable("in a child staged with unshare " + how.join(' ') + ":\n" + output), __FILE__, __LINE__);
    return false;
}

// A file in a folder with a fault staged there before a save: a read-only
// folder or file, a full disk of 64 KiB (which needs its own mounts), a
// folder where the file was, or a missing folder. The file holds the old
// bytes first where there is one. Check ok() before use; the fault is undone
// as this goes.
class TFaultyFolder {
public:
    TFaultyFolder(const QString &base, const QString &fault, const QString &fileName, const QByteArray &old)
        : m_folder(base)
    {
        if (fault == "full disk") {
            m_folder = base + QStringLiteral("/disk");
            if (!QDir(base).mkdir(QStringLiteral("disk"))
                || mount("tmpfs", qPrintable(m_folder), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
                m_why = QStringLiteral("cannot mount a tmpfs: %1").arg(qt_error_string(errno));
                return;
            }
            m_mounted = true;
        }
        m_path = m_folder + (fault == "missing folder" ? QStringLiteral("/gone/") : QStringLiteral("/")) + fileName;
        if (fault == "folder" ? !QDir(m_folder).mkdir(fileName)
                              : fault != "missing folder" && !writeFile(m_path, old)) {
            m_why = QStringLiteral("cannot put the old file in place");
            return;
        }
        if (fault == "full disk") {
            QFile filler(m_folder + QStringLiteral("/filler"));
            if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                m_why = QStringLiteral("cannot fill the disk");
                return;
            }
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) { }
        }
        if ((fault == "read-only folder" && !QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner))
            || (fault == "read-only file" && !QFile::setPermissions(m_path, QFile::ReadOwner)))
            m_why = QStringLiteral("cannot take away the write permission");
    }
    ~TFaultyFolder()
    {
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        if (m_mounted)
            umount2(qPrintable(m_folder), MNT_DETACH);
    }
    TFaultyFolder(const TFaultyFolder &) = delete;
    TFaultyFolder &operator=(const TFaultyFolder &) = delete;

    bool ok() const { return m_why.isEmpty(); }
    const QString &why() const { return m_why; }
    const QString &folder() const { return m_folder; }
    // The file to save, where the old one is (or was not).
    const QString &path() const { return m_path; }
    // What the folder holds, to tell that nothing was left beside the file.
    QStringList entries() const
    {
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    QString m_folder, m_path, m_why;
    bool m_mounted = false;
};
