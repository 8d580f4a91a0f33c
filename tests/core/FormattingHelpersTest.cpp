#include "core/AppInfo.h"
#include "core/ListParsing.h"
#include "core/StripAnsi.h"
#include "core/TimeFormatting.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

QStringList list(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

class EnglishLocale : public testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

TEST(ListParsing, CommaListTrimsDropsEmptiesAndRepeats)
{
    EXPECT_EQ(parseCommaList(QStringLiteral(" redis ,\tmailpit,,redis , meilisearch ")),
        list({"redis", "mailpit", "meilisearch"}));
    EXPECT_EQ(parseCommaList(QString()), QStringList());
    EXPECT_EQ(parseCommaList(QStringLiteral(",,,")), QStringList());
    EXPECT_EQ(parseCommaList(QStringLiteral("a,\nb")), list({"a", "\nb"}));
}

TEST(ListParsing, WordPressInstallListKeepsZipPathsWithCommasWhole)
{
    const struct
    {
        const char *input;
        QStringList expected;
    } cases[] = {
        {"woocommerce, ~/Downloads/theme, v2 final.zip, akismet",
            list({"woocommerce", "~/Downloads/theme, v2 final.zip", "akismet"})},
        // A location is never joined to the one before it.
        {"/tmp/folder, /tmp/plugin.zip", list({"/tmp/folder", "/tmp/plugin.zip"})},
        // Nothing ends in ".zip": nothing is joined.
        {"./local-plugin, jetpack, akismet", list({"./local-plugin", "jetpack", "akismet"})},
        {"https://example.com/get/a,b.ZIP?ver=2#x, yoast", list({"https://example.com/get/a,b.ZIP?ver=2#x", "yoast"})},
        {"HTTPS://Example.com/Plugin.Zip, , yoast, yoast", list({"HTTPS://Example.com/Plugin.Zip", "yoast"})},
        {"", QStringList()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseWordPressInstallList(QString::fromUtf8(c.input)), c.expected) << c.input;
}

TEST_F(EnglishLocale, RelativeTimes)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2024-03-31T12:00:00"), Qt::ISODate);
    auto ago = [&](qint64 seconds, bool suffix = true) { return relativeTimeAgo(now.addSecs(-seconds), suffix, now); };
    EXPECT_EQ(ago(59), QStringLiteral("now"));
    EXPECT_EQ(ago(-500), QStringLiteral("now"));
    EXPECT_EQ(ago(61), QStringLiteral("1m ago"));
    EXPECT_EQ(ago(61, false), QStringLiteral("1m"));
    EXPECT_EQ(ago(3 * 3600 + 5), QStringLiteral("3h ago"));
    EXPECT_EQ(ago(2 * 86400, false), QStringLiteral("2d"));
    EXPECT_EQ(ago(7 * 86400), QStringLiteral("1w ago"));
    EXPECT_EQ(ago(29 * 86400), QStringLiteral("4w ago"));
    EXPECT_EQ(ago(30 * 86400), QStringLiteral("Mar 1"));

    auto until = [&](qint64 seconds) { return relativeTimeUntil(now.addSecs(seconds), now); };
    EXPECT_EQ(until(90 * 60), QStringLiteral("in 1h"));
    EXPECT_EQ(until(-3600), QStringLiteral("now"));
    EXPECT_EQ(until(59), QStringLiteral("now"));
    EXPECT_EQ(until(125), QStringLiteral("in 2m"));
    EXPECT_EQ(until(3 * 86400 + 10), QStringLiteral("in 3d"));
}

TEST_F(EnglishLocale, TimesOfDayDurationsAndDayLabels)
{
    // The locale's own short form: "9:30 AM" in English (the blank may be a narrow one).
    EXPECT_TRUE(formatTimeOfDay(9, 30).startsWith(QStringLiteral("9:30"))) << formatTimeOfDay(9, 30).toStdString();
    EXPECT_TRUE(formatTimeOfDay(9, 30).endsWith(QStringLiteral("AM")));
    EXPECT_EQ(formatTimeOfDayText(QStringLiteral("9:30")), formatTimeOfDay(9, 30));
    EXPECT_EQ(formatTimeOfDay(25, 7), QStringLiteral("25:07"));
    for (const char *unchanged : {"9.30", "9:3a", "1:2:3", "", "nine:30"})
        EXPECT_EQ(formatTimeOfDayText(QString::fromUtf8(unchanged)), QString::fromUtf8(unchanged)) << unchanged;

    EXPECT_EQ(formatMinutesSeconds(59.9), QStringLiteral("0:59"));
    EXPECT_EQ(formatMinutesSeconds(125.7), QStringLiteral("2:05"));
    EXPECT_EQ(formatMinutesSeconds(3600), QStringLiteral("60:00"));

    const QDateTime now = QDateTime::fromString(QStringLiteral("2024-03-31T00:30:00"), Qt::ISODate);
    EXPECT_EQ(dayLabel(now.addSecs(-20 * 60), now), QStringLiteral("Today"));
    EXPECT_EQ(dayLabel(now.addSecs(-3600), now), QStringLiteral("Yesterday"));
    EXPECT_EQ(dayLabel(now.addDays(-2), now), QStringLiteral("Mar 29"));
}

TEST(StripAnsi, RemovesEscapeSequencesAndCarriageReturns)
{
    const struct
    {
        const char *input;
        const char *expected;
    } cases[] = {
        {"\x1b[32m" "ok" "\x1b[0m\r\n", "ok\n"},
        {"10%\r50%\r100%", "10%50%100%"},
        {"\x1b]0;my title\x07" "after", "after"},
        {"\x1b]8;;https://x\x1b\\" "link" "\x1b]8;;\x1b\\", "link"},
        {"left\x1bright", "leftright"},
        {"\x1b[2K\x1b[1G" "line", "line"},
        {"\x1b" "Msaved\x1b" "=", "saved="},
        {"", ""},
        {"plain text", "plain text"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stripANSI(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(AppInfo, RunContextVersionsAndDefaultFolders)
{
    // Every test program runs with TESSARY_TESTING=1.
    EXPECT_TRUE(isRunningTests());
    EXPECT_FALSE(isRunningForPreviews());
    EXPECT_TRUE(isRunningTestsOrPreviews());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+$)")).match(appVersionString()).hasMatch())
        << appVersionString().toStdString();
    EXPECT_FALSE(appBuildString().isEmpty());
    EXPECT_EQ(defaultHerdSitesPath(), QDir::homePath() + QStringLiteral("/Herd"));
    EXPECT_EQ(defaultLocalSitesPath(), QDir::homePath() + QStringLiteral("/Local Sites"));
}
