/*
 * Tests how the project creation view model lists a server's folders, tests its SSH connection and
 * keeps the excluded paths, without a real server. A fake sync service records a request and then
 * waits at a gate, so a test can close the gate, issue requests, change the model and open the
 * gate again. After that, settle runs the event loop so the waiting coroutines can finish and the
 * model's final state can be read.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "Gate.h"
#include "TestSupport.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tessary;

namespace {

using Entry = FileSyncService::RemoteDirectoryEntry;

// A server whose answers wait at a gate, so a test can change the connection while one is on its way.
class GatedSync : public FileSyncService
{
public:
    // The request is recorded before the wait, so listings shows what was asked for while no
    // answer has come yet. The failing set is read after the wait, so its content at that moment
    // decides. A success holds one entry whose path extends the requested one: wp-content gives
    // wp-content/a, and the root gives plain a.
    QCoro::Task<std::optional<QList<Entry>>> listRemoteDirectory(const QString &host, const QString &, int,
        const std::optional<QString> &, const std::optional<QString> &, const std::optional<QString> &, const QString &,
        const QString &relativePath) override
    {
        listings.append(host + QLatin1Char(':') + relativePath);
        co_await gate.wait();
        if (failing.contains(relativePath))
            co_return std::nullopt;
        co_return QList<Entry> { Entry { QStringLiteral("a"),
            relativePath.isEmpty() ? QStringLiteral("a") : relativePath + QStringLiteral("/a"), true } };
    }
    QCoro::Task<SshTestResult> testSshConnection(const QString &, const QString &, int, const std::optional<QString> &,
        const std::optional<QString> &, const std::optional<QString> &, const QString &remotePath,
        const std::optional<QString> &) override
    {
        // Counted before the wait, so a duplicate request shows up even while the gate is closed.
        ++tests;
        co_await gate.wait();
        co_return SshTestResult { true, QStringLiteral("SSH connection successful"), std::nullopt, remotePath,
            std::nullopt };
    }

    test::Gate gate;
    QStringList listings;
    QSet<QString> failing;
    int tests = 0;
};

class RemoteFolderBrowserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_defaults = std::make_unique<UserDefaults>(m_folder.filePath(QStringLiteral("defaults.json")));
        ProjectCreationViewModel::Collaborators collaborators;
        collaborators.defaults = m_defaults.get();
        collaborators.fileSync = &m_sync;
        m_model = std::make_unique<ProjectCreationViewModel>(std::nullopt, collaborators);
        // The recorded listings expect live.example without the spaces, so the model has to trim
        // the host before it asks.
        m_model->setSshCopyHost(QStringLiteral(" live.example "));
        m_model->setSshCopyUser(QStringLiteral("deploy"));
        m_model->setSshCopyRemotePath(QStringLiteral("/srv/site"));
    }

    void settle() { test::processEvents(20); }

    QTemporaryDir m_folder;
    std::unique_ptr<UserDefaults> m_defaults;
    GatedSync m_sync;
    // Declared last and so destroyed first, because the model holds plain pointers to the defaults
    // and the sync service above.
    std::unique_ptr<ProjectCreationViewModel> m_model;
};

} // namespace

TEST_F(RemoteFolderBrowserTest, ListsEachFolderOnceAndOpensItWhenItArrives)
{
    // With the gate closed the first wp-content listing is still pending when the second is
    // requested, so the second must not reach the service.
    m_sync.gate.close();
    m_model->reloadRemoteTree();
    m_model->loadRemoteFolder(QStringLiteral("wp-content"));
    m_model->loadRemoteFolder(QStringLiteral("wp-content"));
    EXPECT_EQ(
        m_sync.listings, QStringList({ QStringLiteral("live.example:"), QStringLiteral("live.example:wp-content") }));
    m_sync.gate.open();
    settle();
    EXPECT_TRUE(m_model->remoteTreeLoading().isEmpty());
    EXPECT_EQ(m_model->remoteTreeChildren().keys(), QStringList({ QString(), QStringLiteral("wp-content") }));
    EXPECT_EQ(m_model->remoteTreeExpanded(), QSet<QString> { QStringLiteral("wp-content") });

    // The root is listed under the empty path, so the empty string here makes the next reload
    // fail.
    m_sync.failing = { QStringLiteral("wp-content/cache"), QString() };
    m_model->loadRemoteFolder(QStringLiteral("wp-content/cache"));
    settle();
    EXPECT_FALSE(m_model->remoteTreeError().has_value()) << "a sub-folder's failure is silent";
    m_model->reloadRemoteTree();
    settle();
    EXPECT_EQ(m_model->remoteTreeError(),
        std::optional<QString>(QStringLiteral("Could not list the remote folder. Check the connection and path.")));
}

TEST_F(RemoteFolderBrowserTest, AnswersForAnOldConnectionAreDropped)
{
    const QString key = m_model->serverCopyConnectionKey();
    m_model->setSshCopyPassword(QStringLiteral("new"));
    EXPECT_EQ(m_model->serverCopyConnectionKey(), key) << "the password is no part of the connection's identity";

    m_sync.gate.close();
    m_model->reloadRemoteTree();
    m_model->testServerCopyConnection();
    m_model->testServerCopyConnection();
    EXPECT_EQ(m_sync.tests, 1);
    m_model->setSshCopyHost(QStringLiteral("other.example"));
    ASSERT_NE(m_model->serverCopyConnectionKey(), key);
    // The reset comes while both answers are still waiting. When they arrive the connection key
    // has changed, so they must leave no rows, no test result and no busy state behind.
    m_model->resetServerCopyState();
    m_sync.gate.open();
    settle();
    EXPECT_TRUE(m_model->remoteTreeChildren().isEmpty());
    EXPECT_TRUE(m_model->remoteTreeLoading().isEmpty());
    EXPECT_FALSE(m_model->sshCopyTestResult().has_value());
    EXPECT_FALSE(m_model->isTestingSshCopy());

    // The gate is open now, which shows that a dropped answer does not block a new test.
    m_model->testServerCopyConnection();
    settle();
    ASSERT_TRUE(m_model->sshCopyTestResult().has_value());
    EXPECT_EQ(m_model->sshCopyTestResult()->remotePath, std::optional<QString>(QStringLiteral("/srv/site")));
}

TEST_F(RemoteFolderBrowserTest, AnExcludedFolderCoversWhatWasExcludedBelowIt)
{
    // The parent comes last, so it has to replace the two children already in the set. The name
    // wp-content-old shares only its leading text with wp-content, so the match must respect the
    // folder boundary.
    for (const char *path : { "wp-content/uploads", "wp-content/cache", "wp-content-old", "wp-content" })
        m_model->toggleRemoteExclusion(QString::fromUtf8(path));
    EXPECT_EQ(
        m_model->sshCopyExcludes(), QSet<QString>({ QStringLiteral("wp-content"), QStringLiteral("wp-content-old") }));
    // Removing the parent does not bring back the children it replaced.
    m_model->toggleRemoteExclusion(QStringLiteral("wp-content"));
    EXPECT_EQ(m_model->sshCopyExcludes(), QSet<QString> { QStringLiteral("wp-content-old") });
}
