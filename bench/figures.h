// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the benchmarks of the window share: a stopwatch that keeps the
// thread's CPU time beside the wall time, a reporter that keeps each
// benchmark's median, and the "target" lines of the summary.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Times one operation: its wall time is the benchmark's figure, and the CPU
// time of this thread goes beside it, since on a shared machine the wall time
// also counts the moments other processes hold the cores.
class Stopwatch {
public:
    explicit Stopwatch(benchmark::State &state)
        : m_state(state)
    {
    }
    ~Stopwatch()
    {
        m_state.counters["thread_cpu_us"] = benchmark::Counter(m_cpuUs, benchmark::Counter::kAvgIterations);
    }

    void start()
    {
        m_cpu = threadCpuSeconds();
        m_wall = Clock::now();
    }
    void stop()
    {
        m_state.SetIterationTime(std::chrono::duration<double>(Clock::now() - m_wall).count());
        m_cpuUs += (threadCpuSeconds() - m_cpu) * 1e6;
    }

private:
    benchmark::State &m_state;
    Clock::time_point m_wall;
    double m_cpu = 0;
    double m_cpuUs = 0;
};

struct Figure {
    double wallUs = 0;
    double cpuUs = 0;
};

// Keeps each benchmark's figures, the medians when repeated, for the summary.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    FigureReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name
                = run.run_name.function_name + (run.report_label.empty() ? "" : " " + run.report_label);
            if ((run.run_type == Run::RT_Aggregate && !median) || (!median && m_fromMedian.count(name)))
                continue;
            const double toUs = 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Figure figure{run.GetAdjustedRealTime() * toUs, run.GetAdjustedCPUTime() * toUs};
            if (const auto cpu = run.counters.find("thread_cpu_us"); cpu != run.counters.end())
                figure.cpuUs = cpu->second.value;
            figures[name] = figure;
            if (median)
                m_fromMedian.insert(name);
        }
    }

    std::map<std::string, Figure> figures;

private:
    std::set<std::string> m_fromMedian;
};

inline void printTarget(const FigureReporter &reporter, const std::string &name, const char *what, double targetUs)
{
    const auto found = reporter.figures.find(name);
    if (found == reporter.figures.end()) {
        std::printf("target  %s: not measured (target <= %g us)\n", what, targetUs);
        return;
    }
    const Figure &f = found->second;
    std::printf("target  %s: %.2f us wall, %.2f us CPU (target <= %g us): %s\n", what, f.wallUs, f.cpuUs, targetUs,
        f.wallUs <= targetUs      ? "met"
            : f.cpuUs <= targetUs ? "met in CPU time, MISSED in wall time"
                                  : "MISSED");
}
