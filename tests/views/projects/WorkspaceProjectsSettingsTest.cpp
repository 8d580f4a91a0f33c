// The projects list's display choices as the user defaults keep them.
#include "views/projects/WorkspaceProjectsSettings.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Exercises the list's display settings over a user defaults file in a temporary folder. Tests
// write raw text through the defaults and read it through the settings, or the other way round, so
// both directions of the conversion are covered. The folder, the defaults and the settings are
// declared in this order because each is built from the one before it. Parsing and writing the
// column text is also checked directly, without a stored value.
struct SettingsFixture : testing::Test
{
    QTemporaryDir dir;
    UserDefaults defaults { dir.filePath(QStringLiteral("defaults.json")) };
    WorkspaceProjectsSettings settings { defaults };
};

using Columns = QSet<ProjectColumn>;

} // namespace

TEST_F(SettingsFixture, AFreshUserSortsByNameWithoutGroupingAndShowsThreeColumns)
{
    EXPECT_EQ(settings.sortKey(), SortKey::name);
    EXPECT_TRUE(settings.sortAscending());
    EXPECT_EQ(settings.grouping(), ProjectGrouping::none);
    EXPECT_EQ(
        settings.visibleColumns(), (Columns { ProjectColumn::runtime, ProjectColumn::health, ProjectColumn::changes }));
    EXPECT_TRUE(settings.draftsExpanded());
}

TEST_F(SettingsFixture, UnknownStoredValuesReadAsTheDefaults)
{
    defaults.setString(WorkspaceProjectsSettings::sortKeyKey, QStringLiteral("size"));
    // Differs from the key for grouping by stack in its capital letter, so it counts as unknown.
    defaults.setString(WorkspaceProjectsSettings::groupByKey, QStringLiteral("Stack"));
    defaults.setString(WorkspaceProjectsSettings::draftsExpandedKey, QStringLiteral("false"));
    EXPECT_EQ(settings.sortKey(), SortKey::name);
    EXPECT_EQ(settings.grouping(), ProjectGrouping::none);
    EXPECT_TRUE(settings.draftsExpanded()); // text, not a Boolean

    // The same settings object now stores known values over the unknown ones, and they read back
    // as set.
    settings.setSortKey(SortKey::changes);
    settings.setGrouping(ProjectGrouping::stack);
    settings.setDraftsExpanded(false);
    EXPECT_EQ(defaults.string(WorkspaceProjectsSettings::sortKeyKey), QStringLiteral("changes"));
    EXPECT_EQ(settings.grouping(), ProjectGrouping::stack);
    EXPECT_FALSE(settings.draftsExpanded());
}

TEST(WorkspaceProjectsColumns, ParseExactPiecesAndWriteInCanonicalOrder)
{
    // Each row holds the input text, the parsed set and the text written back. Empty pieces are
    // skipped, and pieces must match exactly: in "Runtime, health" one has a capital and the other
    // a leading space, so neither counts. The piece "signals" reads as health, and a set keeps one
    // copy of a repeated column.
    const struct
    {
        const char *text;
        Columns columns;
        const char *written;
    } cases[] = {
        { "health,runtime", { ProjectColumn::runtime, ProjectColumn::health }, "runtime,health" },
        { ",,agents,,status,", { ProjectColumn::status, ProjectColumn::agents }, "status,agents" },
        { "Runtime, health", {}, "" },
        { "signals", { ProjectColumn::health }, "health" },
        { "signals,health,health", { ProjectColumn::health }, "health" },
        { "", {}, "" },
        { "bogus", {}, "" },
    };
    for (const auto &c : cases) {
        const Columns parsed = WorkspaceProjectsSettings::parseColumns(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed, c.columns) << c.text;
        EXPECT_EQ(WorkspaceProjectsSettings::columnsText(parsed), QString::fromUtf8(c.written)) << c.text;
    }
}

TEST_F(SettingsFixture, ClearingEveryColumnStaysClearedAndTheOneTimeResetRunsOnce)
{
    // Holds five columns with the reset not yet marked as done, so the first call replaces them
    // with the default three.
    defaults.setString(WorkspaceProjectsSettings::columnsKey, QStringLiteral("runtime,status,changes,agents,health"));
    settings.applyOneTimeColumnReset();
    EXPECT_EQ(defaults.string(WorkspaceProjectsSettings::columnsKey), QStringLiteral("runtime,health,changes"));

    settings.setVisibleColumns({});
    settings.applyOneTimeColumnReset(); // the flag is set: the user's choice persists
    EXPECT_EQ(defaults.string(WorkspaceProjectsSettings::columnsKey), QString());
    // An empty choice that was stored differs from no stored choice, which reads as three columns.
    EXPECT_TRUE(settings.visibleColumns().isEmpty());

    // From the empty set, agents goes on, runtime goes on and agents goes off again, which leaves
    // runtime alone.
    settings.toggleColumn(ProjectColumn::agents);
    settings.toggleColumn(ProjectColumn::runtime);
    settings.toggleColumn(ProjectColumn::agents);
    EXPECT_EQ(defaults.string(WorkspaceProjectsSettings::columnsKey), QStringLiteral("runtime"));
}
