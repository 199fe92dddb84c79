// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The history's cost, with no window: the memory one step takes, a day of
// auto run (86 400 firings) kept whole and taken back step by step, the
// history's limit, and the time a step takes to do and to undo.
#include "netdocument.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <malloc.h>

#include <cstdio>

namespace {

constexpr int DayOfAutoRun = 24 * 60 * 60; // one firing a second

// A place with a token for every firing feeding a transition that feeds a
// place: the transition can fire all day.
TNet feedingNet()
{
    TNet net;
    net.Items(1, 1).setState(TItemState::Place);
    net.Items(1, 1).setValue(2 * TNetDocument::HISTORY_LIMIT);
    net.Items(2, 1).setState(TItemState::Transition);
    net.Items(3, 1).setState(TItemState::Place);
    net.cell({2, 1}) = TArcCell(ArcCode::Right);
    net.cell({4, 1}) = TArcCell(ArcCode::Right);
    return net;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void reportMemory()
{
    TNetDocument document;
    document.replaceNet(feedingNet(), {});
    document.beginRun();
    const std::size_t before = heapInUse();
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < DayOfAutoRun; ++k)
        document.fire({2, 1});
    const double fireMs = clock.nsecsElapsed() / 1e6;
    const std::size_t day = heapInUse() - before;
    const double perStep = double(day) / DayOfAutoRun;
    const bool whole = document.history()->index() == DayOfAutoRun;
    clock.restart();
    while (document.undo()) { }
    const double undoMs = clock.nsecsElapsed() / 1e6;
    const bool back = document.history()->index() == 0 && document.net().value({3, 1}) == 0;
    for (int k = 0; k < TNetDocument::HISTORY_LIMIT + 1000; ++k)
        document.fire({2, 1});
    const double atLimit = (heapInUse() - before) / 1048576.0;
    const bool limited = document.history()->count() == TNetDocument::HISTORY_LIMIT;

    std::printf("History of firings, no window:\n");
    std::printf("  one step: %.0f bytes\n", perStep);
    std::printf("  a day of auto run, %d firings: %.1f MiB, all kept: %s; pushed in %.0f ms, all undone in %.0f ms, "
                "back to the start: %s\n",
        DayOfAutoRun, day / 1048576.0, whole ? "yes" : "NO", fireMs, undoMs, back ? "yes" : "NO");
    std::printf("  at the limit of %d steps: %.1f MiB, no more steps kept: %s\n", TNetDocument::HISTORY_LIMIT, atLimit,
        limited ? "yes" : "NO");
    // A step is a small command with shared words: 256 bytes would be a
    // command with words of its own.
    std::printf("target  memory of one step: %.0f bytes (target <= 200 bytes): %s\n", perStep,
        perStep <= 200 ? "met" : "MISSED");
    std::printf("target  a day of auto run kept whole and undone to its start: %.1f MiB (target <= 20 MiB): %s\n",
        day / 1048576.0, whole && back && day <= 20u * 1048576 ? "met" : "MISSED");
}

// One firing pushed as a step; the history cleared, untimed, now and then.
void BM_fireStep(benchmark::State &state)
{
    TNetDocument document;
    document.replaceNet(feedingNet(), {});
    int k = 0;
    for (auto _ : state) {
        document.fire({2, 1});
        if (++k % 10000 == 0) {
            state.PauseTiming();
            document.replaceNet(feedingNet(), {});
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_fireStep);

// Undo and redo of a firing in turn, in a run: the counts and the marks.
void BM_undoRedoStep(benchmark::State &state)
{
    TNetDocument document;
    document.replaceNet(feedingNet(), {});
    document.beginRun();
    document.fire({2, 1});
    bool undone = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(undone ? document.redo() : document.undo());
        undone = !undone;
    }
}
BENCHMARK(BM_undoRedoStep);

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportMemory();
    return 0;
}
