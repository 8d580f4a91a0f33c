#include "app/lifecycle/SingleInstance.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessary {
namespace {

// The test process is the first instance; the real program started a second time with folders hands
// them over on the test run's private session bus and ends with status 0.
TEST(SingleInstance, ASecondStartHandsItsFoldersToTheFirstAndExitsZero)
{
    QTemporaryDir folders;
    ASSERT_TRUE(folders.isValid());
    ASSERT_TRUE(QDir(folders.path()).mkpath(QStringLiteral("shop")));
    ASSERT_TRUE(QDir(folders.path()).mkpath(QStringLiteral("blog")));

    SingleInstance first;
    ASSERT_EQ(first.claim(AppPaths::dataFolder(), {}), SingleInstance::Role::primary) << "no private session bus";
    QSignalSpy handed(&first, &SingleInstance::openRequested);

    QProcess second;
    // The same data folder (XDG_DATA_HOME is inherited), so the same instance.
    second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    second.setWorkingDirectory(folders.path());
    second.setProgram(QStringLiteral(TESSARY_APP_EXECUTABLE));
    second.setArguments(
        { QStringLiteral("shop"), QUrl::fromLocalFile(folders.path() + QStringLiteral("/blog")).toString(),
            QStringLiteral("https://example.com/not-a-folder") });
    second.start();
    // The first instance answers from this event loop while the second waits for it.
    ASSERT_TRUE(handed.wait(30000)) << second.readAllStandardError().toStdString();
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    const QList<QUrl> urls = handed.first().first().value<QList<QUrl>>();
    const QList<QUrl> expected = { QUrl::fromLocalFile(folders.path() + QStringLiteral("/shop")),
        QUrl::fromLocalFile(folders.path() + QStringLiteral("/blog")) };
    EXPECT_EQ(urls, expected) << "paths and file URLs, in order; the web address is left out";
}

TEST(SingleInstance, DataFoldersOfTheirOwnAreSeparateInstances)
{
    EXPECT_EQ(SingleInstance::busName(QStringLiteral("/home/a/.local/share/Tessary")),
        SingleInstance::busName(QStringLiteral("/home/a/.local/share/Tessary/")));
    EXPECT_NE(SingleInstance::busName(QStringLiteral("/home/a/.local/share/Tessary")),
        SingleInstance::busName(QStringLiteral("/tmp/other/Tessary")));
    EXPECT_TRUE(SingleInstance::busName(QStringLiteral("/x")).startsWith(QStringLiteral("com.veldmark.Tessary.i")));
}

} // namespace
} // namespace tessary
