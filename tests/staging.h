// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// File faults that only some users can stage, staged in a child process of
// the test binary that can: a read-only folder for a user whom permissions
// bind, a small full disk for a user who may mount.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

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
