// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs the start-up programs of the real window and of its floors in turn and
// compares them: wall time from spawn to exit, time to the first frame, peak
// resident memory and CPU time of each child, medians over all runs.
//
//   startup_runner [--runs N] [--warmup N] [--label TEXT] [--target RATIO] [--floor-name TEXT]
//                  WINDOW_PROGRAM FLOOR_PROGRAM [OTHER_FLOOR_PROGRAM...]
//
// The targets compare the window with the first floor, by default the same
// window with an empty net area, so they measure what the net costs. Further
// floors (an empty top-level window, one with a line of text) show where the
// rest goes.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double DefaultWallTarget = 1.05; // times the floor's wall time
constexpr double MemoryTargetMiB = 0.5; // above the floor's peak

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

struct Run {
    double wallMs = 0;
    double peakMiB = 0;
    double cpuMs = 0;
    std::map<std::string, double> phases; // ms from spawn, as the child reports them
};

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

Run runOnce(const std::string &program)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const long long t0 = monotonicNs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) {
        setenv("STARTUP_T0_NS", std::to_string(t0).c_str(), 1);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        std::perror(program.c_str());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const long long t1 = monotonicNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", program.c_str(), status);
        std::exit(1);
    }

    Run run;
    run.wallMs = double(t1 - t0) / 1e6;
    run.peakMiB = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
    run.cpuMs = (seconds(usage.ru_utime) + seconds(usage.ru_stime)) * 1e3;
    std::istringstream lines(text);
    for (std::string word, name; lines >> word;) {
        double ms = 0;
        if (word == "phase" && lines >> name >> ms)
            run.phases[name] = ms;
    }
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <class Field> double medianOf(const std::vector<Run> &runs, Field field)
{
    std::vector<double> values;
    for (const Run &run : runs)
        values.push_back(field(run));
    return median(values);
}

double medianPhase(const std::vector<Run> &runs, const std::string &name)
{
    return medianOf(runs, [&](const Run &run) {
        const auto found = run.phases.find(name);
        return found == run.phases.end() ? 0.0 : found->second;
    });
}

void printRow(const char *name, const std::vector<Run> &runs)
{
    std::printf("  %-24s %8.1f %8.1f %8.1f %8.1f   %7.1f %7.1f %7.1f\n", name,
        medianOf(runs, [](const Run &r) { return r.wallMs; }), medianPhase(runs, "frame"),
        medianOf(runs, [](const Run &r) { return r.peakMiB; }), medianOf(runs, [](const Run &r) { return r.cpuMs; }),
        medianPhase(runs, "main"), medianPhase(runs, "application"), medianPhase(runs, "window"));
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 15, warmup = 2;
    std::string label = "default platform";
    std::string floorName = "the empty net area";
    double wallTarget = DefaultWallTarget;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--warmup" && i + 1 < argc)
            warmup = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--label" && i + 1 < argc)
            label = argv[++i];
        else if (arg == "--target" && i + 1 < argc)
            wallTarget = std::atof(argv[++i]);
        else if (arg == "--floor-name" && i + 1 < argc)
            floorName = argv[++i];
        else
            programs.push_back(arg);
    }
    if (programs.size() < 2) {
        std::fprintf(stderr,
            "usage: %s [--runs N] [--warmup N] [--label TEXT] [--target RATIO] [--floor-name TEXT] WINDOW_PROGRAM "
            "FLOOR_PROGRAM [OTHER_FLOOR_PROGRAM...]\n",
            argv[0]);
        return 2;
    }

    // Warm the page cache and font caches, then alternate so that drift in
    // the machine's load falls on all alike.
    std::vector<std::vector<Run>> results(programs.size());
    for (int i = 0; i < warmup + runs; ++i)
        for (size_t p = 0; p < programs.size(); ++p) {
            Run run = runOnce(programs[p]);
            if (i >= warmup)
                results[p].push_back(run);
        }
    const std::vector<Run> &window = results[0], &floor = results[1];

    std::printf(
        "Start-up on %s: %d runs of each, alternating, after %d warm-up runs; medians\n", label.c_str(), runs, warmup);
    std::printf("  %-24s %8s %8s %8s %8s   %-31s\n", "", "wall ms", "frame ms", "peak MiB", "CPU ms",
        "reached at ms: main app window");
    for (size_t p = 0; p < programs.size(); ++p)
        printRow(programs[p].substr(programs[p].find_last_of('/') + 1).c_str(), results[p]);

    const auto wall = [](const Run &r) { return r.wallMs; };
    const auto cpu = [](const Run &r) { return r.cpuMs; };
    const auto peak = [](const Run &r) { return r.peakMiB; };
    for (size_t p = 1; p < programs.size(); ++p)
        std::printf("  window against %s: wall %.3fx, first frame %.3fx, CPU %.3fx, memory %+.2f MiB\n",
            programs[p].substr(programs[p].find_last_of('/') + 1).c_str(),
            medianOf(window, wall) / medianOf(results[p], wall),
            medianPhase(window, "frame") / medianPhase(results[p], "frame"),
            medianOf(window, cpu) / medianOf(results[p], cpu), medianOf(window, peak) - medianOf(results[p], peak));
    const double wallRatio = medianOf(window, wall) / medianOf(floor, wall);
    const double extraMiB = medianOf(window, peak) - medianOf(floor, peak);
    std::printf("target  start-up wall time, %s: %.3fx %s (target <= %.2fx): %s\n", label.c_str(), wallRatio,
        floorName.c_str(), wallTarget, wallRatio <= wallTarget ? "met" : "MISSED");
    std::printf("target  peak memory, %s: %s %+.2f MiB (target <= %+.1f MiB): %s\n", label.c_str(), floorName.c_str(),
        extraMiB, MemoryTargetMiB, extraMiB <= MemoryTargetMiB ? "met" : "MISSED");
    return 0;
}
