/*
 * Checks the rules that accept or refuse the wizard's input: names and folders, required tools,
 * server login, the linked repo, exclusions, the WordPress layout and clone addresses. The rules
 * are worked out from the model's current state, so a test sets values and asks at once, with
 * nothing to await. The fixture starts on a blank project to keep tools out of the name tests, and
 * the tools test switches back to stack mode. Tables whose rows would disturb each other build a
 * new model for each row.
 */
#include "CreationTestSupport.h"

#include "models/Stack.h"

#include <QDir>

namespace tessary {
namespace {

using test::CreationFixture;
using Entry = FileSyncService::RemoteDirectoryEntry;

struct ValidationFixture : CreationFixture
{
    void SetUp() override
    {
        // The base has to run first, since the next statement already uses the model.
        CreationFixture::SetUp();
        // A blank project needs no tools, so only the name and folder rules decide.
        model->setStartMode(ProjectStartMode::blank);
    }

    void setName(const QString &name) { model->setConfiguration(configurationNamed(name)); }

    // Sets what a linked repo needs apart from the themes or plugins to keep and a typed folder
    // name. Until a test adds at least one of those folders, validation still fails.
    void copyFromServerKeepingLinkedRepo()
    {
        model->setSource(ProjectSource::copyFromServer);
        model->setSshCopyInitGitRepo(true);
        model->setSshCopyKeepsLinkedRepo(true);
        model->setSshCopyLinkedRepoDirectory(folder.filePath(QStringLiteral("repos")));
    }

    static QList<Entry> entries(const QStringList &names)
    {
        QList<Entry> list;
        for (const QString &name : names)
            list.append({ name, name, true });
        return list;
    }
};

TEST_F(ValidationFixture, ProjectNamesBySource)
{
    struct Case
    {
        QString name;
        ProjectSource source;
        bool valid;
    };
    // A space is refused wherever the app makes the folder itself, but an import takes it, as that
    // folder already exists under its name. Accented letters, digits, hyphens and underscores
    // pass. An empty name fails even on import, and a slash would turn one name into a path.
    const QList<Case> cases {
        { QStringLiteral("my site"), ProjectSource::stack, false },
        { QStringLiteral("my site"), ProjectSource::clone, false },
        { QStringLiteral("my site"), ProjectSource::copyFromServer, false },
        { QStringLiteral("my site"), ProjectSource::importFolder, true },
        { QStringLiteral("café-2_ü"), ProjectSource::stack, true },
        { QStringLiteral("café-2_ü"), ProjectSource::clone, true },
        { QStringLiteral("café-2_ü"), ProjectSource::importFolder, true },
        { QString(), ProjectSource::importFolder, false },
        { QStringLiteral("a/b"), ProjectSource::stack, false },
    };
    for (const Case &c : cases) {
        // Both source and name are written for each row, so the rows can share one model.
        model->setSource(c.source);
        setName(c.name);
        EXPECT_EQ(model->isConfigurationValid(), c.valid) << qPrintable(c.name) << int(c.source);
    }
}

TEST_F(ValidationFixture, AnExistingProjectFolderIsAcceptedOnlyOnImport)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("there")));
    setName(QStringLiteral("there"));
    // This check is stricter than canAdvance, which lets a stack project on the configure step go
    // on to the overwrite prompt when its folder exists.
    model->setSource(ProjectSource::clone);
    EXPECT_FALSE(model->isConfigurationValid());
    model->setSource(ProjectSource::importFolder);
    EXPECT_TRUE(model->isConfigurationValid());
}

TEST_F(ValidationFixture, RequiredToolsOfTheStackOrTheProfile)
{
    setName(QStringLiteral("tools"));
    // Undoes the blank mode from SetUp, under which no tool would be required at all.
    model->setStartMode(ProjectStartMode::stack);
    // Versions are compared number by number: npm 10.9 is older than the required 10.10 because 9
    // is less than 10. Compared as plain text, 10.9 would sort after 10.10 and pass.
    model->setAvailablePlugins({ tool(QStringLiteral("laravel"), true), tool(QStringLiteral("composer"), false),
        tool(QStringLiteral("npm"), true, QStringLiteral("10.9"), QStringLiteral("10.10")),
        tool(QStringLiteral("git"), true, std::nullopt, QStringLiteral("2.0")) });
    // The full Laravel profile needs laravel, composer, npm and git; composer is missing, npm is old and
    // git's version was not found, which is never outdated.
    EXPECT_FALSE(model->hasRequiredTools());
    // Missing and outdated are separate lists: npm is installed, so it appears only in the second.
    ASSERT_EQ(model->missingRequiredTools().size(), 1);
    EXPECT_EQ(model->missingRequiredTools().first().plugin.id, QStringLiteral("composer"));
    ASSERT_EQ(model->outdatedRequiredTools().size(), 1);
    EXPECT_EQ(model->outdatedRequiredTools().first().plugin.id, QStringLiteral("npm"));

    // A stack whose commands use a tool the catalogue does not know: never satisfied, never listed.
    Stack::Definition definition;
    definition.name = QStringLiteral("Odd");
    definition.steps = { StackStep { QUuid::createUuid(), QStringLiteral("s"), QString(), QString(),
        QStringLiteral("bun create app"), false, true, 0 } };
    Stack stack(definition);
    model->setSelectedStack(&stack);
    EXPECT_FALSE(model->hasRequiredTools());
    // There is no catalogue entry for bun, so there is nothing to list. An empty list therefore
    // does not prove that the tools are there; hasRequiredTools has to be asked as well.
    EXPECT_TRUE(model->missingRequiredTools().isEmpty());
    // The name is valid and its folder is free, so the tools alone make the configuration invalid.
    EXPECT_FALSE(model->isConfigurationValid());

    // Other sources and blank projects need nothing.
    model->setSource(ProjectSource::clone);
    EXPECT_TRUE(model->hasRequiredTools());
    EXPECT_TRUE(model->missingRequiredTools().isEmpty() && model->outdatedRequiredTools().isEmpty());
}

TEST_F(ValidationFixture, ServerCopyInputNeedsHostUserAndPath)
{
    // A host of spaces and tabs counts as not given, while spaces around a real host, as below, do
    // no harm.
    model->setSshCopyHost(QStringLiteral(" \t "));
    model->setSshCopyUser(QStringLiteral("deploy"));
    model->setSshCopyRemotePath(QStringLiteral("/var/www"));
    EXPECT_FALSE(model->isSshCopyInputComplete());
    model->setSshCopyHost(QStringLiteral(" example.test "));
    EXPECT_TRUE(model->isSshCopyInputComplete());
}

TEST_F(ValidationFixture, LinkedRepoFolderNameFromTheChosenFolders)
{
    copyFromServerKeepingLinkedRepo();
    // The repeated shop and the empty entry after the last comma are dropped. One folder remains,
    // and a single folder lends its name to the repo.
    model->setSshCopyLinkedThemeNames(QStringLiteral("shop, shop,"));
    EXPECT_EQ(model->linkedRepoFolderName(), QStringLiteral("shop"));
    EXPECT_EQ(model->linkedRepoPath(), folder.filePath(QStringLiteral("repos/shop")));
    // Two different folders give no obvious name, so the result stays empty until the user types
    // one, which is then trimmed.
    model->setSshCopyLinkedThemeNames(QStringLiteral("shop, blog"));
    EXPECT_TRUE(model->linkedRepoFolderName().isEmpty());
    model->setSshCopyLinkedRepoFolderName(QStringLiteral(" site-themes\t"));
    EXPECT_EQ(model->linkedRepoFolderName(), QStringLiteral("site-themes"));
    // The tilde is expanded when the path is built, so callers of linkedRepoPath get a full path.
    model->setSshCopyLinkedRepoDirectory(QStringLiteral("~/Repos"));
    EXPECT_EQ(model->linkedRepoPath(), QDir::homePath() + QStringLiteral("/Repos/site-themes"));
}

TEST_F(ValidationFixture, LinkedRepoValidationMessagesInOrder)
{
    // This folder is there for each row, but it matters only to the two that name the repo taken.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("repos/taken")));
    struct Case
    {
        const char *what;
        // Runs after the common setup, so a row states only what differs. The lambdas reach the
        // model through the fixture and therefore act on the one just built for their row, not on
        // the one that existed when the table was made.
        std::function<void()> arrange;
        // No value means that the linked repo is accepted.
        std::optional<QString> message;
    };
    const QList<Case> cases {
        { "nothing chosen", [] {}, QStringLiteral("Choose the themes or plugins to keep in the repo.") },
        { "a colon in a theme name", [&] { model->setSshCopyLinkedThemeNames(QStringLiteral("a:b")); },
            QStringLiteral("a:b isn't a folder name. It can't contain slashes or start with a dot.") },
        { "a theme the server does not have",
            [&] {
                // The name is well formed, so only the server's listing can show that no such
                // theme exists.
                model->setSshCopyLinkedThemeNames(QStringLiteral("ghost"));
                model->setRemoteLinkedFolderNames({ { WordPressLinkedFolderKind::theme, { QStringLiteral("real") } } });
            },
            QStringLiteral("There's no theme named ghost on the server.") },
        { "plugins were not listed, so they are not checked",
            [&] {
                // The listing has no plugin key, which means unknown and not empty, so shop is not
                // reported as missing. The check goes on to the repo's name, and two chosen
                // folders, real and shop, cannot supply one.
                model->setSshCopyLinkedThemeNames(QStringLiteral("real"));
                model->setSshCopyLinkedPluginNames(QStringLiteral("shop"));
                model->setRemoteLinkedFolderNames({ { WordPressLinkedFolderKind::theme, { QStringLiteral("real") } } });
            },
            QStringLiteral("Name the repo's folder.") },
        { "a folder name with a slash",
            [&] {
                model->setSshCopyLinkedThemeNames(QStringLiteral("real"));
                model->setRemoteLinkedFolderNames({ { WordPressLinkedFolderKind::theme, { QStringLiteral("real") } } });
                // A typed name takes the place of the one the theme would lend, so it is checked
                // although real would pass.
                model->setSshCopyLinkedRepoFolderName(QStringLiteral("x/y"));
            },
            QStringLiteral("A folder name can't contain slashes or start with a dot.") },
        { "a relative parent folder",
            [&] {
                model->setSshCopyLinkedThemeNames(QStringLiteral("real"));
                // A relative path would depend on the process's working directory, so it is
                // treated as if no folder had been chosen.
                model->setSshCopyLinkedRepoDirectory(QStringLiteral("repos"));
            },
            QStringLiteral("Choose where the repo goes.") },
        { "the themes folder unchecked",
            [&] {
                model->setSshCopyLinkedThemeNames(QStringLiteral("real"));
                // Unchecking a parent also removes the theme below it from the copy, and nothing
                // would arrive to be moved.
                model->setSshCopyExcludes({ QStringLiteral("wp-content/themes") });
            },
            QStringLiteral("wp-content/themes/real is unchecked in What to copy, so there's nothing to move.") },
        { "the theme's own folder unchecked",
            [&] {
                model->setSshCopyLinkedThemeNames(QStringLiteral("real"));
                // isExcluded is false for the entry itself, so an exact match has to be covered in
                // addition to it.
                model->setSshCopyExcludes({ QStringLiteral("wp-content/themes/real") });
            },
            QStringLiteral("wp-content/themes/real is unchecked in What to copy, so there's nothing to move.") },
        { "the Bedrock path is checked too",
            [&] {
                model->setSshCopyLinkedThemeNames(QStringLiteral("real"));
                // No root has been listed, so the layout still reads as standard. The Bedrock
                // location is tested all the same, and the message names the path that was hit.
                model->setSshCopyExcludes({ QStringLiteral("web/app") });
            },
            QStringLiteral("web/app/themes/real is unchecked in What to copy, so there's nothing to move.") },
        { "a free folder", [&] { model->setSshCopyLinkedThemeNames(QStringLiteral("real")); }, std::nullopt },
        { "a folder that exists",
            [&] {
                model->setSshCopyLinkedThemeNames(QStringLiteral("real"));
                model->setSshCopyLinkedRepoFolderName(QStringLiteral("taken"));
            },
            folder.filePath(QStringLiteral("repos/taken"))
                + QStringLiteral(" already exists. Choose another folder name.") },
        { "the folder an earlier attempt made",
            [&] {
                model->setSshCopyLinkedThemeNames(QStringLiteral("real"));
                model->setSshCopyLinkedRepoFolderName(QStringLiteral("taken"));
                // The same existing folder was refused in the row before. Recorded as the result
                // of an earlier attempt it is accepted, so a retry does not trip over its own
                // folder.
                model->setLinkedRepoFromEarlierAttempt(
                    QUrl::fromLocalFile(folder.filePath(QStringLiteral("repos/taken"))));
            },
            std::nullopt },
    };
    for (const Case &c : cases) {
        // Choices, exclusions and listings would otherwise carry over from row to row and change
        // which message comes first.
        makeModel();
        copyFromServerKeepingLinkedRepo();
        c.arrange();
        EXPECT_EQ(model->linkedRepoValidationMessage(), c.message) << c.what;
    }
}

TEST_F(ValidationFixture, ExclusionCoversWhatLiesBelowAnEntry)
{
    // Only paths below the entry count. The entry itself does not, and uploads-old merely begins
    // with the same text, so the match has to end at a slash.
    model->setSshCopyExcludes({ QStringLiteral("wp-content/uploads") });
    EXPECT_TRUE(model->isExcluded(QStringLiteral("wp-content/uploads/2024")));
    EXPECT_FALSE(model->isExcluded(QStringLiteral("wp-content/uploads")));
    EXPECT_FALSE(model->isExcluded(QStringLiteral("wp-content/uploads-old")));
}

TEST_F(ValidationFixture, LayoutAndLinkedRepoOfferFromTheRootListing)
{
    struct Case
    {
        const char *what;
        // No value means the root has not been listed yet, which differs from a root that was
        // listed without a WordPress folder.
        std::optional<QStringList> root;
        QMap<WordPressLinkedFolderKind, QStringList> listed;
        WordPressLayout layout;
        bool canKeep;
    };
    // wp-content marks a standard root, and the repo can be offered at once. Bedrock takes both
    // web and config; web alone is no WordPress root. There the offer waits for the themes to be
    // listed, where a key with an empty list is enough. Without a root listing nothing is offered,
    // even if plugins were listed first.
    const QList<Case> cases {
        { "nothing listed yet", std::nullopt, {}, WordPressLayout::standard, false },
        { "a standard root", QStringList { QStringLiteral("wp-content") }, {}, WordPressLayout::standard, true },
        { "a Bedrock root before its themes", QStringList { QStringLiteral("web"), QStringLiteral("config") }, {},
            WordPressLayout::bedrock, false },
        { "a Bedrock root with its themes", QStringList { QStringLiteral("web"), QStringLiteral("config") },
            { { WordPressLinkedFolderKind::theme, {} } }, WordPressLayout::bedrock, true },
        { "no WordPress root", QStringList { QStringLiteral("web") }, { { WordPressLinkedFolderKind::theme, {} } },
            WordPressLayout::standard, false },
        { "themes listed before the root", std::nullopt, { { WordPressLinkedFolderKind::plugin, {} } },
            WordPressLayout::standard, false },
    };
    for (const Case &c : cases) {
        makeModel();
        if (c.root)
            model->setRemoteTreeChildren({ { QString(), entries(*c.root) } });
        model->setRemoteLinkedFolderNames(c.listed);
        EXPECT_EQ(model->wordpressLayout(), c.layout) << c.what;
        EXPECT_EQ(model->canKeepLinkedRepo(), c.canKeep) << c.what;
    }
}

TEST_F(ValidationFixture, CloneAddresses)
{
    const QList<std::pair<QString, bool>> cases {
        { QStringLiteral(" https://example.test/a/b\n"), true },
        { QStringLiteral("git@example.test:a/b"), true },
        { QStringLiteral("ssh://git@example.test/a"), true },
        { QStringLiteral("/srv/repos/site.git"), true },
        { QStringLiteral("GIT@example.test:a/b"), false },
        { QStringLiteral("HTTPS://example.test/a"), false },
        { QStringLiteral("   "), false },
    };
    for (const auto &[url, valid] : cases) {
        BuildConfiguration configuration = model->configuration();
        configuration.gitSettings.remoteUrl = url;
        model->setConfiguration(configuration);
        EXPECT_EQ(model->isRemoteUrlValid(), valid) << qPrintable(url);
    }
}

TEST_F(ValidationFixture, LocalHostFromTheHerdToolForHerdAndContainers)
{
    // The container runtime depends on the same herd entry as the Herd runtime, and with no entry
    // the host counts as not installed.
    model->setSelectedRuntimeId(QStringLiteral("apple-container"));
    EXPECT_FALSE(model->isLocalHostInstalled());
    model->setAvailablePlugins({ tool(QStringLiteral("herd"), true) });
    EXPECT_TRUE(model->isLocalHostInstalled());
    model->setSelectedRuntimeId(QStringLiteral("herd"));
    EXPECT_TRUE(model->isLocalHostInstalled());
    // An entry that is listed but not installed has the same effect as no entry.
    model->setAvailablePlugins({ tool(QStringLiteral("herd"), false) });
    EXPECT_FALSE(model->isLocalHostInstalled());
}

} // namespace
} // namespace tessary

namespace tessary {
namespace {

TEST_F(ValidationFixture, TogglingALinkedFolderNormalisesItsList)
{
    // Removing a takes out both copies, and the empty entry goes too, leaving b. Toggled again, a
    // is added at the end and the list is joined with a comma and a space.
    model->setSshCopyLinkedThemeNames(QStringLiteral("a,, b , a"));
    model->toggleLinkedFolder(QStringLiteral("a"), WordPressLinkedFolderKind::theme);
    EXPECT_EQ(model->sshCopyLinkedThemeNames(), QStringLiteral("b"));
    model->toggleLinkedFolder(QStringLiteral("a"), WordPressLinkedFolderKind::theme);
    EXPECT_EQ(model->sshCopyLinkedThemeNames(), QStringLiteral("b, a"));
    // Themes and plugins have separate lists, so the kind decides which one changes.
    model->toggleLinkedFolder(QStringLiteral("shop"), WordPressLinkedFolderKind::plugin);
    EXPECT_EQ(model->sshCopyLinkedPluginNames(), QStringLiteral("shop"));
    EXPECT_EQ(model->sshCopyLinkedThemeNames(), QStringLiteral("b, a"));
}

TEST(CreationInput, NonEmptyTrimmedLeavesLineBreaks)
{
    // Blank input gives no value instead of an empty string. Only spaces and tabs are trimmed: a
    // line break at the end stays, although the clone address check ignores one.
    EXPECT_EQ(ProjectCreationViewModel::nonEmptyTrimmed(QStringLiteral(" \t ")), std::nullopt);
    EXPECT_EQ(ProjectCreationViewModel::nonEmptyTrimmed(QStringLiteral(" ~/.ssh/id \t")), QStringLiteral("~/.ssh/id"));
    EXPECT_EQ(ProjectCreationViewModel::nonEmptyTrimmed(QStringLiteral("a\n")), QStringLiteral("a\n"));
}

} // namespace
} // namespace tessary
