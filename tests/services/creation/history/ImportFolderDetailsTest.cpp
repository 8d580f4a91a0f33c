#include "services/creation/history/ImportFolderDetails.h"

#include "TestSupport.h"
#include "models/Stack.h"
#include "services/creation/history/GitService.h"
#include "services/shell/PermissionsService.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

void runGit(const QString &folder, const QStringList &arguments)
{
    QProcess git;
    git.start(QStringLiteral("git"), QStringList { QStringLiteral("-C"), folder } + arguments);
    ASSERT_TRUE(git.waitForFinished(60000));
    ASSERT_EQ(git.exitCode(), 0) << git.readAllStandardError().toStdString();
}

struct ImportFixture : testing::Test
{
    QTemporaryDir root;
    GitService git;

    // A repository with one commit on "trunk".
    QString repository(const QString &name)
    {
        const QString folder = root.filePath(name);
        QDir().mkpath(folder);
        runGit(folder, { "init", "-q", "--initial-branch=trunk" });
        runGit(folder,
            { "-c", "user.name=T", "-c", "user.email=t@example.test", "commit", "-q", "--allow-empty", "-m", "first" });
        return folder;
    }

    std::optional<ImportGitDetails> load(const QString &folder)
    {
        return test::await(loadImportGitDetails(folder, git));
    }

    void TearDown() override { PermissionsService::setEnabled(PermissionsService::Permission::gitScanning, true); }
};

TEST(EffectiveProjectType, FollowsTheSource)
{
    Stack::Definition definition;
    definition.name = QStringLiteral("WP");
    definition.projectType = ProjectType::wordpress;
    const Stack stack(definition);
    struct Case
    {
        ProjectSource source;
        ProjectStartMode mode;
        const Stack *selected;
        ProjectType expected;
    };
    const Case cases[] = {
        { ProjectSource::stack, ProjectStartMode::blank, &stack, ProjectType::tall },
        { ProjectSource::stack, ProjectStartMode::stack, &stack, ProjectType::wordpress },
        { ProjectSource::stack, ProjectStartMode::stack, nullptr, ProjectType::tall },
        { ProjectSource::clone, ProjectStartMode::stack, &stack, ProjectType::laravel },
        { ProjectSource::copyFromServer, ProjectStartMode::stack, nullptr, ProjectType::wordpress },
        { ProjectSource::importFolder, ProjectStartMode::stack, &stack, ProjectType::staticSite },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            effectiveProjectType(c.source, c.mode, ProjectType::tall, c.selected, ProjectType::staticSite), c.expected)
            << rawValue(c.source).toStdString() << int(c.mode) << (c.selected != nullptr);
}

TEST_F(ImportFixture, AFolderThatIsNoRepositoryGivesNothing)
{
    const QString plain = root.filePath(QStringLiteral("plain"));
    QDir().mkpath(plain);
    EXPECT_EQ(load(plain), std::nullopt);
}

TEST_F(ImportFixture, ARepositoryGivesItsOriginAndBranch)
{
    const QString folder = repository(QStringLiteral("site"));
    runGit(folder, { "remote", "add", "origin", "git@github.com:octo/site.git" });
    EXPECT_EQ(load(folder), (ImportGitDetails { "git@github.com:octo/site.git", "trunk", folder }));
}

TEST_F(ImportFixture, WithoutOriginOrOnADetachedHeadThoseFieldsStayEmpty)
{
    const QString noOrigin = repository(QStringLiteral("no-origin"));
    runGit(noOrigin, { "remote", "add", "upstream", "https://example.test/x.git" });
    EXPECT_EQ(load(noOrigin), (ImportGitDetails { "", "trunk", noOrigin }));

    const QString detached = repository(QStringLiteral("detached"));
    runGit(detached, { "checkout", "-q", "--detach" });
    EXPECT_EQ(load(detached), (ImportGitDetails { "", "", detached }));
}

TEST_F(ImportFixture, AnOriginWithCredentialsIsTakenWithoutThem)
{
    const QString folder = repository(QStringLiteral("private"));
    runGit(folder, { "remote", "add", "origin", "https://octo:ghp_token@github.com/octo/private.git" });
    EXPECT_EQ(load(folder)->url, QStringLiteral("https://github.com/octo/private.git"));
}

TEST_F(ImportFixture, GitScanningTurnedOffReadsNothing)
{
    const QString folder = repository(QStringLiteral("site"));
    PermissionsService::setEnabled(PermissionsService::Permission::gitScanning, false);
    EXPECT_EQ(load(folder), std::nullopt);
}

} // namespace
