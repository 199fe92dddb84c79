// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the window tests rely on, set or checked before any test runs, so that
// a test binary run by hand says what is wrong instead of failing on odd
// pixels: a platform (offscreen unless one is chosen), a device pixel ratio of
// 1 for tests that compare pixels, Qt's own font DPI and style, the font the
// window is made for, and settings of the run's own, never the user's.
#pragma once

#include "boxguard.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace testEnvironment {

// Before the application exists: what the environment may set.
inline bool prepare()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "1");
    bool clean = true;
    for (const char *name : {"QT_FONT_DPI", "QT_STYLE_OVERRIDE", "QT_SCREEN_SCALE_FACTORS"})
        if (qEnvironmentVariableIsSet(name)) {
            std::fprintf(stderr, "%s is set: unset it, the tests' pictures assume Qt's own setting\n", name);
            clean = false;
        }
    return clean;
}

// Once the application exists. ratio: the device pixel ratio the test's
// pixels assume, or 0 for a test that works at any.
inline bool check(double ratio)
{
    bool fine = true;
    if (!QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans Condensed"))) {
        std::fprintf(
            stderr, "the font DejaVu Sans Condensed is missing: install fonts-dejavu-extra (make test-deps)\n");
        fine = false;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "the platform %s has no screen\n", qPrintable(QGuiApplication::platformName()));
        return false;
    }
    if (ratio > 0 && screen->devicePixelRatio() != ratio) {
        std::fprintf(stderr, "the screen's device pixel ratio is %g: run with QT_SCALE_FACTOR=%g\n",
            screen->devicePixelRatio(), ratio);
        fine = false;
    }
    return fine;
}

// What the program remembers for its user (QSettings) goes to an empty folder
// of its own, here and in every test that calls it again, and is gone after
// the run: the user's settings are never read or written.
inline bool freshSettings()
{
    static std::unique_ptr<QTemporaryDir> folder;
    folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        std::fprintf(stderr, "no temporary folder for the settings\n");
        return false;
    }
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, folder->path());
    return true;
}

// The environment of this run, as a rerun needs it on its command line.
inline QString rerunPrefix()
{
    return QStringLiteral("QT_QPA_PLATFORM=%1 QT_SCALE_FACTOR=%2")
        .arg(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_SCALE_FACTOR"));
}

} // namespace testEnvironment

// QTEST_MAIN with the environment above, and a box nobody answers failing its
// test rather than the binary.
#define PETRINET_TEST_MAIN(TestObject, pixelRatio)                                                                     \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        if (!testEnvironment::prepare())                                                                               \
            return 1;                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        if (!testEnvironment::check(pixelRatio) || !testEnvironment::freshSettings())                                  \
            return 1;                                                                                                  \
        UnansweredBoxGuard boxGuard(&app);                                                                             \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
