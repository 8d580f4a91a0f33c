#include "services/creation/history/GitHubRepositoryCheck.h"

#include "FakeGithub.h"
#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::FakeGithubServer;

namespace {

const QByteArray kUser = R"({"login":"Octo","id":7,"name":null})";
const QByteArray kCreated
    = R"({"id":9,"name":"site","full_name":"Octo/site","clone_url":"https://github.com/Octo/site.git",)"
      R"("html_url":"https://github.com/Octo/site","description":"Created with Tessary","private":true})";

struct GithubFixture : testing::Test, test::FakeGithub
{
    QString transcript;

    void SetUp() override { ASSERT_TRUE(keychain.saveGitHubToken(QStringLiteral("ghp_secret"))); }

    QString ensure(const QString &remote, bool repoIsPrivate = true)
    {
        test::await(
            ensureGitHubRepository(remote, repoIsPrivate, github, [this](const QString &text) { transcript += text; }));
        return transcript;
    }
};

TEST(GithubRemoteParsing, AcceptsOnlyGitHubAddressesWithOwnerAndName)
{
    struct Case
    {
        const char *remote;
        std::optional<GithubService::RemoteName> expected;
    };
    using R = GithubService::RemoteName;
    const Case cases[] = {
        { "git@github.com:octo/site.git", R { "octo", "site" } },
        { "git@github.com:octo/site", R { "octo", "site" } },
        { "https://github.com/octo/site.git", R { "octo", "site" } },
        { "https://www.github.com/octo/site/tree/main", R { "octo", "site" } },
        { "https://user:token@github.com/octo/site", R { "octo", "site" } },
        { "ssh://git@github.com/octo/site.git", R { "octo", "site" } },
        { "https://gitlab.com/octo/site.git", std::nullopt },
        { "https://github.com.evil.example/octo/site", std::nullopt },
        { "https://github.com/octo", std::nullopt },
        { "git@github.com:octo", std::nullopt },
        { "git@gitlab.com:octo/site.git", std::nullopt },
        { "not a url", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(GithubService::parseGitHubRemote(QString::fromUtf8(c.remote)), c.expected) << c.remote;
}

TEST_F(GithubFixture, UnparsableAddressPrintsOneLineAndAsksNothing)
{
    EXPECT_EQ(
        ensure(QStringLiteral("https://github.com/only-owner")), QStringLiteral("⚠️ Could not parse GitHub URL\n"));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GithubFixture, WithoutTokenOrWithIntegrationOffPrintsTheTwoNotAuthenticatedLines)
{
    const QString lines = QStringLiteral("⚠️ GitHub not authenticated - cannot create repo automatically\n"
                                         "   Add your GitHub token in Settings to enable auto-creation\n");
    defaults.setBool(GithubService::integrationSettingKey, false);
    EXPECT_EQ(ensure(QStringLiteral("https://github.com/Octo/site")), lines);

    transcript.clear();
    defaults.remove(GithubService::integrationSettingKey);
    ASSERT_TRUE(keychain.deleteGitHubToken());
    EXPECT_EQ(ensure(QStringLiteral("https://github.com/Octo/site")), lines);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GithubFixture, ExistingRepositoryIsLeftAlone)
{
    server.answer("GET", QStringLiteral("/user"), 200, kUser);
    server.answer("GET", QStringLiteral("/repos/Octo/site"), 200, R"({"id":9})");
    EXPECT_EQ(ensure(QStringLiteral("git@github.com:Octo/site.git")),
        QStringLiteral("🔍 Checking if GitHub repository exists...\n✓ Repository already exists on GitHub\n"));
    EXPECT_EQ(server.requestLines(), (QStringList { "GET /user", "GET /repos/Octo/site" }));
    EXPECT_EQ(server.requests().first().headers.value("authorization"), QByteArray("Bearer ghp_secret"));
    EXPECT_EQ(server.requests().first().headers.value("accept"), QByteArray("application/vnd.github+json"));
}

TEST_F(GithubFixture, MissingRepositoryOfTheUsersOwnAccountIsCreatedWhateverTheLetterCase)
{
    server.answer("GET", QStringLiteral("/user"), 200, kUser);
    server.answer("POST", QStringLiteral("/user/repos"), 201, kCreated);
    for (const bool repoIsPrivate : { true, false }) {
        transcript.clear();
        EXPECT_EQ(ensure(QStringLiteral("https://github.com/octo/site.git"), repoIsPrivate),
            QStringLiteral("🔍 Checking if GitHub repository exists...\n"
                           "✓ Created GitHub repository: https://github.com/Octo/site\n"));
        const FakeGithubServer::Request post = server.requests().last();
        ASSERT_EQ(post.method, QByteArray("POST"));
        EXPECT_EQ(post.headers.value("content-type"), QByteArray("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(post.body).object();
        EXPECT_EQ(body,
            (QJsonObject { { "name", "site" }, { "private", repoIsPrivate }, { "auto_init", false },
                { "description", "Created with Tessary" } }));
    }
}

TEST_F(GithubFixture, EachRefusalEndsTheCheckWithItsOwnLine)
{
    struct Case
    {
        const char *name;
        int userStatus;
        int createStatus;
        const char *line;
    };
    const Case cases[] = {
        { "name taken", 200, 422, "⚠️ GitHub error: A repository with this name already exists.\n" },
        { "token cannot create", 200, 403, "⚠️ GitHub token lacks permission to create repos\n" },
        { "token rejected on create", 200, 401, "⚠️ GitHub not authenticated\n" },
        { "other create status", 200, 500, "⚠️ GitHub error: GitHub API request failed. Please try again.\n" },
        { "token rejected on user", 401, 0,
            "⚠️ GitHub error: Token rejected (401). Check it wasn't truncated, revoked, or expired.\n" },
        { "user forbidden with message", 403, 0, "⚠️ GitHub error: GitHub denied the request (403): Bad scope\n" },
    };
    for (const Case &c : cases) {
        transcript.clear();
        server.answer("GET", QStringLiteral("/user"), c.userStatus,
            c.userStatus == 200 ? kUser : QByteArray(R"({"message":"Bad scope"})"));
        server.answer("POST", QStringLiteral("/user/repos"), c.createStatus, R"({"message":"nope"})");
        EXPECT_EQ(ensure(QStringLiteral("https://github.com/Octo/site")),
            QStringLiteral("🔍 Checking if GitHub repository exists...\n") + QString::fromUtf8(c.line))
            << c.name;
    }
}

TEST_F(GithubFixture, MissingRepositoryOfAnotherAccountIsNeverCreated)
{
    server.answer("GET", QStringLiteral("/user"), 200, kUser);
    server.answer("GET", QStringLiteral("/repos/acme/tools"), 200, R"({})");
    EXPECT_EQ(ensure(QStringLiteral("https://github.com/acme/tools")),
        QStringLiteral("🔍 Checking if GitHub repository exists...\n✓ Repository already exists on GitHub\n"));

    transcript.clear();
    EXPECT_EQ(ensure(QStringLiteral("https://github.com/acme/site")),
        QStringLiteral("🔍 Checking if GitHub repository exists...\n"
                       "⚠️ Cannot create repo in acme's account - repo must already exist\n"));
    EXPECT_FALSE(server.requestLines().contains(QStringLiteral("POST /user/repos")));
}

TEST_F(GithubFixture, UnreachableApiIsReportedAsACheckFailure)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl base(QStringLiteral("http://127.0.0.1:") + QString::number(closed.serverPort()));
    closed.close();
    GithubService unreachable(keychain, defaults, base);
    test::await(ensureGitHubRepository(QStringLiteral("https://github.com/Octo/site"), true, unreachable,
        [this](const QString &text) { transcript += text; }));
    EXPECT_TRUE(transcript.startsWith(
        QStringLiteral("🔍 Checking if GitHub repository exists...\n⚠️ Could not check/create GitHub repo: ")))
        << transcript.toStdString();
}

TEST_F(GithubFixture, AnswersThatDoNotDecodeAreNoUser)
{
    server.answer("GET", QStringLiteral("/user"), 200, R"({"login":5})");
    const auto user = test::await(github.fetchAuthenticatedUser());
    ASSERT_FALSE(user.has_value());
    EXPECT_FALSE(user.error().githubError().has_value());
}

} // namespace
