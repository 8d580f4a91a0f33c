/*
 * Checks envFileReplacingValues, which sets given keys in the text of a .env file whatever they
 * held before. Assignments of a key are replaced where they stand, a key without one is added at
 * the end, and other lines keep their bytes. A quoted value may run over several lines and is
 * handled as one piece, so the tests cover where such a value starts and stops. Names, values or
 * texts that can't be handled give an error instead of a text.
 */
#include "services/environments/EnvFile.h"

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Turns a refusal into readable text, so that an unexpected error shows its message in the failed
// comparison.
QString replaced(const QList<QPair<QString, QString>> &values, const QString &text)
{
    const auto result = envFileReplacingValues(values, text);
    return result ? *result : QStringLiteral("<refused: %1>").arg(result.error().message());
}

} // namespace

TEST(EnvFileValues, ReplacesEveryAssignmentOfEachKey)
{
    // Both DB_HOST lines get the value, whichever of them a reader takes; "export " stays.
    EXPECT_EQ(replaced({ { "DB_HOST", "127.0.0.1" } },
                  "# Database\n  export DB_HOST=old\nDB_NAME=wp\nDB_HOST=second\n\nWP_ENV=development\n"),
        "# Database\nexport DB_HOST=\"127.0.0.1\"\nDB_NAME=wp\nDB_HOST=\"127.0.0.1\"\n\nWP_ENV=development\n");
    // A key is matched only with its "=": DB_NAME_EXTRA is another key, and tabs around the line go too.
    EXPECT_EQ(replaced({ { "DB_NAME", "shop" } }, "DB_NAME_EXTRA=1\n\tDB_NAME=wp \nX=1"),
        "DB_NAME_EXTRA=1\nDB_NAME=\"shop\"\nX=1");
    // Pairs apply in order; a key given twice ends with its last value.
    EXPECT_EQ(replaced({ { "A", "1" }, { "A", "2" } }, "A=0\n"), "A=\"2\"\n");
}

TEST(EnvFileValues, AddsMissingKeysAtTheEnd)
{
    // A text without a final newline gets one before the new line, so "A=1" and the addition don't
    // run together; an empty text gets no blank line in front. Added lines end in a bare line feed
    // even in a CRLF file.
    const struct
    {
        // Keys that are missing from the text are added in the order of this list.
        QList<QPair<QString, QString>> values;
        QString text;
        QString expected;
    } cases[] = {
        { { { "WP_HOME", "https://shop.test" } }, "A=1\n", "A=1\nWP_HOME=\"https://shop.test\"\n" },
        { { { "WP_HOME", "x" } }, "A=1", "A=1\nWP_HOME=\"x\"\n" },
        { { { "K", "v" } }, "", "K=\"v\"\n" },
        { { { "K", "v" }, { "L", "w" } }, "A=1\n\n", "A=1\n\nK=\"v\"\nL=\"w\"\n" },
        { { { "K", "v" } }, "A=1\r\n", "A=1\r\nK=\"v\"\n" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(replaced(c.values, c.text), c.expected) << c.text.toStdString();
}

TEST(EnvFileValues, PointsABedrockSiteAtALocalDatabase)
{
    // The DB_HOST line is commented out, so it doesn't count as an assignment: it stays, and a
    // real DB_HOST line is added below it.
    const QString text = "WP_ENV='production'\nWP_HOME='https://shop.example'\nWP_SITEURL=\"${WP_HOME}/wp\"\n"
                         "DB_NAME='shop'\nDB_USER='shop'\nDB_PASSWORD='s3cret'\n# DB_HOST='localhost'\n";
    // An empty value is still a value: DB_PASSWORD becomes "" rather than losing its line, and the
    // absent DATABASE_URL is added as "". WP_HOME is not in the list and so keeps its single
    // quotes. WP_SITEURL is set to what it already held and comes out the same.
    EXPECT_EQ(replaced({ { "DB_NAME", "shop_local" }, { "DB_USER", "root" }, { "DB_PASSWORD", "" },
                           { "DB_HOST", "127.0.0.1" }, { "DATABASE_URL", "" }, { "WP_SITEURL", "${WP_HOME}/wp" } },
                  text),
        "WP_ENV='production'\nWP_HOME='https://shop.example'\nWP_SITEURL=\"${WP_HOME}/wp\"\n"
        "DB_NAME=\"shop_local\"\nDB_USER=\"root\"\nDB_PASSWORD=\"\"\n# DB_HOST='localhost'\n"
        "DB_HOST=\"127.0.0.1\"\nDATABASE_URL=\"\"\n");
}

TEST(EnvFileValues, ReplacesAMultiLineValueWhole)
{
    // In the CERT rows the value opened on the first line runs to the next unescaped quote, so the
    // "KEY=" inside belongs to CERT. In the third row the quote after "KEY=" closes CERT, no KEY
    // assignment is left and one is added. A backslash escapes the character after it: \"
    // continues the value, while in \\" the backslashes pair up and the quote ends it.
    const struct
    {
        const char *what;
        QString text;
        QString expected;
    } cases[] = {
        { "all old lines go", "KEY=\"-----BEGIN\nabc\n-----END\"\nNEXT=1\n", "KEY=\"new\"\nNEXT=1\n" },
        { "an assignment inside another value is part of it", "CERT=\"a\nKEY=inside\n\"\nKEY=outside\n",
            "CERT=\"a\nKEY=inside\n\"\nKEY=\"new\"\n" },
        { "a value inside another value is no key", "CERT=\"a\nKEY=\"inside\n\"\n",
            "CERT=\"a\nKEY=\"inside\n\"\nKEY=\"new\"\n" },
        { "a commented-out multi-line value stays", "# KEY=\"old\nstill the comment\"\nA=1\n",
            "# KEY=\"old\nstill the comment\"\nA=1\nKEY=\"new\"\n" },
        { "escaped quotes do not end it", "KEY=\"say \\\"hi\\\"\nbye\"\n", "KEY=\"new\"\n" },
        { "a doubled backslash before the quote does", "KEY=\"a\\\\\"\nNEXT=1\n", "KEY=\"new\"\nNEXT=1\n" },
        { "a lone carriage return ends a line, as in PHP", "A=1\rKEY=2\n", "A=1\rKEY=\"new\"\n" },
        { "CRLF lines of the value go too", "KEY=\"a\r\nb\"\r\nNEXT=1\r\n", "KEY=\"new\"\nNEXT=1\r\n" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(replaced({ { "KEY", "new" } }, c.text), c.expected) << c.what;
}

TEST(EnvFileValues, RefusesWhatPhpCouldNotRead)
{
    // Half of a surrogate pair on its own is no character and has no UTF-8 form.
    const QString brokenCharacter = QStringLiteral("a") + QChar(0xd800);
    const struct
    {
        QString key;
        QString value;
        QString text;
        // A part of the message, matched with contains(), so the rest of the wording may change.
        QString refusal;
    } cases[] = {
        { "MY KEY", "1", "A=1\n", "\"MY KEY\" can't be written to .env" },
        { "A\nAPP_KEY", "1", "A=1\n", "can't be written to .env" },
        { "", "1", "A=1\n", "\"\" can't be written to .env" },
        { "KÉY", "1", "A=1\n", "\"KÉY\" can't be written to .env" },
        { "A=B", "1", "A=1\n", "\"A=B\" can't be written to .env" },
        { "#A", "1", "A=1\n", "\"#A\" can't be written to .env" },
        { "A", brokenCharacter, "A=1\n", "The value of A holds a broken character" },
        { "B", "1", "A=1\nOPEN=\"never closed\nC=3\n", "Line 2 of .env opens a quote that no later line closes" },
    };
    for (const auto &c : cases) {
        const auto result = envFileReplacingValues({ { c.key, c.value } }, c.text);
        // The streamed text is evaluated only when the assertion fails, which is when the result
        // holds a value, so reading it there is valid. Stopping here also protects the error()
        // call below.
        ASSERT_FALSE(result.has_value()) << c.key.toStdString() << " gave " << result->toStdString();
        EXPECT_TRUE(result.error().message().contains(c.refusal)) << result.error().message().toStdString();
    }
    // Names PHP does read.
    EXPECT_EQ(replaced({ { "app.name_2", "x" } }, ""), "app.name_2=\"x\"\n");
}
