#include "core/AsyncProcess.h"
#include "core/BootClock.h"
#include "core/FireAndForget.h"
#include "core/PipePump.h"
#include "platform/UserDefaults.h"
#include "services/shell/CommandWrappers.h"
#include "services/shell/ProcessExecutor.h"
#include "services/shell/ShellService.h"

#include "TestSupport.h"
#include "services/shell/ProcessProbes.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tessary;
using namespace std::chrono_literals;

namespace {

int openDescriptors()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

QCoro::Task<int> drainStream(ProcessOutputStream stream)
{
    int events = 0;
    while (co_await stream.next())
        ++events;
    co_return events;
}

QCoro::Task<std::optional<qint32>> lastExitCode(ProcessOutputStream stream)
{
    std::optional<qint32> code;
    while (const std::optional<ProcessOutput> event = co_await stream.next())
        if (event->kind == ProcessOutput::Kind::exitCode)
            code = event->code;
    co_return code;
}

QCoro::Task<void> cancelSoon(ProcessExecutor &executor)
{
    co_await BootClock::sleep(100ms);
    co_await executor.cancel();
}

struct RunPath
{
    const char *name;
    int repeats;
    std::function<void()> once;
};

} // namespace

// Every way a run can end gives back its pipes, pidfds, eventfds and timerfds and collects its child,
// however many times it runs.
TEST(ProcessResources, EveryRunPathReleasesItsDescriptorsAndCollectsItsChildren)
{
    UserDefaults::standard().clear();
    const QStringList hello { QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2") };
    const QStringList endless { QStringLiteral("-c"), QStringLiteral("sleep 30") };
    const QStringList leavesHolder { QStringLiteral("-c"), QStringLiteral("sleep 3 & echo started") };
    QTemporaryDir folder;
    const QString path = folder.path();

    const std::vector<RunPath> paths = {
        { "one-shot run", 20, [&] { test::await(AsyncProcess::execute(QStringLiteral("/bin/sh"), hello)); } },
        { "one-shot start failure", 20,
            [&] { test::await(AsyncProcess::execute(QStringLiteral("/nonexistent/tool"), hello)); } },
        { "one-shot time-out", 10,
            [&] { test::await(AsyncProcess::execute(QStringLiteral("/bin/sh"), endless, QString(), 0.05)); } },
        { "one-shot output held by a grandchild", 3,
            [&] { test::await(AsyncProcess::execute(QStringLiteral("/bin/sh"), leavesHolder, QString(), 10)); } },
        { "streamed run", 10,
            [&] {
                ProcessExecutor executor;
                test::await(drainStream(executor.execute(QStringLiteral("echo out; echo err >&2"))));
            } },
        { "streamed run that cannot start", 10,
            [&] {
                ProcessExecutor executor;
                test::await(drainStream(executor.execute(QStringLiteral("true"), path + QStringLiteral("/missing"))));
            } },
        { "cancelled streamed run", 5,
            [&] {
                ProcessExecutor executor;
                ProcessOutputStream stream = executor.execute(QStringLiteral("sleep 30"));
                fireAndForget(cancelSoon(executor));
                test::await(drainStream(stream));
            } },
        { "git", 10, [&] { test::await(git({ QStringLiteral("--version") }, path, 10)); } },
        { "git with progress", 10,
            [&] { test::await(gitWithProgress({ QStringLiteral("--version") }, path, 10, {})); } },
        { "git with progress time-out", 5,
            [&] {
                const QStringList arguments { QStringLiteral("-c"), QStringLiteral("alias.wait=!sleep 30"),
                    QStringLiteral("wait") };
                test::await(gitWithProgress(arguments, path, 0.05, {}));
            } },
        { "checked background run", 10,
            [&] { test::await(ShellService::shared().runInBackgroundChecked(QStringLiteral("echo out; exit 2"))); } },
        { "blocking run", 10, [&] { ShellService::runCommandSync(QStringLiteral("echo out")); } },
        { "boot-clock sleep", 20, [&] { test::await(BootClock::sleep(1ms)); } },
    };

    for (const RunPath &runPath : paths) {
        // Once first, so whatever is made once per process (thread pools, the log) is made already.
        runPath.once();
        test::waitUntil([] { return test::zombieChildren() == 0; }, 5000);
        test::processEvents(50);
        const int before = openDescriptors();
        for (int i = 0; i < runPath.repeats; ++i)
            runPath.once();
        // Children stopped by a time-out or a cancel end a moment after their run has answered.
        const bool released = test::waitUntil([&] { return openDescriptors() <= before; }, 8000);
        EXPECT_TRUE(released) << runPath.name << ": " << openDescriptors() - before << " descriptors left open";
        const bool collected = test::waitUntil([] { return test::zombieChildren() == 0; }, 8000);
        EXPECT_TRUE(collected) << runPath.name << ": " << test::zombieChildren() << " children never collected";
    }
}

// Once the run has answered, its caller may be gone: no progress report may reach it afterwards,
// however far behind the caller's thread was when the time-out struck.
TEST(ProcessResources, NoProgressReportArrivesAfterTheResult)
{
    UserDefaults::standard().clear();
    QTemporaryDir folder;
    const QStringList arguments { QStringLiteral("-c"),
        QStringLiteral("alias.spin=!while :; do printf 'Receiving objects:  50%% (1/2)\\r' >&2; sleep 0.002; done"),
        QStringLiteral("spin") };
    bool answered = false;
    int reports = 0;
    int reportsAfterResult = 0;
    auto onProgress = [&](const GitProgress &) {
        if (answered)
            ++reportsAfterResult;
        else if (++reports <= 60)
            ::usleep(20000); // a busy caller thread: the time-out strikes while reports queue up
    };
    const ProcessResult result = test::await(gitWithProgress(arguments, folder.path(), 0.5, onProgress));
    answered = true;
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_GT(reports, 0) << "the fixture printed no progress";
    test::processEvents(300);
    EXPECT_EQ(reportsAfterResult, 0);
}

namespace {

// What this process's descriptors from 3 up refer to (pipes and anonymous inodes by their inode).
QSet<QString> ownDescriptorTargets()
{
    QSet<QString> targets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &name : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (name.toInt() > 2)
            targets.insert(QFile::symLinkTarget(fds.filePath(name)).section(QLatin1Char('/'), -1));
    return targets;
}

// The pipes, pidfds, eventfds and timerfds a child's "ls -l" of its descriptors shows beyond its standard
// three that are this process's own (open while the other runs are) and were not open before the test. A
// descriptor the shell opened itself (zsh briefly holds a pipe of its own while it starts a command) is
// no inheritance.
QStringList inheritedRunDescriptors(const QString &listing, const QSet<QString> &before, const QSet<QString> &during)
{
    QStringList inherited;
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.contains(QStringLiteral(" -> ")))
            continue;
        const QString fd = line.section(QStringLiteral(" -> "), 0, 0).section(QLatin1Char(' '), -1);
        const QString target = line.section(QStringLiteral(" -> "), 1);
        if (fd.toInt() > 2
            && (target.startsWith(QStringLiteral("pipe:")) || target.startsWith(QStringLiteral("anon_inode:")))
            && during.contains(target) && !before.contains(target))
            inherited.append(line);
    }
    return inherited;
}

} // namespace

// A child started while other runs hold pipes, pidfds, eventfds and timers open inherits none of them.
TEST(ProcessResources, AChildInheritsNoDescriptorOfOtherRuns)
{
    UserDefaults::standard().clear();
    const QSet<QString> before = ownDescriptorTargets();
    ProcessExecutor executor;
    ProcessOutputStream streamed = executor.execute(QStringLiteral("sleep 2"));
    const QStringList waiting { QStringLiteral("-c"), QStringLiteral("sleep 2") };
    QCoro::Task<ProcessResult> other = AsyncProcess::execute(QStringLiteral("/bin/sh"), waiting, QString(), 10);
    BootClockTimer timer;
    timer.start(10s);

    const QSet<QString> during = ownDescriptorTargets();

    // The shell itself stays, so the listing shows its descriptors, not those of ls.
    const QString script = QStringLiteral("ls -l /proc/$$/fd; true");
    const QStringList arguments { QStringLiteral("-c"), script };
    const ProcessResult oneShot = test::await(AsyncProcess::execute(QStringLiteral("/bin/sh"), arguments));
    EXPECT_TRUE(oneShot.standardOutput.contains(QStringLiteral(" 0 -> /dev/null")))
        << oneShot.combinedOutput().toStdString();
    EXPECT_EQ(inheritedRunDescriptors(oneShot.standardOutput, before, during), QStringList());
    const auto blocking = ShellService::runCommandSync(script);
    ASSERT_TRUE(blocking.has_value());
    EXPECT_EQ(inheritedRunDescriptors(*blocking, before, during), QStringList());

    test::await(executor.cancel());
    test::await(drainStream(streamed));
    test::await(std::move(other));
}

// The run outlives an executor its owner let go of; a step that then falls silent is still stopped by
// the idle watchdog instead of running on with no one left to stop it.
TEST(ProcessResources, ASilentStepIsStoppedEvenAfterItsExecutorIsGone)
{
    UserDefaults::standard().clear();
    std::optional<ProcessOutputStream> stream;
    {
        ProcessExecutor executor(ProcessExecutor::IdleTiming { 300ms, 50ms });
        stream = executor.execute(QStringLiteral("sleep 30"));
    }
    QCoro::Task<std::optional<qint32>> exitCode = lastExitCode(*stream);
    ASSERT_TRUE(test::waitUntil([&] { return stream->isFinished(); }, 10000));
    EXPECT_EQ(test::await(std::move(exitCode)), ProcessExecutor::idleExitCode);
}

// Out of descriptors, the pump has no wake-up descriptor of its own; stopping it must still not wait
// for the pipe's writer, which may never close it.
TEST(ProcessResources, APumpStartedWithoutAWakeDescriptorStillStops)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Every descriptor number below the limit is taken by the time the pump asks for one.
    int highest = 0;
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
        highest = std::max(highest, name.toInt());
    std::vector<int> fillers;
    for (int fd = 0; fd < highest; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0) {
            const int filler = ::dup(ends[0]);
            if (filler >= 0)
                fillers.push_back(filler);
        }
    }
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(highest + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    auto pump = std::make_unique<PipePump>(ends[0], -1, [](PipePump::Stream, QByteArrayView) {});
    ::setrlimit(RLIMIT_NOFILE, &saved);
    for (const int filler : fillers)
        ::close(filler);

    std::atomic<bool> stopped = false;
    std::thread stopper([&] {
        pump->stop();
        stopped = true;
    });
    const bool stoppedWhileOpen = test::waitUntil([&] { return stopped.load(); }, 5000);
    ::close(ends[1]); // lets a pump stuck in its wait see end of file, so the test itself ends
    stopper.join();
    EXPECT_TRUE(stoppedWhileOpen);
    pump.reset();
    ::close(ends[0]);
}
