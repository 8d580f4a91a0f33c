/*
 * Drives the monitor that tells whether the local host is serving, with its surroundings replaced
 * by callbacks that read the fixture's fields. A check picks a host from the projects, probes it
 * once and records the outcome; a start launches the host and probes repeatedly until it serves or
 * the tries run out, then shows a toast. The tests queue probe answers beforehand and count probes
 * and pauses afterwards. The last one holds a probe at a gate to look at the monitor in the middle
 * of a start.
 */
#include "services/herd/HerdServingMonitor.h"
#include "Gate.h"
#include "HostFixture.h"
#include "TestSupport.h"
#include "models/Project.h"
#include "services/herd/HerdServices.h"
#include "services/runtime/TcpProbe.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

using namespace tessary;
using namespace tessary::test;

namespace {

class HerdServingMonitorTest : public testing::Test
{
protected:
    // The callbacks capture the fixture and look at its fields when called, so a test can still
    // change them after the monitor is built.
    HerdServingMonitorTest()
    {
        HerdServingMonitor::Environment environment;
        environment.isInstalled = [this](const ValetHost &host) { return installed.contains(host.runtimeId); };
        environment.isApplicationRunning = [this](const ValetHost &) { return applicationRunning; };
        environment.probe = [this]() -> QCoro::Task<bool> {
            // Counted before the gate, so a probe that is still held already shows in the count.
            ++probes;
            if (holdProbes) {
                Gate::Awaiter turn = gate.wait();
                co_await turn;
            }
            // Answers are used up from the front, and an empty queue means not serving. With {
            // false, false, true } the third probe is the first to succeed.
            co_return answers.isEmpty() ? false : answers.takeFirst();
        };
        environment.pause = [this]() -> QCoro::Task<void> {
            // Returns at once, so a start with all its tries takes no real waiting time.
            ++pauses;
            co_return;
        };
        environment.showToast = [this](const ToastData &toast, std::optional<bool> autoDismiss, double delay) {
            // The dismissal choice is kept with the toast because success and failure differ in
            // it.
            toasts.append({ toast, autoDismiss });
            EXPECT_EQ(delay, 3.0);
        };
        monitor = std::make_unique<HerdServingMonitor>(HerdServices::shared(), environment);
    }

    // Projects on the hosts: `herd` without a runtime identifier, `fern` on Ferncastle, and containers.
    QList<Project *> projects(int herd, int fern, int containers = 0)
    {
        QList<Project *> list;
        const auto add = [&](int count, const std::optional<QString> &runtime) {
            for (int i = 0; i < count; ++i) {
                // The fixture owns the projects and hands out plain pointers. They stay valid
                // while the vector grows, since it moves the owning pointers and not the projects.
                owned.push_back(
                    std::make_unique<Project>(QStringLiteral("P"), QStringLiteral("/srv/p"), ProjectType::laravel));
                owned.back()->setRuntimeId(runtime);
                list.append(owned.back().get());
            }
        };
        add(herd, std::nullopt);
        add(fern, QStringLiteral("ferncastle"));
        add(containers, QStringLiteral("apple-container"));
        return list;
    }

    FreshHome freshHome;
    QSet<QString> installed;
    bool applicationRunning = false;
    QList<bool> answers;
    int probes = 0;
    int pauses = 0;
    bool holdProbes = false;
    Gate gate;
    QList<std::pair<ToastData, std::optional<bool>>> toasts;
    std::vector<std::unique_ptr<Project>> owned;
    // Declared last, so it is destroyed first, while the fields its callbacks use still exist.
    std::unique_ptr<HerdServingMonitor> monitor;
};

} // namespace

TEST_F(HerdServingMonitorTest, TheInstalledHostWithTheMostProjectsIsWatched)
{
    struct Case
    {
        const char *name;
        QSet<QString> installed;
        int herd;
        int fern;
        int containers;
        // Empty when no host should be watched: then there must be no probe, and the serving state
        // must be unknown rather than false.
        std::optional<ValetHost> watched;
    };
    // The host with the most projects must itself be installed. In the last case Ferncastle is
    // installed but has no projects, and it does not step in for Herd.
    const QList<Case> cases {
        { "no projects", { "herd", "ferncastle" }, 0, 0, 0, std::nullopt },
        { "containers only", { "herd", "ferncastle" }, 0, 0, 3, std::nullopt },
        { "no identifier means Herd", { "herd" }, 2, 0, 0, ValetHost::herd() },
        { "Ferncastle has the projects", { "herd", "ferncastle" }, 0, 1, 0, ValetHost::ferncastle() },
        { "a tie goes to Herd", { "herd", "ferncastle" }, 2, 2, 0, ValetHost::herd() },
        { "the used host is not installed", {}, 3, 0, 0, std::nullopt },
        { "only the unused host is installed", { "ferncastle" }, 3, 0, 0, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        installed = c.installed;
        probes = 0;
        // Replaces the whole queue, because a case that watches no host leaves its answer unused.
        answers = { true };
        await(monitor->check(projects(c.herd, c.fern, c.containers)));
        if (c.watched) {
            EXPECT_EQ(monitor->host(), *c.watched);
            EXPECT_EQ(probes, 1);
            EXPECT_EQ(monitor->isServing(), true);
        } else {
            EXPECT_EQ(probes, 0);
            // The monitor is the same for all cases, so the state left by the served tie must be
            // cleared when the next case finds no host.
            EXPECT_EQ(monitor->isServing(), std::nullopt);
        }
    }
}

TEST_F(HerdServingMonitorTest, WithHerdIntegrationOffNoHostIsWatched)
{
    installed = { "herd", "ferncastle" };
    answers = { false };
    const PermissionOff off(PermissionsService::Permission::herdIntegration);
    await(monitor->check(projects(1, 1)));
    EXPECT_EQ(monitor->isServing(), std::nullopt);
    EXPECT_EQ(probes, 0);
}

TEST_F(HerdServingMonitorTest, AnAcknowledgedOutageStaysQuietUntilTheHostServesAgain)
{
    installed = { "herd" };
    // One answer for each of the three checks: the outage is found, it goes on after being
    // acknowledged, and it ends, which also clears the acknowledgement.
    answers = { false, false, true };
    await(monitor->check(projects(1, 0)));
    EXPECT_EQ(monitor->isServing(), false);
    monitor->setIsAcknowledged(true);
    await(monitor->check(projects(1, 0)));
    EXPECT_EQ(monitor->isServing(), false);
    EXPECT_TRUE(monitor->isAcknowledged());
    await(monitor->check(projects(1, 0)));
    EXPECT_EQ(monitor->isServing(), true);
    EXPECT_FALSE(monitor->isAcknowledged());
}

TEST_F(HerdServingMonitorTest, TheRealProbeAsksAListenerAndAClosedPort)
{
    QTcpServer listener;
    // Port 0 lets the system choose a free port, so the test does not depend on a fixed one.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const quint16 port = listener.serverPort();
    HerdServingMonitor::Environment environment;
    environment.isInstalled = [](const ValetHost &) { return true; };
    environment.probe = [port]() -> QCoro::Task<bool> {
        const QString loopback = QStringLiteral("127.0.0.1");
        co_return co_await tcpConnectSucceeds(loopback, port, 2.0);
    };
    HerdServingMonitor real(HerdServices::shared(), environment);
    await(real.check(projects(1, 0)));
    EXPECT_EQ(real.isServing(), true);
    // Nothing listens on the port any more, so the same probe now has to fail.
    listener.close();
    await(real.check(projects(1, 0)));
    EXPECT_EQ(real.isServing(), false);
}

TEST_F(HerdServingMonitorTest, AStartThatNeverServesGivesUpAfterTenProbes)
{
    HostFixture fern(ValetHost::ferncastle());
    fern.installTool();
    installed = { "ferncastle" };
    applicationRunning = true;
    answers = {};
    // A start takes no host of its own. This check makes Ferncastle the watched one, and its probe
    // is taken out of the count below.
    await(monitor->check(projects(0, 1)));
    probes = 0;
    await(monitor->startHost());
    EXPECT_EQ(probes, HerdServingMonitor::startProbes);
    // A pause follows each failed probe, the last one included, so the two counts are equal.
    EXPECT_EQ(pauses, HerdServingMonitor::startProbes);
    EXPECT_EQ(monitor->isServing(), false);
    EXPECT_FALSE(monitor->isStarting());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().first.title, QStringLiteral("Ferncastle didn't start"));
    EXPECT_EQ(toasts.first().first.message, QStringLiteral("Open Ferncastle and check that its services are running."));
    EXPECT_EQ(toasts.first().first.style, ToastStyle::error());
    // The failure asks explicitly not to be dismissed by itself, while the success toast in the
    // next test leaves the choice open.
    EXPECT_EQ(toasts.first().second, false);
    // The application was running, so its services were started through its tool.
    EXPECT_EQ(HostFixture::calls(), (QList<QStringList> { { "ferncastle", "start" } }));
}

TEST_F(HerdServingMonitorTest, AStartThatServesOnTheThirdProbeSaysSo)
{
    // No check comes first here, and the monitor then starts Laravel Herd.
    installed = { "herd" };
    applicationRunning = false;
    ActivityService::shared().clearEntries();
    answers = { false, false, true };
    monitor->setIsAcknowledged(true);
    await(monitor->startHost());
    EXPECT_EQ(probes, 3);
    // Only the two failed probes are followed by a pause; the third succeeds and ends the start.
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(monitor->isServing(), true);
    EXPECT_FALSE(monitor->isAcknowledged());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().first.title, QStringLiteral("Laravel Herd is serving again"));
    EXPECT_EQ(toasts.first().first.style, ToastStyle::success());
    EXPECT_EQ(toasts.first().second, std::nullopt);
    // The application was not running, so it was opened; this computer has none to open.
    EXPECT_EQ(loggedLines(QStringLiteral("Herd Sync")), QStringList { "Laravel Herd app not found" });
}

TEST_F(HerdServingMonitorTest, WhileAStartRunsASecondStartAndTheChecksStandBack)
{
    installed = { "herd" };
    answers = { true };
    // The start's first probe waits until the test lets it answer.
    holdProbes = true;
    gate.close();
    // The task runs right away up to the held probe, so when the call returns the start is already
    // under way.
    QCoro::Task<void> first = monitor->startHost();
    EXPECT_TRUE(monitor->isStarting());
    // This start and the check after it must return without probing. If either did probe, it would
    // wait at the closed gate and the test would not get on.
    await(monitor->startHost());
    await(monitor->check(projects(1, 0)));
    EXPECT_EQ(probes, 1);
    gate.open();
    // Once the gate is open the first start takes its one answer and finishes.
    await(std::move(first));
    EXPECT_FALSE(monitor->isStarting());
    EXPECT_EQ(monitor->isServing(), true);
    // The second start was turned away without a toast, so the only one comes from the first.
    EXPECT_EQ(toasts.size(), 1);
}
