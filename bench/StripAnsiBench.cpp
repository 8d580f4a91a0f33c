// Escape stripping of coloured build output, chunk by chunk as the executor delivers it: the scanner
// against the same removal done with the four regular expressions applied one after another (what
// the scanner replaced), and the streaming stripper (which carries a sequence cut between two chunks
// into the next) against the plain scanner. Prints the throughput of each and the ratios of medians.

#include "BenchSupport.h"

#include "core/StripAnsi.h"

#include <QRegularExpression>

using namespace tessary;

namespace {

// 64 Ki characters of one line repeated, one pipe read's worth.
QString chunkOf(const QString &line)
{
    QString text;
    while (text.size() < 65536)
        text += line;
    return text.left(65536);
}

// What `yes $'\e[32mok\e[0m'` writes.
const QString kColouredChunk = chunkOf(QStringLiteral("\x1b[32mok\x1b[0m\n"));
// Plain compiler output with an occasional colour, as most steps write.
const QString kMostlyPlainChunk
    = chunkOf(QStringLiteral("src/app/main.cpp:12:5: \x1b[1;33mwarning:\x1b[0m unused variable 'count'\r\n"));

QString stripWithPatterns(const QString &text)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"re(\x1B\[[0-9;:?]*[ -/]*[@-~])re")),
        QRegularExpression(QStringLiteral(R"re(\x1B\][^\x07\x1B]*(?:\x07|\x1B\\))re")),
        QRegularExpression(QStringLiteral(R"re(\x1B[@-Z\\-_])re")),
        QRegularExpression(QStringLiteral(R"re(\x1B)re")),
    };
    QString result = text;
    for (const QRegularExpression &pattern : patterns)
        result.remove(pattern);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.remove(QLatin1Char('\r'));
    return result;
}

template <typename Strip> void stripChunks(benchmark::State &state, const QString &chunk, Strip strip)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(strip(chunk));
    state.SetBytesProcessed(state.iterations() * chunk.size()); // one byte of output per character
}

void BM_StripColoured(benchmark::State &state)
{
    stripChunks(state, kColouredChunk, stripANSI);
}
void BM_PatternsColoured(benchmark::State &state)
{
    stripChunks(state, kColouredChunk, stripWithPatterns);
}
void BM_StripMostlyPlain(benchmark::State &state)
{
    stripChunks(state, kMostlyPlainChunk, stripANSI);
}
void BM_PatternsMostlyPlain(benchmark::State &state)
{
    stripChunks(state, kMostlyPlainChunk, stripWithPatterns);
}

// Chunks cut in the middle of a colour sequence, as pipe reads fall: each but the first starts with
// the rest of one and ends inside the next.
void BM_StreamColoured(benchmark::State &state)
{
    const QString cut = kColouredChunk.mid(3) + kColouredChunk.left(3);
    AnsiStripper stripper;
    for (auto _ : state)
        benchmark::DoNotOptimize(stripper.strip(cut));
    state.SetBytesProcessed(state.iterations() * cut.size());
}

} // namespace

BENCHMARK(BM_StripColoured)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PatternsColoured)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StripMostlyPlain)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PatternsMostlyPlain)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StreamColoured)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto ratio = [&](const char *ours, const char *baseline, double goal) {
        bench::reportGoal(std::string("ratio of medians ") + ours + " / " + baseline,
            bench::ratioOf(reporter.median(ours), reporter.median(baseline)), goal);
    };
    // The scanner replaced these patterns to be quicker; it must at least never be slower.
    ratio("BM_StripColoured", "BM_PatternsColoured", 1);
    ratio("BM_StripMostlyPlain", "BM_PatternsMostlyPlain", 1);
    // Carrying a cut sequence over to the next piece costs a little on top of the one-shot scan.
    ratio("BM_StreamColoured", "BM_StripColoured", 1.5);
    return 0;
}
