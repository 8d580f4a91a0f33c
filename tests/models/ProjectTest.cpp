/*
 * Checks the project record by itself, without a store: its values at creation, its typed
 * properties laid over raw text and bytes, and the closed lists of values it refers to. Several
 * properties come in pairs, a raw one that accepts unchecked data and a typed one that decodes it
 * on reading, so the tests write through one side and look at the other. Unreadable data comes
 * back as a default or as absent rather than as an error, and the tests pin which of the two
 * applies. The last tests fix the exact spellings that decoding relies on.
 */
#include "models/Project.h"
#include "models/BackupFrequency.h"
#include "models/BuildConfiguration.h"
#include "models/DatabaseType.h"
#include "models/ProjectDraftState.h"
#include "models/ProjectType.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tessary;

TEST(ProjectTest, NewProjectStartsAtTheValuesAtCreation)
{
    // Read before construction to give createdAt a lower bound; both may fall in the same
    // millisecond, hence the greater-or-equal check below.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    Project project(QStringLiteral("My Site"), QStringLiteral("/home/me/sites/my-site"), ProjectType::laravel);
    EXPECT_FALSE(project.id().isNull());
    EXPECT_EQ(project.herdUrl(), QStringLiteral("My Site.test")) << "the name is used exactly as given";
    EXPECT_EQ(project.containerPort(), 80);
    EXPECT_EQ(project.sortOrder(), 0);
    EXPECT_EQ(project.notes(), QString());
    // Qt treats a null and an empty string as equal, so the line above cannot tell them apart;
    // this one requires empty but not null.
    EXPECT_FALSE(project.notes().isNull());
    EXPECT_GE(project.createdAt(), before);
    // Holds reliably only when both times come from a single reading of the clock.
    EXPECT_EQ(project.createdAt(), project.updatedAt());
    EXPECT_FALSE(project.isDraft());
    EXPECT_FALSE(project.isWooCommerce());
    EXPECT_FALSE(project.backupSnapshotBeforeDeploys());
    EXPECT_FALSE(project.backupSkipWhenUnchanged());
    EXPECT_EQ(project.group(), nullptr);
    EXPECT_EQ(project.gitRepository(), std::nullopt);
    EXPECT_EQ(project.hostPort(), std::nullopt);
    EXPECT_EQ(project.databaseType(), std::nullopt);
    // An empty list is kept as the JSON text of an empty array, not as empty bytes.
    EXPECT_EQ(project.environmentVariablesData(), QByteArray("[]"));
    EXPECT_EQ(project.secretsData(), QByteArray("[]"));
    EXPECT_TRUE(project.projectEnvironments().isEmpty());
    EXPECT_EQ(project.modelContext(), nullptr);

    // The null pointers only fill the places before the draft flag, which is the last argument.
    Project draft(QStringLiteral("d"), QString(), ProjectType::wordpress, nullptr, nullptr, true);
    EXPECT_TRUE(draft.isDraft());
}

TEST(ProjectTest, BackupFrequencyValueFallsBackToDaily)
{
    Project project(QStringLiteral("p"), QString(), ProjectType::laravel);
    // Only an exact raw value counts: "weekly" reads as weekly, while "Weekly", an empty string
    // and no value at all read as daily.
    const QList<std::pair<std::optional<QString>, BackupFrequency>> cases {
        { QStringLiteral("weekly"), BackupFrequency::weekly },
        { QStringLiteral("hourly"), BackupFrequency::hourly },
        { QStringLiteral("Weekly"), BackupFrequency::daily },
        { QString(), BackupFrequency::daily },
        { std::nullopt, BackupFrequency::daily },
    };
    for (const auto &[stored, expected] : cases) {
        project.setBackupFrequency(stored);
        EXPECT_EQ(project.backupFrequencyValue(), expected) << qPrintable(stored.value_or(QStringLiteral("(none)")));
    }
}

TEST(ProjectTest, DraftValuesRoundTripAndBadBytesReadAsAbsent)
{
    Project project(QStringLiteral("p"), QString(), ProjectType::laravel, nullptr, nullptr, true);
    EXPECT_EQ(project.draftConfiguration(), std::nullopt);

    BuildConfiguration configuration;
    configuration.projectName = QStringLiteral("shop");
    configuration.targetDirectory = QUrl::fromLocalFile(QStringLiteral("/home/me/Sites"));
    project.setDraftConfiguration(configuration);
    // Looks at the raw bytes too, so the round trip is known to go through the encoded form.
    ASSERT_TRUE(project.draftConfigurationData().has_value());
    EXPECT_EQ(project.draftConfiguration(), configuration);

    ProjectDraftState state;
    state.wizardStep = 3;
    state.cloneBranch = QStringLiteral("develop");
    project.setDraftWizardState(state);
    EXPECT_EQ(project.draftWizardState(), state);

    // Setting no value removes the bytes instead of storing an encoded empty configuration.
    project.setDraftConfiguration(std::nullopt);
    EXPECT_EQ(project.draftConfigurationData(), std::nullopt);
    // The raw setter takes broken JSON without complaint; the damage shows only on reading, as an
    // absent state.
    project.setDraftWizardStateData(QByteArray("{not json"));
    EXPECT_EQ(project.draftWizardState(), std::nullopt);
}

TEST(ProjectTest, WordPressLinkedFoldersUseTheCompactFormForOneRootFolder)
{
    Project project(QStringLiteral("wp"), QString(), ProjectType::wordpress);
    EXPECT_TRUE(project.wordpressLinkedFolders().isEmpty());

    // The empty last field is the path inside the repository. A single folder with no such path
    // fits the compact form, a name plus a kind, and the list data stays absent.
    const WordPressLinkedFolder plugin { WordPressLinkedFolderKind::plugin, QStringLiteral("shop"), QString() };
    project.setWordpressLinkedFolders({ plugin });
    EXPECT_EQ(project.wordpressThemeName(), QStringLiteral("shop"));
    EXPECT_EQ(project.wordpressRepoKindRaw(), QStringLiteral("plugin"));
    EXPECT_EQ(project.wordpressLinkedFoldersData(), std::nullopt);
    EXPECT_EQ(project.wordpressLinkedFolders(), QList<WordPressLinkedFolder>({ plugin }));

    const WordPressLinkedFolder nested { WordPressLinkedFolderKind::theme, QStringLiteral("child"),
        QStringLiteral("themes/child") };
    // The compact form has no place for "themes/child", so this folder goes into the list data and
    // the name is cleared.
    project.setWordpressLinkedFolders({ nested });
    EXPECT_EQ(project.wordpressThemeName(), std::nullopt);
    EXPECT_EQ(project.wordpressRepoKindRaw(), QStringLiteral("plugin")) << "kept; without a name it means nothing";
    ASSERT_TRUE(project.wordpressLinkedFoldersData().has_value());
    EXPECT_EQ(project.wordpressLinkedFolders(), QList<WordPressLinkedFolder>({ nested }));

    // An empty list must clear both forms, or the reader would still find a folder in whichever
    // one was left.
    project.setWordpressLinkedFolders({});
    EXPECT_EQ(project.wordpressThemeName(), std::nullopt);
    EXPECT_EQ(project.wordpressLinkedFoldersData(), std::nullopt);
    EXPECT_TRUE(project.wordpressLinkedFolders().isEmpty());
}

TEST(ProjectTest, WordPressLinkedFoldersReadingFallsBackAndSkipsDamagedEntries)
{
    Project project(QStringLiteral("wp"), QString(), ProjectType::wordpress);
    project.setWordpressThemeName(QStringLiteral("storefront"));
    // No kind has been set at this point, so the compact folder that this falls back to is read as
    // a theme.
    project.setWordpressLinkedFoldersData(QByteArray("[]"));
    EXPECT_EQ(project.wordpressLinkedFolders(),
        QList<WordPressLinkedFolder>({ { WordPressLinkedFolderKind::theme, QStringLiteral("storefront"), QString() } }))
        << "an empty stored list reads as the compact folder";

    // The raw kind is matched exactly: "Plugin" is not "plugin", and an unknown kind reads as a
    // theme.
    project.setWordpressRepoKindRaw(QStringLiteral("Plugin"));
    EXPECT_EQ(project.wordpressRepoKind(), WordPressLinkedFolderKind::theme);

    // One damaged entry among good ones costs only itself.
    project.setWordpressLinkedFoldersData(
        QByteArray(R"([{"kind":"theme","name":"a","repoSubpath":"x"},{"kind":"widget","name":"b","repoSubpath":""},)"
                   R"({"kind":"plugin","name":"c","repoSubpath":"y"}])"));
    const auto folders = project.wordpressLinkedFolders();
    // The unknown kind "widget" drops the middle entry, leaving a and c in their order. The
    // compact name set earlier adds no third folder, because a list with readable entries wins.
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders.at(0).name, QStringLiteral("a"));
    EXPECT_EQ(folders.at(1).name, QStringLiteral("c"));
}

TEST(ProjectTest, NonDraftPredicateFiltersOnIsDraft)
{
    // Bound by reference on purpose: a copy would have its own address and the last check would
    // fail.
    const auto &predicate = Project::nonDraftPredicate();
    ASSERT_EQ(predicate.terms().size(), 1);
    EXPECT_EQ(predicate.terms().at(0).column, QStringLiteral("isDraft"));
    EXPECT_EQ(&predicate, &Project::nonDraftPredicate()) << "built once and shared";
}

// ---- The closed lists ----------------------------------------------------------------------------

TEST(ProjectValueTypesTest, RawValuesMatchExactly)
{
    // Raw text is a spelling of its own, not the enumerator's name: tall is "TALL Stack" and
    // staticSite is "Static Site".
    EXPECT_EQ(fromRawValue<ProjectType>(QStringLiteral("TALL Stack")), ProjectType::tall);
    EXPECT_EQ(fromRawValue<ProjectType>(QStringLiteral("Static Site")), ProjectType::staticSite);
    EXPECT_EQ(fromRawValue<DatabaseType>(QStringLiteral("PostgreSQL")), DatabaseType::postgresql);
    EXPECT_EQ(fromRawValue<BackupFrequency>(QStringLiteral("daily")), BackupFrequency::daily);
    // Near misses, which differ in case or spaces, use the enumerator's name or are empty. None
    // may read as a type, so there is no trimming or case folding.
    for (const char *text : { "laravel", "Laravel ", "TALLStack", "static site", "StaticSite", "" })
        EXPECT_EQ(fromRawValue<ProjectType>(QString::fromLatin1(text)), std::nullopt) << text;
    for (const char *text : { "postgresql", "Postgre", "" })
        EXPECT_EQ(fromRawValue<DatabaseType>(QString::fromLatin1(text)), std::nullopt) << text;
    for (const char *text : { "Daily", "" })
        EXPECT_EQ(fromRawValue<BackupFrequency>(QString::fromLatin1(text)), std::nullopt) << text;

    // The comparison covers order as well as content, so reordering the types breaks it.
    EXPECT_EQ(allCases<ProjectType>(),
        QList<ProjectType>(
            { ProjectType::laravel, ProjectType::tall, ProjectType::wordpress, ProjectType::staticSite }));
    EXPECT_EQ(rawValue(ProjectType::tall), QStringLiteral("TALL Stack"));
    EXPECT_EQ(rawValue(DatabaseType::mariadb), QStringLiteral("MariaDB"));
}

TEST(ProjectValueTypesTest, BackupFrequencyTitlesAndSubtitles)
{
    EXPECT_EQ(title(BackupFrequency::hourly), QStringLiteral("Hourly"));
    EXPECT_EQ(title(BackupFrequency::daily), QStringLiteral("Daily"));
    EXPECT_EQ(title(BackupFrequency::weekly), QStringLiteral("Weekly"));
    EXPECT_EQ(subtitle(BackupFrequency::hourly), QStringLiteral("Every hour"));
    EXPECT_EQ(subtitle(BackupFrequency::daily), QStringLiteral("Once a day"));
    EXPECT_EQ(subtitle(BackupFrequency::weekly), QStringLiteral("Pick days"));
}
