/*
 * Checks the icon catalogue, its search and the picker built on them. The catalogue tests reduce a
 * search result to a list of section titles with their counts, so one comparison covers order,
 * grouping and size. The widget tests then type into the picker's search field, or click cells in
 * a picker opened from its button. A click there writes the icon to the button straight away, with
 * no confirming step.
 */
#include "ui/UiTestEnvironment.h"
#include "ui/components/ComponentStyle.h"
#include "ui/menus/FloatingMenu.h"
#include "ui/pickers/GroupIconPicker.h"
#include "ui/pickers/IconCategory.h"
#include "ui/pickers/IconPickerButton.h"
#include "ui/pickers/IconPickerCell.h"

#include <QLineEdit>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Produces entries such as "Git:7", so a missing icon, an empty section or a changed order all
// show up in the same comparison.
QStringList sectionNames(const QList<GroupIconPicker::Section> &sections)
{
    QStringList names;
    for (const auto &section : sections)
        names.append(QStringLiteral("%1:%2").arg(IconCategories::rawValue(section.first)).arg(section.second.size()));
    return names;
}

// Normalizes first, because the filter is given an already normalized query throughout these
// tests.
QList<GroupIconPicker::Section> search(const QString &text)
{
    return GroupIconPicker::filteredCategories(GroupIconPicker::normalizedQuery(text));
}

TEST(IconCatalogue, HoldsEachOf127IconsOnce)
{
    QSet<QString> names;
    int count = 0;
    for (const IconCategory category : IconCategories::allCases()) {
        for (const IconItem &icon : IconCategories::icons(category)) {
            // The set drops repeats while the counter does not, so an icon listed under two
            // categories would make the two totals differ.
            names.insert(icon.name);
            EXPECT_EQ(icon.isAsset, icon.name.startsWith(QLatin1String("icon-"))) << qPrintable(icon.name);
            ++count;
        }
    }
    EXPECT_EQ(count, 127);
    EXPECT_EQ(names.size(), 127);
    // An empty search returns the whole catalogue in display order: 29 + 48 + 23 + 7 + 6 + 8 + 6 =
    // 127.
    EXPECT_EQ(sectionNames(search(QString())),
        (QStringList { "Developer:29", "General:48", "Tools:23", "Git:7", "Editors:6", "Databases:8", "Terminals:6" }));
    EXPECT_EQ(IconCategories::fromRawValue(QStringLiteral("Git")), IconCategory::git);
    // Raw values are matched with their case, and an unknown one gives no category instead of a
    // fallback.
    EXPECT_EQ(IconCategories::fromRawValue(QStringLiteral("git")), std::nullopt);
}

TEST(IconCatalogue, NamesReadAsWords)
{
    // The "icon-" prefix is dropped, dashes and dots become spaces, and each word gets a capital.
    // "status-dot" does not follow this and has a name of its own.
    const std::pair<const char *, const char *> cases[] = {
        { "status-dot", "Dot Default" },
        { "icon-sublime-text", "Sublime Text" },
        { "building.2", "Building 2" },
        { "icon-git-arrow-up", "Git Arrow Up" },
        { "icon-mysql-workbench", "Mysql Workbench" },
    };
    for (const auto &[name, display] : cases)
        EXPECT_EQ(IconItem::named(QString::fromLatin1(name)).displayName(), QString::fromLatin1(display)) << name;
}

TEST(IconCatalogue, SearchMatchesWordsOrTheCategoryTitle)
{
    struct Case
    {
        const char *query;
        QStringList sections;
        bool showsDefault;
    };
    // A match on the category title brings in its whole section: "e" occurs in Developer, General,
    // Editors, Databases and Terminals, but not in Tools or Git, which keep only their matching
    // icons, 16 and 1. "folder.badge" and "icon" find nothing, as neither a dot nor the prefix is
    // part of the readable names. Blank text counts as no search.
    const Case cases[] = {
        { "  GIT  ", { "Git:7" }, false },
        { "e", { "Developer:29", "General:48", "Tools:16", "Git:1", "Editors:6", "Databases:8", "Terminals:6" }, true },
        { "dot", {}, true },
        { "badge gear", { "General:1" }, false },
        { "folder.badge", {}, false },
        { "icon", {}, false },
        { "git branch", { "Git:1" }, false },
        { "   ", { "Developer:29", "General:48", "Tools:23", "Git:7", "Editors:6", "Databases:8", "Terminals:6" },
            true },
    };
    for (const Case &c : cases) {
        const QString query = GroupIconPicker::normalizedQuery(QString::fromLatin1(c.query));
        EXPECT_EQ(sectionNames(GroupIconPicker::filteredCategories(query)), c.sections) << c.query;
        EXPECT_EQ(GroupIconPicker::showsDefaultOption(query, true), c.showsDefault) << c.query;
        // A picker that offers no default must not show one, whatever the query.
        EXPECT_FALSE(GroupIconPicker::showsDefaultOption(query, false)) << c.query;
    }
    // Index 3 is the Git section, where merge is the only name with an "e".
    EXPECT_EQ(search(QStringLiteral("e")).at(3).second.first().name, QStringLiteral("icon-git-merge"));
    EXPECT_EQ(search(QStringLiteral("git branch")).first().second.first().name, QStringLiteral("icon-git-branch"));
}

using IconPickerTest = test::UiTest;

TEST_F(IconPickerTest, ThePickerShowsDefaultSectionsOrTheEmptyState)
{
    GroupIconPicker picker(QStringLiteral("folder"), true);
    EXPECT_EQ(picker.sectionTitles().first(), QStringLiteral("Default"));
    // The seven categories and the Default section; likewise the cells are the 127 icons and the
    // default.
    EXPECT_EQ(picker.sectionTitles().size(), 8);
    EXPECT_EQ(picker.cells().size(), 128);
    picker.searchField()->setText(QStringLiteral("dot"));
    EXPECT_EQ(picker.sectionTitles(), QStringList { QStringLiteral("Default") });
    EXPECT_FALSE(picker.showsEmptyState());
    // The same query as above, but without a default there is nothing left to list, so the empty
    // state takes over.
    GroupIconPicker withoutDot(QStringLiteral("folder"), false);
    withoutDot.searchField()->setText(QStringLiteral("dot"));
    EXPECT_TRUE(withoutDot.showsEmptyState());
    EXPECT_TRUE(withoutDot.sectionTitles().isEmpty());
}

TEST_F(IconPickerTest, ACellClickWritesItsNameAndMovesTheRing)
{
    QWidget window;
    auto *button = new IconPickerButton(QStringLiteral("folder"), { 0.2, 0.78, 0.35 }, true, &window);
    window.resize(600, 600);
    button->move(20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->glyphColor(), QColor::fromRgbF(0.2f, 0.78f, 0.35f));
    button->click();
    ASSERT_TRUE(button->isShowingPicker());
    ASSERT_TRUE(button->picker());
    EXPECT_TRUE(button->colorButton());
    // Fetched once and used for the whole test, which works because no search is typed that could
    // change the cells.
    const auto cells = button->picker()->cells();
    const auto find = [&](const QString &name) {
        return *std::find_if(cells.begin(), cells.end(), [&](IconPickerCell *c) { return c->item().name == name; });
    };
    // The ring starts on the icon the button was created with.
    EXPECT_TRUE(find(QStringLiteral("folder"))->isSelected());
    find(QStringLiteral("globe"))->click();
    EXPECT_EQ(button->selectedIcon(), QStringLiteral("globe"));
    EXPECT_TRUE(find(QStringLiteral("globe"))->isSelected());
    EXPECT_FALSE(find(QStringLiteral("folder"))->isSelected());
    EXPECT_TRUE(button->isShowingPicker()); // choosing leaves it open
    // The default is chosen by its name like any other icon.
    find(QStringLiteral("status-dot"))->click();
    EXPECT_EQ(button->selectedIcon(), QStringLiteral("status-dot"));
}

TEST_F(IconPickerTest, WithoutColourTheGlyphIsSecondaryAndThereIsNoDefault)
{
    QWidget window;
    // Made without a colour, which removes three things at once: the tinted glyph, the colour
    // button and the Default section.
    auto *button = new IconPickerButton(QStringLiteral("hammer"), &window);
    window.resize(600, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->glyphColor(), ComponentStyle::secondary());
    button->click();
    EXPECT_FALSE(button->colorButton());
    EXPECT_NE(button->picker()->sectionTitles().first(), QStringLiteral("Default"));
}

} // namespace
