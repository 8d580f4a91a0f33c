/*
 * Checks three small text helpers: quoting for a shell, UUID text in both letter cases, and the
 * mapping between enum cases and fixed strings. Quoting is judged by a real /bin/sh, so that test
 * needs a Unix-like host; the other two compare values in memory.
 */
#include "core/RawValue.h"
#include "core/ShellQuote.h"
#include "core/UuidText.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

enum class Fruit { apple, greenPear };
// The parameter is unnamed because only its type matters: it picks the table that belongs to this
// enum. The order of the pairs is also the order expected from allCases below.
constexpr auto rawValueTable(Fruit)
{
    return std::to_array<RawValuePair<Fruit>>({ { Fruit::apple, "Apple" }, { Fruit::greenPear, "Green Pear" } });
}

} // namespace

TEST(ShellQuote, EveryValueReachesTheShellAsOneUnchangedWord)
{
    const QStringList values = { QStringLiteral("plain"), QStringLiteral("it's"), QStringLiteral("$(touch /tmp/x)"),
        QStringLiteral("`id`"), QStringLiteral("a \"b\" c"), QStringLiteral(""), QStringLiteral("\\n'';") };
    for (const QString &value : values) {
        QProcess shell;
        // printf %s adds no line break, so the output can be compared whole. Were a value split
        // into words, the format would be reused for each one and the blanks between them would
        // vanish.
        shell.start(
            QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("printf %s ") + shellQuote(value) });
        ASSERT_TRUE(shell.waitForFinished(5000));
        EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), value);
    }
    EXPECT_EQ(shellJoin({ QStringLiteral("a b"), QStringLiteral("c") }), QStringLiteral("'a b' 'c'"));
}

TEST(UuidText, UpperCaseWithoutBracesAndParsesBack)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{6f1d2a3b-0c4d-4e5f-8a9b-0c1d2e3f4a5b}"));
    EXPECT_EQ(uuidText(id), QStringLiteral("6F1D2A3B-0C4D-4E5F-8A9B-0C1D2E3F4A5B"));
    EXPECT_EQ(uuidTextLower(id), QStringLiteral("6f1d2a3b-0c4d-4e5f-8a9b-0c1d2e3f4a5b"));
    EXPECT_EQ(uuidFromText(uuidText(id)), id);
    EXPECT_EQ(uuidFromText(QStringLiteral("not-a-uuid")), std::nullopt);
}

TEST(RawValue, ExactCaseSensitiveMatch)
{
    EXPECT_EQ(rawValue(Fruit::greenPear), QStringLiteral("Green Pear"));
    EXPECT_EQ(fromRawValue<Fruit>(QStringLiteral("Apple")), Fruit::apple);
    EXPECT_EQ(fromRawValue<Fruit>(QStringLiteral("apple")), std::nullopt);
    EXPECT_EQ(fromRawValue<Fruit>(QStringLiteral("Green Pear ")), std::nullopt);
    EXPECT_EQ(allCases<Fruit>(), (QList<Fruit> { Fruit::apple, Fruit::greenPear }));
}
