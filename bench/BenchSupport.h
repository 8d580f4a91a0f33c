#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tessary::bench {

// Collects the median of each benchmark (run with repetitions) while printing as usual, so a program
// can print the ratio of its subject to its baseline.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> medians;
};

// Runs the registered benchmarks and prints subject / baseline with the goal.
inline int runAndCompare(int argc, char **argv, const char *subject, const char *baseline, double goal)
{
    // Interleaving the repetitions of subject and baseline keeps a change of machine load from
    // favouring one of them.
    std::vector<char *> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    argc = int(arguments.size());
    arguments.push_back(nullptr);
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!reporter.medians.count(subject) || !reporter.medians.count(baseline) || reporter.medians[baseline] <= 0)
        return 0; // filtered run: nothing to compare
    const double ratio = reporter.medians[subject] / reporter.medians[baseline];
    std::printf("ratio of medians %s / %s = %.2f (goal <= %.1f) %s\n", subject, baseline, ratio, goal,
        ratio <= goal ? "MET" : "MISSED");
    return 0;
}

} // namespace tessary::bench
