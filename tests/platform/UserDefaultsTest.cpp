#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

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
        {QJsonValue(true), true},
        {QJsonValue(false), false},
        {QJsonValue(0), false},
        {QJsonValue(2.5), true},
        {QJsonValue(QStringLiteral("YES")), true},
        {QJsonValue(QStringLiteral("  true")), true},
        {QJsonValue(QStringLiteral("t")), true},
        {QJsonValue(QStringLiteral("007")), true},
        {QJsonValue(QStringLiteral("-1")), true},
        {QJsonValue(QStringLiteral("0")), false},
        {QJsonValue(QStringLiteral("no")), false},
        {QJsonValue(QStringLiteral("false")), false},
        {QJsonValue(QStringLiteral("")), false},
        {QJsonValue(QJsonArray {true}), false},
        {QJsonValue(QJsonValue::Null), false},
    };
    UserDefaults defaults(path());
    for (const auto &[value, expected] : cases) {
        defaults.setValue(QStringLiteral("k"), value);
        EXPECT_EQ(defaults.boolValue(QStringLiteral("k")), expected) << QJsonDocument(QJsonArray {value}).toJson().constData();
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
        defaults.setStringList(QStringLiteral("list"), {QStringLiteral("a"), QStringLiteral("b")});
    }
    UserDefaults reopened(path());
    EXPECT_EQ(reopened.data(QStringLiteral("bytes")), QByteArray("\x00\x01zz", 4));
    EXPECT_EQ(reopened.date(QStringLiteral("when")), when);
    EXPECT_EQ(reopened.integerValue(QStringLiteral("count")), 42);
    EXPECT_EQ(reopened.stringList(QStringLiteral("list")), (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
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

TEST_F(DefaultsFixture, DamagedFileReadsAsEmptyAndIsReplacedOnWrite)
{
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{not json");
    file.close();
    UserDefaults defaults(path());
    EXPECT_TRUE(defaults.keys().isEmpty());
    defaults.setBool(QStringLiteral("x"), true);
    UserDefaults reopened(path());
    EXPECT_EQ(reopened.storedBool(QStringLiteral("x")), std::optional<bool>(true));
}
