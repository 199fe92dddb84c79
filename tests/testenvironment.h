// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the window tests rely on, set or checked before any test runs, so that
// a test binary run by hand says what is wrong instead of failing on odd
// pixels: a platform (offscreen unless one is chosen), a device pixel ratio of
// 1 for tests that compare pixels, Qt's own font DPI and style, and the font
// the window is made for.
#pragma once

#include "boxguard.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QTest>

#include <cstdio>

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
        if (!testEnvironment::check(pixelRatio))                                                                       \
            return 1;                                                                                                  \
        UnansweredBoxGuard boxGuard(&app);                                                                             \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
