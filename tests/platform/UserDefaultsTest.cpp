#include "platform/UserDefaults.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

const char *const writerVariable = "TESSARY_DEFAULTS_WRITER";
const char *const fileVariable = "TESSARY_DEFAULTS_FILE";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines logged while it lives (the sink before it gets them too). Like the activity log, it reads
// a setting for every line.
struct LogCapture : LogSink
{
    LogSink *previous = Log::sink();
    const UserDefaults *reading = nullptr;
    QStringList lines;
    LogCapture() { Log::setSink(this); }
    ~LogCapture() override { Log::setSink(previous); }
    void write(const QString &category, const QString &message, ActivityType level) override
    {
        if (reading)
            (void)reading->contains(QStringLiteral("activityLogEnabled"));
        if (category == QLatin1String("Settings"))
            lines.append(message);
        if (previous)
            previous->write(category, message, level);
    }
    bool has(const QString &text) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(text); });
    }
};

struct DefaultsFixture : testing::Test
{
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }
};

} // namespace

TEST_F(DefaultsFixture, AbsentOtherTypeAndFalseStayDistinct)
{
    UserDefaults defaults(path());
    defaults.setBool(QStringLiteral("off"), false);
    defaults.setString(QStringLiteral("text"), QStringLiteral("no"));

    EXPECT_FALSE(defaults.contains(QStringLiteral("absent")));
    EXPECT_EQ(defaults.storedBool(QStringLiteral("absent")), std::nullopt);
    EXPECT_EQ(defaults.storedBool(QStringLiteral("off")), std::optional<bool>(false));
    EXPECT_EQ(defaults.storedBool(QStringLiteral("text")), std::nullopt);
    EXPECT_TRUE(defaults.contains(QStringLiteral("text")));
    EXPECT_EQ(defaults.string(QStringLiteral("off")), std::nullopt);
}

TEST_F(DefaultsFixture, BooleanReadingOfStoredValues)
{
    const std::vector<std::pair<QJsonValue, bool>> cases = {
        { QJsonValue(true), true },
        { QJsonValue(false), false },
        { QJsonValue(0), false },
        { QJsonValue(2.5), true },
        { QJsonValue(QStringLiteral("YES")), true },
        { QJsonValue(QStringLiteral("  true")), true },
        { QJsonValue(QStringLiteral("t")), true },
        { QJsonValue(QStringLiteral("007")), true },
        { QJsonValue(QStringLiteral("-1")), true },
        { QJsonValue(QStringLiteral("0")), false },
        { QJsonValue(QStringLiteral("no")), false },
        { QJsonValue(QStringLiteral("false")), false },
        { QJsonValue(QStringLiteral("")), false },
        { QJsonValue(QJsonArray { true }), false },
        { QJsonValue(QJsonValue::Null), false },
    };
    UserDefaults defaults(path());
    for (const auto &[value, expected] : cases) {
        defaults.setValue(QStringLiteral("k"), value);
        EXPECT_EQ(defaults.boolValue(QStringLiteral("k")), expected)
            << QJsonDocument(QJsonArray { value }).toJson().constData();
    }
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("never-written")));
}

TEST_F(DefaultsFixture, ValuesSurviveReopeningAndKeepTheirTypes)
{
    const QDateTime when = QDateTime::fromString(QStringLiteral("2026-12-21T10:11:12.345Z"), Qt::ISODateWithMs);
    {
        UserDefaults defaults(path());
        defaults.setData(QStringLiteral("bytes"), QByteArray("\x00\x01zz", 4));
        defaults.setDate(QStringLiteral("when"), when);
        defaults.setInteger(QStringLiteral("count"), 42);
        defaults.setStringList(QStringLiteral("list"), { QStringLiteral("a"), QStringLiteral("b") });
    }
    UserDefaults reopened(path());
    EXPECT_EQ(reopened.data(QStringLiteral("bytes")), QByteArray("\x00\x01zz", 4));
    EXPECT_EQ(reopened.date(QStringLiteral("when")), when);
    EXPECT_EQ(reopened.integerValue(QStringLiteral("count")), 42);
    EXPECT_EQ(reopened.stringList(QStringLiteral("list")), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(reopened.data(QStringLiteral("count")), std::nullopt);
}

TEST_F(DefaultsFixture, ChangedIsSignalledOnlyForRealChanges)
{
    UserDefaults defaults(path());
    QSignalSpy spy(&defaults, &UserDefaults::changed);
    defaults.setBool(QStringLiteral("a"), true);
    defaults.setBool(QStringLiteral("a"), true);
    defaults.setBool(QStringLiteral("a"), false);
    defaults.remove(QStringLiteral("a"));
    defaults.remove(QStringLiteral("a"));
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("a"));
}

// A damaged settings file gives up only what does not parse: every complete top-level key and value
// before the damage is read, the file is kept aside whole before the first write replaces it, and the
// log says so (through a sink that reads these very settings). Reading alone changes nothing.
TEST_F(DefaultsFixture, DamagedFileIsSalvagedAndKeptAside)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        QJsonObject salvaged;
    };
    const QJsonObject first { { "theme", "dark" }, { "count", 3 } };
    const std::vector<Case> cases {
        { "cut short inside a value", R"({"theme": "dark", "count": 3, "recent": ["a", "b)", first },
        { "cut short inside a key", R"({"theme": "dark", "count": 3, "rec)", first },
        { "cut short right after a number", R"({"theme": "dark", "count": 3, "width": 12)", first },
        { "cut short after a comma", "{\n  \"theme\": \"dark\",\n  \"count\": 3,\n", first },
        { "a bad tail after the object", R"({"theme": "dark", "count": 3} trailing bytes)", first },
        { "two objects", R"({"theme": "dark", "count": 3}{"other": 1})", first },
        { "a stray word in the middle", R"({"theme": "dark", "count": 3, "on": tru, "later": 1})", first },
        { "escapes and nesting",
            R"({"say \"hi\"": "a \" } b", "window": {"x": [1, {"y": "]"}]}, "n": null, "cut": {"a": )",
            QJsonObject { { "say \"hi\"", "a \" } b" },
                { "window", QJsonObject { { "x", QJsonArray { 1, QJsonObject { { "y", "]" } } } } } },
                { "n", QJsonValue::Null } } },
        { "not an object", R"(["theme", "dark"])", {} },
        { "not JSON", "{not json", {} },
        { "empty", "", {} },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("defaults.json"));
        writeFile(file, test.text);
        LogCapture log;

        UserDefaults defaults(file);
        log.reading = &defaults;
        QCoreApplication::processEvents(); // what was found while it was built is logged from the event loop
        for (auto it = test.salvaged.constBegin(); it != test.salvaged.constEnd(); ++it)
            EXPECT_EQ(defaults.object(it.key()), std::optional(it.value())) << qPrintable(it.key());
        EXPECT_EQ(defaults.keys(), test.salvaged.keys());
        EXPECT_TRUE(log.has(QStringLiteral("is damaged"))) << qPrintable(log.lines.join(u'\n'));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { "defaults.json" })
            << "reading alone changes nothing";

        defaults.setBool(QStringLiteral("added"), true);
        const QStringList aside = QDir(folder.path()).entryList({ QStringLiteral("defaults.damaged-*.json") });
        ASSERT_EQ(aside.size(), 1) << qPrintable(QDir(folder.path()).entryList().join(u' '));
        EXPECT_EQ(readFile(folder.filePath(aside.first())), test.text);
        EXPECT_TRUE(log.has(QStringLiteral("kept as"))) << qPrintable(log.lines.join(u'\n'));
        QJsonObject expected = test.salvaged;
        expected.insert(QStringLiteral("added"), true);
        EXPECT_EQ(QJsonDocument::fromJson(readFile(file)).object(), expected);

        defaults.setBool(QStringLiteral("again"), true);
        EXPECT_EQ(QDir(folder.path()).entryList({ QStringLiteral("defaults.damaged-*.json") }).size(), 1)
            << "the replaced file is sound; nothing more is kept aside";
    }
}

// Two writers of one file (two objects here, two processes in the next test) each change only their
// own keys: neither loses the other's, and each reads, and hears of, what the other wrote.
TEST_F(DefaultsFixture, WritersOfOneFileKeepEachOthersKeys)
{
    UserDefaults first(path());
    UserDefaults second(path());
    QSignalSpy heard(&second, &UserDefaults::changed);
    first.setString(QStringLiteral("fromFirst"), QStringLiteral("1"));
    second.setString(QStringLiteral("fromSecond"), QStringLiteral("2"));
    first.remove(QStringLiteral("fromSecond")); // a removal is a change of its own too
    second.setString(QStringLiteral("alsoSecond"), QStringLiteral("3"));

    UserDefaults reopened(path());
    EXPECT_EQ(reopened.keys(), (QStringList { "alsoSecond", "fromFirst" }));
    EXPECT_EQ(second.keys(), reopened.keys());
    QStringList keys;
    for (const auto &arguments : heard)
        keys.append(arguments.at(0).toString());
    EXPECT_EQ(keys, (QStringList { "fromFirst", "fromSecond", "alsoSecond", "fromSecond" }));
}

// Processes writing the settings at the same time, each its own keys many times over: at the end every
// key is there with its last value, and every removed key is gone.
TEST_F(DefaultsFixture, ConcurrentProcessesLoseNoKeys)
{
    constexpr int writes = 60;
    if (const QString writer = qEnvironmentVariable(writerVariable); !writer.isEmpty()) {
        // A child: load, say so, wait for the word to start, then write.
        UserDefaults defaults(qEnvironmentVariable(fileVariable));
        std::printf("writer-ready\n");
        std::fflush(stdout);
        char go[8] = {};
        ASSERT_NE(std::fgets(go, sizeof go, stdin), nullptr);
        for (int i = 0; i < writes; ++i) {
            defaults.setInteger(QStringLiteral("%1-%2").arg(writer).arg(i), i);
            if (i % 10 == 9)
                defaults.remove(QStringLiteral("%1-%2").arg(writer).arg(i - 1));
        }
        return;
    }

    {
        UserDefaults seeded(path());
        seeded.setBool(QStringLiteral("seeded"), true);
    }
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()));
    const QStringList names { "alpha", "beta", "gamma", "delta" };
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString &name : names) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(writerVariable), name);
        environment.insert(QString::fromLatin1(fileVariable), path());
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(), { filter });
        ASSERT_TRUE(child->waitForStarted(10000)) << qPrintable(child->errorString());
        children.push_back(std::move(child));
    }
    // Every writer has read the file before any of them writes.
    for (auto &child : children) {
        QByteArray output;
        while (!output.contains("writer-ready") && child->waitForReadyRead(60000))
            output += child->readAll();
        ASSERT_TRUE(output.contains("writer-ready")) << output.constData();
    }
    for (auto &child : children)
        child->write("go\n");
    for (auto &child : children) {
        ASSERT_TRUE(child->waitForFinished(120000));
        const QByteArray output = child->readAll();
        EXPECT_EQ(child->exitCode(), 0) << output.constData();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    }

    UserDefaults result(path());
    EXPECT_EQ(result.storedBool(QStringLiteral("seeded")), std::optional(true));
    QStringList missing, leftOver;
    for (const QString &name : names)
        for (int i = 0; i < writes; ++i) {
            const QString key = QStringLiteral("%1-%2").arg(name).arg(i);
            const bool removed = i % 10 == 8;
            if (!removed && result.integerValue(key) != i)
                missing.append(key);
            if (removed && result.contains(key))
                leftOver.append(key);
        }
    EXPECT_EQ(missing, QStringList());
    EXPECT_EQ(leftOver, QStringList());
    EXPECT_EQ(result.keys().size(), 1 + names.size() * (writes - writes / 10));
}
