#include "services/sync/FileSyncService.h"

#include "SshServer.h"
#include "TestSupport.h"
#include "models/ProjectEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::await;

namespace {

// A server holding a small site: folders, files in mixed case, a hidden file, and a folder whose name
// needs quoting.
class RemoteProbesTest : public testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a server that
    // failed to start.
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start()) << m_server.error().toStdString();
        m_site = m_server.path(QStringLiteral("site"));
        // The parent folders come from these paths. The name $x;ls would be expanded or split by a
        // shell if it were left unquoted, and the apostrophe in its folder would end a
        // single-quoted string.
        for (const char *file : { "zeta.txt", "Alpha.txt", ".htaccess", "wp-content/themes/twenty/style.css",
                 "wp-content/uploads/2024/a.jpg", "it's here/$x;ls", "wp-content-old/readme" })
            test::writeFile(m_site + QLatin1Char('/') + QLatin1String(file), "x");
    }

    // Lists one level below the site; an empty relativePath means the site folder itself.
    QCoro::Task<std::optional<QList<FileSyncService::RemoteDirectoryEntry>>> list(const QString &relativePath)
    {
        return m_service.listRemoteDirectory(QStringLiteral("127.0.0.1"), m_server.user(), m_server.port(),
            std::nullopt, m_server.clientKeyPath(), std::nullopt, m_site + QLatin1Char('/'), relativePath);
    }

    // Members are destroyed in reverse order, so the server outlives the service that talks to it.
    test::SshServer m_server;
    FileSyncService m_service;
    QString m_site;
};

// Folds kind and path into one string, such as "d:wp-content", so that a single list comparison
// checks kind, path and order together.
QStringList names(const QList<FileSyncService::RemoteDirectoryEntry> &entries)
{
    QStringList result;
    for (const auto &entry : entries)
        result.append((entry.isDirectory ? QStringLiteral("d:") : QStringLiteral("f:")) + entry.relativePath);
    return result;
}

} // namespace

TEST_F(RemoteProbesTest, ListsFoldersFirstThenFilesByName)
{
    const auto root = await(list(QString()));
    ASSERT_TRUE(root.has_value());
    // Hidden files are included, and nothing below the first level appears: wp-content is listed
    // but its themes folder is not.
    EXPECT_EQ(names(*root),
        QStringList({ QStringLiteral("d:it's here"), QStringLiteral("d:wp-content"), QStringLiteral("d:wp-content-old"),
            QStringLiteral("f:.htaccess"), QStringLiteral("f:Alpha.txt"), QStringLiteral("f:zeta.txt") }));

    const auto quoted = await(list(QStringLiteral("it's here")));
    ASSERT_TRUE(quoted.has_value());
    // The entry's path is relative to the site, not to the folder that was listed, so it can be
    // passed back to list as it stands.
    EXPECT_EQ(names(*quoted), QStringList { QStringLiteral("f:it's here/$x;ls") });

    // A missing folder gives no value, which keeps it apart from an empty folder.
    EXPECT_FALSE(await(list(QStringLiteral("missing"))).has_value());
}

TEST_F(RemoteProbesTest, CountsEntriesOutsideThePrunedFolders)
{
    const auto count = [&](const QStringList &excludes, const QString &path) {
        return await(m_service.countRemoteEntries(QStringLiteral("127.0.0.1"), m_server.user(), m_server.port(),
            std::nullopt, m_server.clientKeyPath(), std::nullopt, path, excludes, 45));
    };
    // ".", 3 files, it's here + 1, wp-content, themes, twenty, style.css, uploads, 2024, a.jpg, wp-content-old + 1
    EXPECT_EQ(count({}, m_site + QLatin1Char('/')), std::optional<int>(15));
    // Pruning drops the folder itself along with its contents: uploads, 2024 and a.jpg are 3, it's
    // here and its file are 2, and 15 - 5 = 10. The path has no trailing slash this time, which
    // must not matter.
    EXPECT_EQ(
        count({ QStringLiteral("wp-content/uploads"), QStringLiteral("it's here") }, m_site), std::optional<int>(10));
    // A failed count has no value rather than 0, so it cannot pass for an empty folder.
    EXPECT_EQ(count({}, m_site + QStringLiteral("/missing")), std::nullopt);
}

TEST_F(RemoteProbesTest, RunsCommandsInTheEnvironmentsRemoteFolder)
{
    ProjectEnvironment production(QStringLiteral("production"), QStringLiteral("Production"), 0);
    production.setSshHost(QStringLiteral("127.0.0.1"));
    production.setSshUser(m_server.user());
    production.setSshPort(m_server.port());
    production.setSshKeyPath(m_server.clientKeyPath());
    production.setRemotePath(m_site + QStringLiteral("/it's here"));
    // The folder holds one file, so seeing its name proves that ls ran there and not in the login
    // folder, in spite of the space and apostrophe in the path.
    const FileSyncService::SyncResult result
        = await(m_service.runCommand(QStringLiteral("  ls  "), production, std::nullopt, 60));
    EXPECT_TRUE(result.success) << result.message.toStdString();
    // ssh's own notes (a host key remembered on first contact) come before the command's output.
    EXPECT_TRUE(result.output.value_or(QString()).endsWith(QStringLiteral("\n$x;ls\n")))
        << result.output->toStdString();

    // An empty host counts as not configured. The message uses the display name Production, not
    // the identifier production.
    production.setSshHost(QString());
    const FileSyncService::SyncResult unconfigured
        = await(m_service.runCommand(QStringLiteral("ls"), production, std::nullopt, 60));
    EXPECT_EQ(unconfigured.message,
        QStringLiteral("SSH is not configured for Production. Set host and user in the environment settings."));
}

TEST_F(RemoteProbesTest, ConnectionTestReportsEachOutcome)
{
    // One connection attempt and its expected report. An empty theme means that none is asked for,
    // and themeExists then has no value instead of false.
    struct Case
    {
        const char *name;
        int port;
        QString key;
        std::optional<QString> password;
        QString path;
        std::optional<QString> theme;
        bool success;
        const char *message;
        const char *detailsPart;
        std::optional<bool> themeExists;
    };
    // Nothing is expected to listen on this port, so the attempt ends in a refusal and not in a
    // failed login.
    const int refusedPort = test::freeLocalPort();
    // Only the connection and the remote path decide success; a missing theme still succeeds, and
    // the details name the themes that were found. For a locked key, the password field carries
    // the passphrase.
    const Case cases[] = {
        { "path and theme", m_server.port(), m_server.clientKeyPath(), std::nullopt, m_site, QStringLiteral("twenty"),
            true, "SSH connection successful", "Theme folder verified", true },
        { "theme missing", m_server.port(), m_server.clientKeyPath(), std::nullopt, m_site, QStringLiteral("other"),
            true, "SSH OK, but theme folder not found", "Available themes:\n• twenty", false },
        { "path missing", m_server.port(), m_server.clientKeyPath(), std::nullopt, m_site + QStringLiteral("/nope"),
            std::nullopt, false, "SSH OK, but remote path not found", "does not exist on the server", std::nullopt },
        { "key with passphrase", m_server.port(), m_server.lockedKeyPath(), test::SshServer::lockedKeyPassphrase(),
            m_site, std::nullopt, true, "SSH connection successful", "Remote path verified", std::nullopt },
        { "unknown key", m_server.port(), m_server.strangerKeyPath(), std::nullopt, m_site, std::nullopt, false,
            "Permission denied", "authentication failed", std::nullopt },
        { "refused port", refusedPort, m_server.clientKeyPath(), std::nullopt, m_site, std::nullopt, false,
            "Connection refused", "refused the connection on port", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FileSyncService::SshTestResult result = await(m_service.testSshConnection(
            QStringLiteral("127.0.0.1"), m_server.user(), c.port, c.password, c.key, std::nullopt, c.path, c.theme));
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_TRUE(result.details.value_or(QString()).contains(QString::fromUtf8(c.detailsPart)))
            << result.details.value_or(QString()).toStdString();
        EXPECT_EQ(result.themeExists, c.themeExists);
        // The requested path is echoed in every outcome, even when the connection was refused
        // before the path could be checked.
        EXPECT_EQ(result.remotePath, std::optional<QString>(c.path));
    }
}

TEST_F(RemoteProbesTest, ChangedHostKeyIsRefused)
{
    const auto test = [&] {
        return await(m_service.testSshConnection(QStringLiteral("127.0.0.1"), m_server.user(), m_server.port(),
            std::nullopt, m_server.clientKeyPath(), std::nullopt, m_site, std::nullopt));
    };
    ASSERT_TRUE(test().success);
    // The first contact must have stored the host key. Without a stored key the second attempt
    // would be another first contact, which accept-new lets through.
    ASSERT_TRUE(QFile::exists(QDir::homePath() + QStringLiteral("/.ssh/known_hosts")));
    ASSERT_TRUE(m_server.restartWithNewHostKey()) << m_server.error().toStdString();
    const FileSyncService::SshTestResult changed = test();
    EXPECT_FALSE(changed.success);
    // This wording is from ssh's own warning, so the details must carry ssh's output.
    EXPECT_TRUE(changed.details.value_or(QString()).contains(QLatin1String("HOST IDENTIFICATION HAS CHANGED")))
        << changed.details.value_or(QString()).toStdString();
}
