/*
 * Checks the rewriting of values in the text of an env file: known keys are replaced in place,
 * missing ones are added at the end, and other lines stay as they were. Values are written in
 * quotes, and the kind of quotes depends on their content.
 */
#include "models/EnvFileValues.h"

#include <gtest/gtest.h>

using namespace tessary;

namespace {

QString replaced(const QList<QPair<QString, QString>> &values, const char *text)
{
    return envFileReplacingValues(values, QString::fromUtf8(text));
}

} // namespace

TEST(EnvFileValues, ReplacesTheFirstAssignmentOfEachKey)
{
    // The whole line is rewritten, so the indentation and "export" go, while the second DB_HOST is
    // left alone.
    const char *text = "# Database\n  export DB_HOST=old\nDB_NAME=wp\nDB_HOST=second\n\nWP_ENV=development\n";
    EXPECT_EQ(replaced({{QStringLiteral("DB_HOST"), QStringLiteral("127.0.0.1")}}, text),
        QStringLiteral("# Database\nDB_HOST='127.0.0.1'\nDB_NAME=wp\nDB_HOST=second\n\nWP_ENV=development\n"));
    // A key is matched only with its "=": DB_NAME_EXTRA is another key, and tabs around the line go too.
    EXPECT_EQ(replaced({{QStringLiteral("DB_NAME"), QStringLiteral("shop")}}, "DB_NAME_EXTRA=1\n\tDB_NAME=wp \nX=1"),
        QStringLiteral("DB_NAME_EXTRA=1\nDB_NAME='shop'\nX=1"));
    // Pairs apply in order; a key given twice ends with its last value.
    EXPECT_EQ(replaced({{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("A"), QStringLiteral("2")}}, "A=0\n"),
        QStringLiteral("A='2'\n"));
}

TEST(EnvFileValues, AddsMissingKeysBeforeTheFinalLineBreak)
{
    EXPECT_EQ(replaced({{QStringLiteral("WP_HOME"), QStringLiteral("https://shop.test")}}, "A=1\n"),
        QStringLiteral("A=1\nWP_HOME='https://shop.test'\n"));
    EXPECT_EQ(replaced({{QStringLiteral("WP_HOME"), QStringLiteral("x")}}, "A=1"), QStringLiteral("A=1\nWP_HOME='x'"));
    // A text without a final line break gets none, but an empty text does: the new line goes
    // before its single empty line.
    EXPECT_EQ(replaced({{QStringLiteral("K"), QStringLiteral("v")}}, ""), QStringLiteral("K='v'\n"));
    EXPECT_EQ(replaced({{QStringLiteral("K"), QStringLiteral("v")}, {QStringLiteral("L"), QStringLiteral("w")}}, "A=1\n\n"),
        QStringLiteral("A=1\n\nK='v'\nL='w'\n"));
}

TEST(EnvFileValues, QuotingRules)
{
    // Single quotes are the normal form. A "${", an apostrophe or a line break calls for double
    // quotes, in which backslashes and double quotes are escaped and a line break becomes a
    // backslash and "n". A value already in single quotes is not quoted twice.
    const struct {
        const char *value;
        const char *line;
    } cases[] = {
        {"plain", "K='plain'"},
        {"with space", "K='with space'"},
        {"", "K=''"},
        {"${WP_HOME}/wp", "K=\"${WP_HOME}/wp\""},
        {"${A}\\\"b\"", "K=\"${A}\\\\\\\"b\\\"\""},
        {"it's", "K=\"it's\""},
        {"'already quoted'", "K='already quoted'"},
        {"two\nlines", "K=\"two\\nlines\""},
        {"it's\ntwo", "K=\"it's\\ntwo\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(replaced({{QStringLiteral("K"), QString::fromUtf8(c.value)}}, "K=old"), QString::fromUtf8(c.line)) << c.value;
}
