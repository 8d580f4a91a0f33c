#include "core/AppInfo.h"
#include "core/ListParsing.h"
#include "core/StripAnsi.h"
#include "core/TimeFormatting.h"
#include "core/Utf8ChunkDecoder.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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
        list({ "redis", "mailpit", "meilisearch" }));
    EXPECT_EQ(parseCommaList(QString()), QStringList());
    EXPECT_EQ(parseCommaList(QStringLiteral(",,,")), QStringList());
    EXPECT_EQ(parseCommaList(QStringLiteral("a,\nb")), list({ "a", "\nb" }));
}

TEST(ListParsing, WordPressInstallListKeepsZipPathsWithCommasWhole)
{
    const struct
    {
        const char *input;
        QStringList expected;
    } cases[] = {
        { "woocommerce, ~/Downloads/theme, v2 final.zip, akismet",
            list({ "woocommerce", "~/Downloads/theme, v2 final.zip", "akismet" }) },
        // A location is never joined to the one before it.
        { "/tmp/folder, /tmp/plugin.zip", list({ "/tmp/folder", "/tmp/plugin.zip" }) },
        // Nothing ends in ".zip": nothing is joined.
        { "./local-plugin, jetpack, akismet", list({ "./local-plugin", "jetpack", "akismet" }) },
        { "https://example.com/get/a,b.ZIP?ver=2#x, yoast",
            list({ "https://example.com/get/a,b.ZIP?ver=2#x", "yoast" }) },
        { "HTTPS://Example.com/Plugin.Zip, , yoast, yoast", list({ "HTTPS://Example.com/Plugin.Zip", "yoast" }) },
        { "", QStringList() },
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
    for (const char *unchanged : { "9.30", "9:3a", "1:2:3", "", "nine:30" })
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
        { "\x1b[32m"
          "ok"
          "\x1b[0m\r\n",
            "ok\n" },
        { "10%\r50%\r100%", "10%50%100%" },
        { "\x1b]0;my title\x07"
          "after",
            "after" },
        { "\x1b]8;;https://x\x1b\\"
          "link"
          "\x1b]8;;\x1b\\",
            "link" },
        { "left\x1bright", "leftright" },
        { "\x1b[2K\x1b[1G"
          "line",
            "line" },
        { "\x1b"
          "Msaved\x1b"
          "=",
            "saved=" },
        { "", "" },
        { "plain text", "plain text" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(stripANSI(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

// The escape removal as written down: four patterns, each over the whole text, in this order, then the
// carriage returns. The scanner must give exactly this.
QString stripWithPatterns(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QString esc(QChar(0x1B));
    const QString bel(QChar(0x07));
    static const QRegularExpression patterns[] = {
        QRegularExpression(esc + QStringLiteral(R"re(\[[0-9;:?]*[ -/]*[@-~])re")),
        QRegularExpression(esc + QStringLiteral(R"re(\][^)re") + bel + esc + QStringLiteral("]*(?:") + bel
            + QStringLiteral("|") + esc + QStringLiteral(R"re(\\))re")),
        QRegularExpression(esc + QStringLiteral(R"re([@-Z\\-_])re")),
        QRegularExpression(esc),
    };
    QString result = text;
    for (const QRegularExpression &pattern : patterns) {
        EXPECT_TRUE(pattern.isValid()) << pattern.pattern().toStdString();
        result.remove(pattern);
    }
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.remove(QLatin1Char('\r'));
    return result;
}

// Inputs where removing one kind of sequence joins text into another kind, or where a sequence is
// cut short.
TEST(StripAnsi, MatchesThePatternsAppliedOneAfterAnother)
{
    const struct
    {
        const char16_t *input;
        const char16_t *expected;
    } cases[] = {
        // A colour inside a window title goes first, so the title is then closed by the bell.
        { u"\x1b]title\x1b[3mmore\x07tail", u"tail" },
        // Removing a colour right after an escape puts the escape before "]".
        { u"\x1b\x1b[m]t\x07"
          u"A",
            u"A" },
        // The joined "ESC [1m" is not looked at again by the first pattern; the escape alone goes.
        { u"\x1b[1\x1b[mm", u"[1m" },
        // A complete title after an escape is gone before the escape's second character is looked at.
        { u"\x1b\x1b]t\x07"
          u"A"
          u"b",
            u"b" },
        { u"\x1b\x1b]t\x07\x1b]u\x07"
          u"Zc",
            u"c" },
        // The title's closing escape is followed by a colour, then the backslash.
        { u"\x1b]t\x1b\x1b[m\\"
          u"after",
            u"after" },
        // Two escapes before the backslash: the title is not closed.
        { u"\x1b]t\x1b\x1b\\"
          u"x",
            u"tx" },
        // Unclosed titles keep their text; the escape where the search stopped starts afresh.
        { u"\x1b]unclosed", u"unclosed" },
        { u"\x1b]a\x1b]b\x07"
          u"c",
            u"ac" },
        // A colour before the closing backslash goes first, so the title is closed.
        { u"\x1b]a\x1b[b\x1b\\"
          u"c",
            u"c" },
        { u"\x1b]x\x1b[1\\"
          u"y",
            u"xy" },
        // Sequences cut short.
        { u"\x1b[", u"[" },
        { u"\x1b[31", u"[31" },
        { u"\x1b[\r", u"[" },
        { u"\x1b", u"" },
        { u"\x1b\r\n", u"\n" },
        { u"\x1b\x1b[31m"
          u"Ab",
            u"b" },
        { u"\x1b[?25l\x1b[?25h", u"" },
        { u"\x1b[1;2:3 !m", u"" },
        { u"\x1b^x\x1b_y\x1b@z\x1b\\w\x1b[", u"xyzw[" },
        { u"\x1b`q", u"`q" },
        { u"\x1b[m\x1b]0;t\x1b\\\x1b[0m", u"" },
        // Carriage returns, also inside sequences and titles.
        { u"a\r\r\nb\r", u"a\nb" },
        { u"\x1b[3\r1m", u"[31m" },
        { u"\x1b]ti\rtle\x07", u"" },
        { u"\x07 bell kept", u"\x07 bell kept" },
        // Characters outside the basic plane inside a title and after an escape.
        { u"\x1b]\U0001F600\x07"
          u"ok",
            u"ok" },
        { u"\x1b\U0001F600", u"\U0001F600" },
    };
    for (const auto &c : cases) {
        const QString input = QString::fromUtf16(c.input);
        EXPECT_EQ(stripANSI(input), QString::fromUtf16(c.expected)) << testing::PrintToString(input);
        EXPECT_EQ(stripANSI(input), stripWithPatterns(input)) << testing::PrintToString(input);
    }
}

TEST(StripAnsi, MatchesThePatternsOnRandomText)
{
    // Escapes and the characters that open and close sequences come up more often than the rest.
    const QString alphabet = QString::fromUtf16(u"\x1b\x1b\x1b\x1b\x07\x07[[]]\\\r\n;?: /@AZ_^~mx");
    std::mt19937 random(20240531);
    std::uniform_int_distribution<int> length(0, 48);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size()); // one past the end: a digit
    std::uniform_int_distribution<int> digit(0, 9);
    int failures = 0;
    for (int round = 0; round < 20000 && failures < 10; ++round) {
        QString text;
        for (int n = length(random); n > 0; --n) {
            const qsizetype at = pick(random);
            text.append(at == alphabet.size() ? QChar(u'0' + digit(random)) : alphabet.at(at));
        }
        const QString expected = stripWithPatterns(text);
        const QString actual = stripANSI(text);
        EXPECT_EQ(actual, expected) << testing::PrintToString(text);
        failures += actual != expected;
    }
}

// The patterns match nothing at all in text that is not valid UTF-16 (a lone surrogate): the scanner
// still removes the sequences there.
TEST(StripAnsi, StripsTextHoldingALoneSurrogate)
{
    const QString esc(QChar(0x1B));
    const QString lone(QChar(0xD800));
    EXPECT_EQ(
        stripANSI(lone + esc + QStringLiteral("[31mred") + esc + QStringLiteral("[0m")), lone + QStringLiteral("red"));
    EXPECT_EQ(stripANSI(esc + QStringLiteral("]") + lone + QChar(0x07) + QStringLiteral("a")), QStringLiteral("a"));
}

// Output as a child writes it, cut into reads anywhere: decoded piece by piece, then stripped piece by
// piece, it must read exactly as the whole text stripped at once, with no "[32" or "m" left behind.
QString stripInPieces(const QByteArray &bytes, const QList<qsizetype> &cuts)
{
    Utf8ChunkDecoder decoder;
    AnsiStripper stripper;
    QString result;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        result += stripper.strip(decoder.decode(QByteArrayView(bytes).sliced(from, cut - from)));
        from = cut;
    }
    result += stripper.strip(decoder.decode(QByteArrayView(bytes).sliced(from)));
    result += stripper.strip(decoder.finish());
    result += stripper.finish();
    return result;
}

TEST(StripAnsi, AStreamCutAtAnyByteStripsAsTheWholeText)
{
    const char16_t *samples[] = {
        u"\x1b[32mgreen\x1b[0m plain \x1b[1;2:3 !m é€😀\r\n"
        u"\x1b]0;window title\x07"
        u"after \x1b]8;;https://example.test/x\x1b\\link\x1b]8;;\x1b\\ "
        u"\x1bMsaved\x1b=\x1b[?25l\x1b[2K\x1b[1Gline\x1b",
        // Sequences that only make sense with what follows: joined by a removal, unclosed, cut short.
        u"\x1b\x1b[m]t\x07"
        u"A \x1b[1\x1b[mm \x1b]t\x1b\x1b[m\\after \x1b]unclosed\x1b]b\x07"
        u"c \x1b[3\r1m \x1b\x1b]t\x07"
        u"Ab",
        u"progress 10%\r50%\r\x1b[K100%\r\n\x1b]2;\U0001F600\x07\x1b[",
    };
    for (const char16_t *sample : samples) {
        const QString text = QString::fromUtf16(sample);
        const QByteArray bytes = text.toUtf8();
        const QString whole = stripANSI(text);
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            const QString pieces = stripInPieces(bytes, { cut });
            EXPECT_EQ(pieces, whole) << "cut at byte " << cut << " of " << testing::PrintToString(text);
            if (pieces != whole)
                break;
        }
        // Every read a single byte.
        QList<qsizetype> everyByte;
        for (qsizetype cut = 1; cut < bytes.size(); ++cut)
            everyByte.append(cut);
        EXPECT_EQ(stripInPieces(bytes, everyByte), whole) << testing::PrintToString(text);
    }
}

TEST(StripAnsi, AStreamOfRandomTextInRandomPiecesStripsAsTheWholeText)
{
    const QString alphabet = QString::fromUtf16(u"\x1b\x1b\x1b\x1b\x07\x07[[]]\\\r\n;?: /@AZ_^~mxé");
    std::mt19937 random(20240602);
    std::uniform_int_distribution<int> length(0, 64);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    int failures = 0;
    for (int round = 0; round < 5000 && failures < 10; ++round) {
        QString text;
        for (int n = length(random); n > 0; --n)
            text.append(alphabet.at(pick(random)));
        const QByteArray bytes = text.toUtf8();
        QList<qsizetype> cuts;
        std::uniform_int_distribution<qsizetype> position(0, bytes.size());
        for (int n = std::uniform_int_distribution<int>(0, 4)(random); n > 0; --n)
            cuts.append(position(random));
        std::sort(cuts.begin(), cuts.end());
        const QString expected = stripANSI(text);
        const QString actual = stripInPieces(bytes, cuts);
        EXPECT_EQ(actual, expected) << testing::PrintToString(text);
        failures += actual != expected;
    }
}

// An operating-system command that never closes is not held back for ever: its text is let go, as
// the end of the text would let it go (the escape and "]" removed, the body kept).
TEST(StripAnsi, AStreamDoesNotHoldAnUnclosedCommandForEver)
{
    AnsiStripper stripper;
    EXPECT_EQ(stripper.strip(QStringLiteral("before \x1b]0;")), QStringLiteral("before "));
    QString released;
    for (int i = 0; i < 100; ++i)
        released += stripper.strip(QString(1000, QLatin1Char('t')));
    EXPECT_GE(released.size(), 90000);
    released += stripper.finish();
    EXPECT_TRUE(released == QStringLiteral("0;") + QString(100000, QLatin1Char('t'))) << released.size();
}

TEST(AppInfo, RunContextAndVersions)
{
    // Every test program runs with TESSARY_TESTING=1.
    EXPECT_TRUE(isRunningTests());
    EXPECT_FALSE(isRunningForPreviews());
    EXPECT_TRUE(isRunningTestsOrPreviews());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+$)")).match(appVersionString()).hasMatch())
        << appVersionString().toStdString();
    EXPECT_FALSE(appBuildString().isEmpty());
}
