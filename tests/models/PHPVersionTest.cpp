/*
 * Checks two small value types, PHPVersion and NodeVersion: how a version text is cut down and
 * shown, how a PHPVersion goes to JSON and back, and which differences make two values unequal.
 * The tests build their values in braces as id, version, active flag and source. They share no
 * state, so they can run in any order.
 */
#include "models/PHPVersion.h"
#include "models/NodeVersion.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace tessary;

TEST(PHPVersionTest, MajorMinorKeepsTheFirstTwoParts)
{
    // The cut falls at the second dot, so "8." has nothing to lose and keeps its trailing dot,
    // while ".." keeps one dot between two empty parts.
    const QList<std::pair<QString, QString>> cases = {
        { "8.3.14", "8.3" },
        { "8", "8" },
        { "", "" },
        { "8.", "8." },
        { "8.4", "8.4" },
        { "..", "." },
    };
    for (const auto &[version, expected] : cases)
        EXPECT_EQ(PHPVersion::majorMinor(version), expected) << version.toStdString();
}

TEST(PHPVersionTest, DisplayNameMarksOnlyTheActiveVersion)
{
    EXPECT_EQ((PHPVersion { "8.4.1", "8.4.1", true, PHPVersion::Source::herd }.displayName()), "PHP 8.4.1 (active)");
    EXPECT_EQ((PHPVersion { "8.3", "8.3", false, PHPVersion::Source::system }.displayName()), "PHP 8.3");
    // Id and version differ here, which shows that the title is built from the version.
    EXPECT_EQ((NodeVersion { "Herd-22.1.0", "22.1.0", true, NodeVersion::Source::herd }.displayName()),
        "Node 22.1.0 (active)");
    EXPECT_EQ((NodeVersion { "System-20", "20", false, NodeVersion::Source::system }.displayName()), "Node 20");
}

TEST(PHPVersionTest, JsonRoundTripsEverySource)
{
    for (auto source : allCases<PHPVersion::Source>()) {
        const PHPVersion version { "8.2.1", "8.2.1", true, source };
        const QJsonObject json = version.toJson();
        // QJsonObject::keys() comes back sorted, so this list is alphabetical, whatever order
        // toJson() inserts in.
        EXPECT_EQ(json.keys(), (QStringList { "id", "isActive", "source", "version" }));
        EXPECT_EQ(PHPVersion::fromJson(json), version);
    }
    // With just the id given, the source stays at its default, which is written as "System".
    EXPECT_EQ(PHPVersion { "x" }.toJson().value("source").toString(), "System");
    EXPECT_EQ((PHPVersion { "x", "x", false, PHPVersion::Source::homebrew }.toJson().value("source")), "Homebrew");
}

TEST(PHPVersionTest, DecodingRequiresEveryKeyWithItsType)
{
    const QJsonObject good = PHPVersion { "8.3", "8.3", false, PHPVersion::Source::herd }.toJson();
    for (const QString &key : good.keys()) {
        QJsonObject missing = good;
        missing.remove(key);
        EXPECT_FALSE(PHPVersion::fromJson(missing)) << key.toStdString();
    }
    QJsonObject mistyped = good;
    mistyped["isActive"] = "true";
    EXPECT_FALSE(PHPVersion::fromJson(mistyped));
    QJsonObject unknownSource = good;
    // Still a string, but not the raw text of a source, so decoding fails on the value and the
    // error names the key.
    unknownSource["source"] = "herd";
    const auto result = PHPVersion::fromJson(unknownSource);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().key, "source");
}

TEST(PHPVersionTest, EqualityAndHashCoverEveryField)
{
    const PHPVersion a { "8.3", "8.3", true, PHPVersion::Source::herd };
    PHPVersion inactive = a;
    inactive.isActive = false;
    PHPVersion otherSource = a;
    otherSource.source = PHPVersion::Source::system;
    EXPECT_NE(a, inactive);
    EXPECT_NE(a, otherSource);
    // The second a is a duplicate, so four entries leave three.
    EXPECT_EQ((QSet<PHPVersion> { a, a, inactive, otherSource }.size()), 3);

    const NodeVersion n { "Herd-20", "20", true, NodeVersion::Source::herd };
    NodeVersion nvm = n;
    nvm.source = NodeVersion::Source::nvm;
    EXPECT_NE(n, nvm);
    EXPECT_EQ((QSet<NodeVersion> { n, n, nvm }.size()), 2);
    EXPECT_EQ(rawValue(NodeVersion::Source::nvm), "NVM");
}
