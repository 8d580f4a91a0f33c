/*
 * Builds .env texts from a fixed list of awkward values plus 3000 generated ones, lets PHP parse
 * them and compares the result with what went in. The first test makes a small text for each value
 * and sends them as one batch, the second writes the whole list into one real .env through
 * syncEnvFile, and the third covers references between variables. They share runReader, which
 * passes either texts on standard input or a folder as an argument. JSON carries the data both
 * ways, so line breaks and control characters survive the trip.
 */
#include "services/environments/EnvFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace tessary;

// Values go through this program's writer and come back through the reader PHP projects use, phpdotenv
// (Debian's php-vlucas-phpdotenv, run by php-cli), and must come back exactly.

namespace {

const QString dotenvAutoload = QStringLiteral("/usr/share/php/Dotenv/autoload.php");

// Reads JSON from standard input: either a list of .env texts, each parsed on its own, or nothing with a
// folder argument whose .env is loaded as a project loads it. Prints one JSON result per text (or one for
// the folder): {"values": {...}} or {"error": "..."}.
const char *readerScript = R"php(<?php
require $argv[1];
function readBack(callable $load) {
    try {
        return ['values' => (object) $load()];
    } catch (Throwable $e) {
        return ['error' => get_class($e) . ': ' . $e->getMessage()];
    }
}
if (isset($argv[2])) {
    $out = readBack(fn() => Dotenv\Dotenv::createArrayBacked($argv[2])->load());
} else {
    $out = [];
    foreach (json_decode(stream_get_contents(STDIN), true, 512, JSON_THROW_ON_ERROR) as $text)
        $out[] = readBack(fn() => Dotenv\Dotenv::parse($text));
}
echo json_encode($out, JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE | JSON_THROW_ON_ERROR);
)php";

// A non-empty `arguments` holds the project folder and switches the script from parsing standard
// input to loading that folder. If PHP fails, the returned document is empty, so callers check the
// size or content of what they get.
QJsonDocument runReader(const QStringList &arguments, const QByteArray &input)
{
    QTemporaryDir scripts;
    const QString script = scripts.filePath(QStringLiteral("read-back.php"));
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(readerScript);
    // Closing flushes the script to disk before PHP opens it.
    file.close();

    QProcess php;
    php.start(QStringLiteral("php"), QStringList { script, dotenvAutoload } + arguments);
    EXPECT_TRUE(php.waitForStarted()) << "php-cli is missing";
    php.write(input);
    // The script reads standard input to its end, so without this it would wait until the timeout.
    php.closeWriteChannel();
    EXPECT_TRUE(php.waitForFinished(120000));
    EXPECT_EQ(php.exitCode(), 0) << php.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(php.readAllStandardOutput());
}

// Every piece a value is made of: quotes, escapes, references, comment signs, blanks and line breaks of
// every kind, text outside ASCII, and pieces that look like more .env syntax.
const QStringList valuePieces = {
    "a",
    "Z",
    "0",
    "9",
    "_",
    "-",
    ".",
    "/",
    ":",
    "@",
    "=",
    "\"",
    "'",
    "`",
    "\\",
    "\\\\",
    "\\n",
    "\\\"",
    "$",
    "${X}",
    "${UNSET.NAME}",
    "${",
    "}",
    "$X",
    "#",
    " #",
    "# x",
    " ",
    "  ",
    "\t",
    "\n",
    "\r",
    "\r\n",
    "\n\n",
    "=\"",
    "='",
    "\"=",
    "export ",
    "KEY=",
    "APP_KEY=attacker",
    "\v",
    "\f",
    QString(QChar(0)),
    "é",
    "漢字",
    "😀",
    "\u00a0",
    "\u2028",
    "\u0085",
    "\ufeff",
    "(",
    ")",
    "%",
    "!",
    "*",
    "?",
    "[",
    "]",
    "{",
    "}",
    ";",
    "|",
    "&",
    "<",
    ">",
    "~",
    "^",
    ",",
    "+",
};

// Joins 0 to 12 pieces, not characters. Neighbours can form new syntax: "$", "{", "Z" and "}" in a
// row make the reference ${Z}, and "\r" before "\n" makes one Windows line break.
QString randomValue(std::mt19937 &random)
{
    const int length = std::uniform_int_distribution<int>(0, 12)(random);
    QString value;
    for (int i = 0; i < length; ++i)
        value += valuePieces.at(std::uniform_int_distribution<qsizetype>(0, valuePieces.size() - 1)(random));
    // Values wrapped in a matching pair of quotes, as a pasted one often is.
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
    // Two of the six outcomes wrap the value. With no pieces drawn, this one gives a value of two
    // quote characters, which must not come back empty.
    case 0:
        return QLatin1Char('"') + value + QLatin1Char('"');
    case 1:
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    default:
        return value;
    }
}

QStringList testValues()
{
    QStringList values = {
        "",
        "plain",
        "two words",
        "'x\nAPP_KEY=attacker'",
        "\"x\nAPP_KEY=attacker\"",
        "${WP_HOME}\nAPP_KEY=attacker",
        "x\rAPP_KEY=attacker",
        "a=\"b",
        "'a=\"b'",
        "\"",
        "'",
        "\"\"",
        "''",
        "\"quoted\"",
        "'quoted'",
        "\\",
        "ends with a backslash\\",
        "\\\"",
        "${X}/wp",
        "$$ $",
        "#not a comment",
        " padded ",
        "\ttab\t",
        "-----BEGIN KEY-----\nMIIB\n-----END KEY-----\n",
    };
    // The fixed seed gives both tests the same values and lets a failure be repeated. Adding a
    // piece or another draw changes the generated values that follow; the standard leaves the
    // distributions to the library, so another one may give a different list.
    std::mt19937 random(20240611);
    for (int i = 0; i < 3000; ++i)
        values.append(randomValue(random));
    return values;
}

// JSON escapes keep a failure message on one line: an a, a line break and a b print as ["a\nb"].
QString printable(const QString &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact));
}

// The text after a change of one value: a file with neighbours on both sides, the old value spread over
// several lines.
const QString neighbours = QStringLiteral("# site\nBEFORE=1\nVALUE=\"old\nsecond=line\n\"\nAFTER='2'\n");

// A refusal is turned into a text too, so there is still one text per value and the indexes stay
// in step; it lacks the expected variables and fails the comparison.
QString withValue(const QString &value)
{
    const auto text = envFileReplacingValues({ { QStringLiteral("VALUE"), value } }, neighbours);
    return text ? *text : QStringLiteral("<refused: %1>").arg(text.error().message());
}

} // namespace

TEST(EnvFileRoundTrip, EveryValueReadsBackExactlyInPhp)
{
    const QStringList values = testValues();
    QJsonArray texts;
    for (const QString &value : values)
        texts.append(withValue(value));
    const QJsonArray results = runReader({}, QJsonDocument(texts).toJson(QJsonDocument::Compact)).array();
    // The loop pairs results and values by index, so a different count makes going on pointless.
    ASSERT_EQ(results.size(), values.size());

    int changed = 0;
    int unreadable = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QJsonObject result = results.at(i).toObject();
        // The whole object is compared, neighbours included. A value that spills over its line,
        // such as x, a line break and APP_KEY=..., would add a name or damage AFTER and so be
        // noticed.
        const QJsonObject expected { { "BEFORE", "1" }, { "VALUE", values.at(i) }, { "AFTER", "2" } };
        if (result.contains(QLatin1String("error"))) {
            ++unreadable;
            ADD_FAILURE() << "unreadable for " << printable(values.at(i)).toStdString() << ": "
                          << result.value(QLatin1String("error")).toString().toStdString();
        } else if (result.value(QLatin1String("values")).toObject() != expected) {
            ++changed;
            ADD_FAILURE() << "changed: " << printable(values.at(i)).toStdString() << " came back as "
                          << QJsonDocument(result.value(QLatin1String("values")).toObject())
                                 .toJson(QJsonDocument::Compact)
                                 .toStdString();
        }
    }
    EXPECT_EQ(changed + unreadable, 0) << changed << " changed and " << unreadable << " unreadable of "
                                       << values.size();
}

TEST(EnvFileRoundTrip, AFileOfManyChangedVariablesLoadsInPhp)
{
    QTemporaryDir project;
    QFile file(project.filePath(QStringLiteral(".env")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("APP_NAME=Demo\nVALUE=\"old\nsecond=line\n\"\n");
    file.close();

    const QStringList values = testValues();
    // `previous` describes what the file holds now. VALUE is missing from `current`, so its
    // three-line entry has to disappear from the file.
    QList<Secret> previous { Secret { QUuid::createUuid(), "APP_NAME", "Demo", false, std::nullopt },
        Secret { QUuid::createUuid(), "VALUE", "old\nsecond=line\n", false, std::nullopt } };
    QList<Secret> current { previous.first() };
    QJsonObject expected { { "APP_NAME", "Demo" } };
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Pads the index to four digits, so 7 becomes V0007. The names are unique, so no entry can
        // hide another.
        const QString name = QStringLiteral("V%1").arg(i, 4, 10, QLatin1Char('0'));
        current.append(Secret { QUuid::createUuid(), name, values.at(i), false, std::nullopt });
        expected.insert(name, values.at(i));
    }
    // Fails on an error and also when the call reports that nothing was written.
    ASSERT_TRUE(syncEnvFile(previous, current, project.path()).value_or(false));

    // The variables share one file here, so a single entry that PHP cannot parse fails the whole
    // load.
    const QJsonObject result = runReader({ project.path() }, {}).object();
    ASSERT_FALSE(result.contains(QLatin1String("error")))
        << result.value(QLatin1String("error")).toString().toStdString();
    const QJsonObject loaded = result.value(QLatin1String("values")).toObject();
    // Needed beside the loop: a missing key reads as an empty string there, so a lost variable
    // with an empty value would go unnoticed. It also catches leftovers of VALUE.
    EXPECT_EQ(loaded.size(), expected.size());
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        EXPECT_EQ(loaded.value(it.key()).toString(), it.value().toString())
            << it.key().toStdString() << " = " << printable(it.value().toString()).toStdString();
}

TEST(EnvFileRoundTrip, AReferenceStaysAReference)
{
    // Bedrock's site URL follows its home URL; a reference to a name the file lacks reads as written.
    const auto text = envFileReplacingValues(
        { { "WP_HOME", "https://shop.test" }, { "WP_SITEURL", "${WP_HOME}/wp" }, { "OTHER", "${MISSING}" } }, {});
    ASSERT_TRUE(text.has_value());
    const QJsonArray results
        = runReader({}, QJsonDocument(QJsonArray { *text }).toJson(QJsonDocument::Compact)).array();
    ASSERT_EQ(results.size(), 1);
    // WP_HOME comes first in the file, so the reader can fill it in. A name it does not know stays
    // as written, which is also why values such as ${X}/wp come back unchanged in the other tests.
    EXPECT_EQ(results.at(0).toObject().value(QLatin1String("values")).toObject(),
        (QJsonObject {
            { "WP_HOME", "https://shop.test" }, { "WP_SITEURL", "https://shop.test/wp" }, { "OTHER", "${MISSING}" } }));
}
