#pragma once

#include "services/EngineServices.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessary::bench {

// What a goal line shows for a figure this run did not measure (a benchmark left out by a filter).
inline constexpr double notMeasured = std::numeric_limits<double>::quiet_NaN();

// ours / baseline, or notMeasured when either of them did not run.
inline double ratioOf(double ours, double baseline)
{
    return ours > 0 && baseline > 0 ? ours / baseline : notMeasured;
}

// Prints one goal in the format every benchmark program shares, so a run can be read and searched
// the same way whatever it measures:
//   GOAL <what>: <value> <unit> (goal <= <limit> <unit>) MET | MISSED | NOT RUN
// The line is also appended to the file named by TESSARY_BENCH_GOALS, from which scripts/run-bench
// prints its summary.
inline void reportGoal(const std::string &what, double value, double limit, const std::string &unit = {})
{
    const std::string suffix = unit.empty() ? std::string() : " " + unit;
    char limitText[32];
    std::snprintf(limitText, sizeof limitText, "%g", limit);
    std::string line = "GOAL " + what + ": ";
    if (std::isnan(value)) {
        line += "not measured (goal <= " + std::string(limitText) + suffix + ") NOT RUN";
    } else {
        const double size = std::fabs(value);
        const int decimals = size >= 100 || value == std::floor(value) ? 0 : size >= 10 ? 1 : size >= 1 ? 2 : 3;
        char valueText[64];
        std::snprintf(valueText, sizeof valueText, "%.*f", decimals, value);
        line += valueText + suffix + " (goal <= " + limitText + suffix + ") " + (value <= limit ? "MET" : "MISSED");
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (const char *goals = std::getenv("TESSARY_BENCH_GOALS"); goals && *goals)
        std::ofstream(goals, std::ios::app) << line << '\n';
}

// The console options Google Benchmark would pick for its own reporter. It keeps its parsed flags to
// itself, so a reporter of ours reads them again from the command line (and from the BENCHMARK_*
// variables it also reads); without this a reporter of ours printed colour codes into files and pipes.
inline benchmark::ConsoleReporter::OutputOptions consoleOptions()
{
    const auto truthy = [](std::string value) {
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
        if (value.size() == 1)
            return std::isalnum(static_cast<unsigned char>(value[0])) && value != "0" && value != "f" && value != "n";
        return value != "false" && value != "no" && value != "off";
    };
    const char *colourVariable = std::getenv("BENCHMARK_COLOR");
    const char *tabularVariable = std::getenv("BENCHMARK_COUNTERS_TABULAR");
    std::string colour = colourVariable ? colourVariable : "auto";
    std::string tabular = tabularVariable ? tabularVariable : "false";
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    for (std::string argument; std::getline(commandLine, argument, '\0');) {
        if (argument.starts_with("--benchmark_color="))
            colour = argument.substr(std::string("--benchmark_color=").size());
        else if (argument == "--benchmark_counters_tabular")
            tabular = "true";
        else if (argument.starts_with("--benchmark_counters_tabular="))
            tabular = argument.substr(std::string("--benchmark_counters_tabular=").size());
    }
    const char *term = std::getenv("TERM");
    const bool terminal = isatty(STDOUT_FILENO) && term && std::string(term) != "dumb";
    int options = benchmark::ConsoleReporter::OO_None;
    if (colour == "auto" ? terminal : truthy(colour))
        options |= benchmark::ConsoleReporter::OO_Color;
    if (truthy(tabular))
        options |= benchmark::ConsoleReporter::OO_Tabular;
    return static_cast<benchmark::ConsoleReporter::OutputOptions>(options);
}

// Collects the median of each benchmark (run with repetitions) while printing as usual, so a program
// can print the ratio of its subject to its baseline.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    MedianReporter()
        : ConsoleReporter(consoleOptions())
    { }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of a benchmark, or notMeasured when it did not run.
    double median(const std::string &name) const
    {
        const auto found = medians.find(name);
        return found == medians.end() ? notMeasured : found->second;
    }

    std::map<std::string, double> medians;
};

// Runs the registered benchmarks and prints subject / baseline against the goal.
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
    reportGoal(std::string("ratio of medians ") + subject + " / " + baseline,
        ratioOf(reporter.median(subject), reporter.median(baseline)), goal);
    return 0;
}

// The peak resident size since the last reset, in megabytes.
inline double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Hands memory freed by an earlier run back to the system first, so each run's peak is its own.
inline void resetPeakResident()
{
    ::malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace tessary::bench
