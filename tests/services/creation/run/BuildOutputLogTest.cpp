#include "services/creation/run/BuildOutputLog.h"
#include "services/creation/run/GraphemeClusters.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

const QString family = QStringLiteral("👨‍👩‍👧"); // one character of five code points, eight code units
const QString flag = QStringLiteral("🇳🇱"); // two regional indicators
const QString accented = QStringLiteral("e\u0301"); // e and a combining acute accent

TEST(GraphemeClustersTest, CountsUserPerceivedCharacters)
{
    const struct
    {
        QString text;
        qsizetype characters;
    } cases[] = {
        { QString(), 0 },
        { QStringLiteral("abc\n"), 4 },
        { QStringLiteral("a\r\nb"), 3 },
        { family, 1 },
        { flag + flag, 2 },
        { accented + accented, 2 },
        { QStringLiteral("x") + family + QStringLiteral("\r\n"), 3 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(GraphemeClusters::count(c.text), c.characters) << qPrintable(c.text);
}

// Text that arrives in pieces is counted as if it had come at once, however the pieces are cut: a CR
// LF, an emoji sequence, a flag or an accent split between two appends still counts once.
TEST(GraphemeClustersTest, CountsAppendedPiecesAsTheWholeWouldCount)
{
    const QString whole = QStringLiteral("line one\r\n") + family + QStringLiteral(" ") + flag + flag
        + QStringLiteral(" caf") + accented + QStringLiteral("\nplain ascii\r\n") + flag + QStringLiteral("end");
    const qsizetype expected = GraphemeClusters::count(whole);
    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        const QString first = whole.first(cut);
        const QString second = whole.sliced(cut);
        if (!first.isEmpty() && first.back().isHighSurrogate())
            continue; // pieces from the executor never split a surrogate pair
        EXPECT_EQ(GraphemeClusters::count(first) + GraphemeClusters::countAppended(first, second), expected)
            << "cut at " << cut;
    }
}

TEST(GraphemeClustersTest, FindsCharacterBoundariesFromEitherEnd)
{
    const QString text = QStringLiteral("ab") + family + QStringLiteral("\r\n") + flag + QStringLiteral("z");
    // a, b, family, CR LF, flag, z
    EXPECT_EQ(GraphemeClusters::startOfLast(text, 1), text.size() - 1);
    EXPECT_EQ(GraphemeClusters::startOfLast(text, 2), text.size() - 1 - flag.size());
    EXPECT_EQ(GraphemeClusters::startOfLast(text, 3), 2 + family.size());
    EXPECT_EQ(GraphemeClusters::startOfLast(text, 4), 2);
    EXPECT_EQ(GraphemeClusters::startOfLast(text, 6), 0);
    EXPECT_EQ(GraphemeClusters::startOfLast(text, 60), 0);
    EXPECT_EQ(GraphemeClusters::endOfFirst(text, 3), 2 + family.size());
    EXPECT_EQ(GraphemeClusters::endOfFirst(text, 4), 2 + family.size() + 2);
    EXPECT_EQ(GraphemeClusters::endOfFirst(text, 60), text.size());
    EXPECT_EQ(GraphemeClusters::endOfFirst(QStringLiteral("a\r\nb"), 2), 3);
}

TEST(BuildOutputLogTest, CutsOnlyOnTheAppendThatCrossesTheLimit)
{
    const struct
    {
        qsizetype before;
        qsizetype appended;
        bool cut;
    } cases[] = {
        { 99990, 10, false }, // exactly 100,000 stays
        { 99990, 20, true }, // 100,010 is cut
        { 0, 100001, true },
        { 0, 250000, true },
    };
    for (const auto &c : cases) {
        BuildOutputLog log;
        QString text;
        log.append(text, QString(c.before, u'a'));
        const QString tail = QString(c.appended - 1, u'b') + u'z';
        EXPECT_EQ(log.append(text, tail), c.cut) << c.before << "+" << c.appended;
        if (c.cut) {
            EXPECT_EQ(log.characterCount(), 50027);
            EXPECT_EQ(text.size(), 50027);
            EXPECT_TRUE(text.startsWith(BuildOutputLog::truncationMarker));
            EXPECT_TRUE(text.endsWith(u'z'));
        } else {
            EXPECT_EQ(log.characterCount(), c.before + c.appended);
        }
    }
}

// The limit is in characters: 60,000 emoji sequences of eight code units each are not cut, and a cut
// keeps whole characters.
TEST(BuildOutputLogTest, CountsCharactersNotCodeUnits)
{
    BuildOutputLog log;
    QString text;
    QString piece;
    for (int i = 0; i < 1000; ++i)
        piece += family;
    for (int i = 0; i < 60; ++i)
        EXPECT_FALSE(log.append(text, piece));
    EXPECT_EQ(log.characterCount(), 60000);
    EXPECT_EQ(text.size(), 60000 * family.size());
    for (int i = 0; i < 40; ++i)
        EXPECT_FALSE(log.append(text, piece));
    EXPECT_TRUE(log.append(text, QStringLiteral("!")));
    EXPECT_EQ(log.characterCount(), 50027);
    EXPECT_EQ(GraphemeClusters::count(text), 50027);
    EXPECT_EQ(text.size(), 27 + 49999 * family.size() + 1);
}

// A long run of pieces stays bounded and its count stays right across every cut and piece boundary.
TEST(BuildOutputLogTest, StaysBoundedAndCountedOverManyPieces)
{
    BuildOutputLog log;
    QString text;
    const QString pieces[] = { QStringLiteral("compiling module 17\r"), QStringLiteral("\n"), flag.first(2),
        flag.sliced(2) + QStringLiteral(" done\n"), QStringLiteral("caf") + accented.first(1), accented.sliced(1) };
    for (int round = 0; round < 20000; ++round) {
        log.append(text, pieces[round % std::size(pieces)]);
        ASSERT_LE(log.characterCount(), BuildOutputLog::limit);
    }
    EXPECT_EQ(log.characterCount(), GraphemeClusters::count(text));
    EXPECT_TRUE(text.startsWith(BuildOutputLog::truncationMarker));
}

// Text replaced behind the log's back (a new build empties the transcript) is counted afresh.
TEST(BuildOutputLogTest, CountsAgainAfterTheTextWasReplaced)
{
    BuildOutputLog log;
    QString text;
    log.append(text, QString(90000, u'a'));
    text = QStringLiteral("new build\n");
    EXPECT_FALSE(log.append(text, QString(99990, u'b')));
    EXPECT_EQ(log.characterCount(), 100000);
    text = QString(99999, u'c');
    EXPECT_TRUE(log.append(text, QStringLiteral("de")));
    EXPECT_EQ(text.size(), 50027);
}

} // namespace
