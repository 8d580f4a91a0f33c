// The streaming executor against the standard tools doing the same job:
//  - 500 MB of coloured output through the executor into a consumer that strips escape sequences and
//    appends them to a log, against the same pipe into sed;
//  - cancelling a step with 500 descendants until none is left, against kill -- -PGID.
// Prints each ratio (ours / baseline) and the peak memory of the streaming run. Then, once, how many
// processes of each shape of step are left 1.5 s after a cancel (plain child, `(sleep N &)`, a
// double-forking daemon, a fast fork loop).

#include "core/FireAndForget.h"
#include "core/ProcessTree.h"
#include "core/StripAnsi.h"
#include "services/shell/ProcessExecutor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>

using namespace tessary;

namespace {

const QString kColouredOutput = QStringLiteral("yes $'\\e[32mok\\e[0m' | head -c 500M");
const QString kSed = QStringLiteral("sed -E 's/\\x1b\\[[0-9;:?]*[ -\\/]*[@-~]//g' >/dev/null");

std::map<std::string, double> g_seconds;
std::map<std::string, double> g_peakMegabytes;
std::map<std::string, qint64> g_keptCharacters;
std::map<std::string, qint64> g_leftOutCharacters;

// What the creation pipeline does with a step's output: strip it (each stream with a stripper of its
// own, which carries a sequence cut between two pieces into the next), append it to the step's log.
// The log shows the newest megabyte, as a log view keeps a bounded tail.
// Also counts what the stream left out while the consumer was behind (its own notice says how much).
QCoro::Task<qint64> consume(ProcessOutputStream stream, bool strip, qint64 *leftOut)
{
    static const QRegularExpression notice(QStringLiteral("\\[… (\\d+) characters of output left out"));
    QString log;
    qint64 total = 0;
    AnsiStripper strippers[2];
    while (const std::optional<ProcessOutput> event = co_await stream.next()) {
        if (event->kind == ProcessOutput::Kind::exitCode)
            continue;
        if (const QRegularExpressionMatch match = notice.match(event->text); match.hasMatch())
            *leftOut += match.captured(1).toLongLong();
        AnsiStripper &stripper = strippers[event->kind == ProcessOutput::Kind::standardError];
        const QString stripped = strip ? stripper.strip(event->text) : event->text;
        total += stripped.size();
        log.append(stripped);
        if (log.size() > 4 * 1024 * 1024)
            log.remove(0, log.size() - 1024 * 1024);
    }
    co_return total;
}

void streamColouredOutput(benchmark::State &state, bool strip, const char *key)
{
    for (auto _ : state) {
        ProcessExecutor executor;
        bench::resetPeakResident();
        const double before = bench::peakResidentMegabytes();
        QElapsedTimer timer;
        timer.start();
        qint64 leftOut = 0;
        const qint64 kept = QCoro::waitFor(consume(executor.execute(kColouredOutput), strip, &leftOut));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_seconds[key] = seconds;
        g_peakMegabytes[key] = bench::peakResidentMegabytes();
        g_keptCharacters[key] = kept;
        g_leftOutCharacters[key] = leftOut;
        state.counters["peak_MB"] = g_peakMegabytes[key];
        state.counters["baseline_MB"] = before;
    }
}

void BM_ExecutorColouredOutput(benchmark::State &state)
{
    streamColouredOutput(state, true, "stream");
}
// The same with a consumer that only appends: the executor's own cost and memory when the consumer
// keeps up.
void BM_ExecutorColouredOutputAppendOnly(benchmark::State &state)
{
    streamColouredOutput(state, false, "streamAppendOnly");
}

void BM_SedColouredOutput(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(
            QStringLiteral("/bin/zsh"), { QStringLiteral("-c"), kColouredOutput + QStringLiteral(" | ") + kSed });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_seconds["sed"] = seconds;
    }
}

bool anyStillRunning(const QList<ProcessRecord> &processes)
{
    return std::any_of(processes.begin(), processes.end(), isStillRunning);
}

QList<ProcessRecord> treeOf(pid_t root)
{
    QList<ProcessRecord> tree = descendantProcesses(root, readProcessTable());
    if (auto own = readProcessRecord(root))
        tree.append(*own);
    return tree;
}

// Waits (spinning the event loop) until the root has this many descendants.
QList<ProcessRecord> waitForTree(pid_t root, int descendants)
{
    for (;;) {
        QList<ProcessRecord> tree = treeOf(root);
        if (tree.size() >= descendants + 1)
            return tree;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Times from the cancel until no process of the tree is left, polling /proc every millisecond.
double timeUntilGone(const QList<ProcessRecord> &tree, const std::function<void()> &stop)
{
    QElapsedTimer timer;
    timer.start();
    stop();
    while (anyStillRunning(tree)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(500);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// 500 background sleeps. A non-interactive shell starts background jobs with SIGINT ignored, so the
// interrupt alone does not end them; `defaultInterrupt` restores it for each through perl.
QString treeScript(bool defaultInterrupt)
{
    const QString job = defaultInterrupt ? QStringLiteral("perl -e '$SIG{INT}=q(DEFAULT); exec q(sleep), 1000' &")
                                         : QStringLiteral("sleep 1000 &");
    return QStringLiteral("for i in {1..500}; do ") + job + QStringLiteral(" done; wait");
}

void cancelExecutor(benchmark::State &state, bool defaultInterrupt, const char *key)
{
    for (auto _ : state) {
        ProcessExecutor executor;
        ProcessOutputStream stream = executor.execute(treeScript(defaultInterrupt));
        while (!executor.isRunning())
            QCoreApplication::processEvents();
        const QList<ProcessRecord> tree = waitForTree(executor.currentProcessId(), 500);
        bool cancelled = false;
        auto cancelling = [&]() -> QCoro::Task<void> {
            co_await executor.cancel();
            cancelled = true;
        };
        const double seconds = timeUntilGone(tree, [&] { fireAndForget(cancelling()); });
        state.SetIterationTime(seconds);
        g_seconds[key] = seconds;
        while (!cancelled || !stream.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void killGroup(benchmark::State &state, bool defaultInterrupt, const char *key)
{
    for (auto _ : state) {
        QProcess shell;
        shell.setProgram(QStringLiteral("/usr/bin/setsid"));
        shell.setArguments({ QStringLiteral("/bin/zsh"), QStringLiteral("-c"), treeScript(defaultInterrupt) });
        shell.start();
        shell.waitForStarted();
        const pid_t root = pid_t(shell.processId());
        const QList<ProcessRecord> tree = waitForTree(root, 500);
        const double seconds = timeUntilGone(tree, [root] {
            QProcess::execute(QStringLiteral("/bin/kill"), { QStringLiteral("--"), QStringLiteral("-%1").arg(root) });
        });
        state.SetIterationTime(seconds);
        g_seconds[key] = seconds;
        shell.waitForFinished();
    }
}

void BM_ExecutorCancel500(benchmark::State &state)
{
    cancelExecutor(state, false, "cancel");
}
void BM_KillGroup500(benchmark::State &state)
{
    killGroup(state, false, "kill");
}
void BM_ExecutorCancel500DefaultInterrupt(benchmark::State &state)
{
    cancelExecutor(state, true, "cancelDefault");
}
void BM_KillGroup500DefaultInterrupt(benchmark::State &state)
{
    killGroup(state, true, "killDefault");
}

// The processes, not yet ended, whose command line starts with the probe's name.
QList<pid_t> liveProbes()
{
    QList<pid_t> probes;
    for (const ProcessRecord &record : readProcessTable()) {
        if (record.state == 'Z' || record.state == 'X')
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(record.pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().startsWith("tessary-probe"))
            probes.append(record.pid);
    }
    return probes;
}

int zombieChildren()
{
    int count = 0;
    for (const ProcessRecord &record : readProcessTable())
        count += record.parent == ::getpid() && record.state == 'Z';
    return count;
}

void spin(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Each shape keeps its step running after it has started the probe, so there is something to cancel.
void reportCancelShapes()
{
    const struct
    {
        const char *name;
        QString script;
    } shapes[] = {
        { "plain child", QStringLiteral("(exec -a tessary-probe sleep 300); true") },
        { "(sleep N &)", QStringLiteral("(exec -a tessary-probe sleep 300 &); sleep 300") },
        { "double-forking daemon",
            QStringLiteral("perl -MPOSIX -e 'fork and exit; setsid; fork and exit; $0 = q(tessary-probe); sleep 300'; "
                           "sleep 300") },
        { "fast fork loop", QStringLiteral("while :; do (exec -a tessary-probe sleep 300 &); done") },
    };
    std::printf("\n");
    for (const auto &shape : shapes) {
        ProcessExecutor executor;
        ProcessOutputStream stream = executor.execute(shape.script);
        QElapsedTimer started;
        started.start();
        while (liveProbes().isEmpty() && started.elapsed() < 10000)
            spin(10);
        spin(300);
        const qsizetype before = liveProbes().size();
        QCoro::waitFor(executor.cancel());
        spin(1500);
        const QList<pid_t> left = liveProbes();
        std::printf("cancel of a %-22s %5lld probes before, %5lld left after 1.5 s, %d zombie children\n", shape.name,
            static_cast<long long>(before), static_cast<long long>(left.size()), zombieChildren());
        for (const pid_t pid : left)
            ::kill(pid, SIGKILL);
        while (!stream.isFinished())
            spin(10);
    }
}

} // namespace

BENCHMARK(BM_ExecutorColouredOutputAppendOnly)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecutorColouredOutput)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SedColouredOutput)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecutorCancel500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KillGroup500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecutorCancel500DefaultInterrupt)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KillGroup500DefaultInterrupt)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto seconds = [](const char *key) { return g_seconds.count(key) ? g_seconds[key] : bench::notMeasured; };
    const auto ratio = [&](const char *ours, const char *baseline) {
        std::printf("%-34s %8.3f s vs %8.3f s  ratio %.2f\n", ours, seconds(ours), seconds(baseline),
            bench::ratioOf(seconds(ours), seconds(baseline)));
    };
    std::printf("\n");
    ratio("stream", "sed");
    ratio("streamAppendOnly", "sed");
    for (const auto &[key, megabytes] : g_peakMegabytes)
        std::printf("%-34s %8.1f MB peak resident (%lld characters appended, %lld left out while the consumer was "
                    "behind)\n",
            (key + " memory").c_str(), megabytes, static_cast<long long>(g_keptCharacters[key]),
            static_cast<long long>(g_leftOutCharacters[key]));
    ratio("cancel", "kill");
    ratio("cancelDefault", "killDefault");
    bench::reportGoal(
        "coloured output stripped and logged, executor / sed", bench::ratioOf(seconds("stream"), seconds("sed")), 1);
    // The escalation sends SIGTERM 0.5 s after the interrupt, which ends children that ignore SIGINT.
    bench::reportGoal(
        "cancel of 500 descendants that take SIGINT, until none is left", seconds("cancelDefault"), 0.1, "s");
    bench::reportGoal("cancel of 500 descendants that ignore SIGINT, until none is left", seconds("cancel"), 0.6, "s");
    reportCancelShapes();
    return 0;
}
