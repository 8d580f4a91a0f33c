#include "app/lifecycle/SingleInstance.h"

#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace tessary {
namespace {

// SIGTERM and SIGINT reach the quit controller through its self-pipe: with nothing running the real
// program ends at once, through its event loop, with status 0 (not killed by the signal).
TEST(QuitSignal, TerminationSignalsQuitThroughTheQuitController)
{
    for (const int signalNumber : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signalNumber);
        QTemporaryDir data;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        program.setProcessEnvironment(environment);
        program.setProgram(QStringLiteral(TESSARY_APP_EXECUTABLE));
        program.start();
        ASSERT_TRUE(program.waitForStarted());
        // It catches the signals before it takes its instance name.
        const QString name = SingleInstance::busName(data.path() + QStringLiteral("/Tessary"));
        ASSERT_TRUE(test::waitUntil(
            [&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value(); }, 30000));
        ::kill(pid_t(program.processId()), signalNumber);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitCode(), 0);
    }
}

} // namespace
} // namespace tessary
