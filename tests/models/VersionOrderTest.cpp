#include "models/NodeVersion.h"
#include "models/PHPVersion.h"

#include <gtest/gtest.h>

using namespace tessary;

TEST(VersionOrderTest, PHPListsAreNewestFirstByTextNodeListsByNumber)
{
    const auto php = [](const char *v) { return PHPVersion { v, v, false, PHPVersion::Source::herd }; };
    QList<QString> phpOrder;
    for (const PHPVersion &version : inPHPVersionOrder({ php("7.4.33"), php("8.10.0"), php("8.3.4") }))
        phpOrder.append(version.version);
    EXPECT_EQ(phpOrder, (QList<QString> { "8.3.4", "8.10.0", "7.4.33" }));

    const auto node = [](const char *v) { return NodeVersion { v, v, false, NodeVersion::Source::herd }; };
    QList<QString> nodeOrder;
    for (const NodeVersion &version : inNodeVersionOrder({ node("9.11.2"), node("20.11.0"), node("18.19.0") }))
        nodeOrder.append(version.version);
    EXPECT_EQ(nodeOrder, (QList<QString> { "20.11.0", "18.19.0", "9.11.2" }));
}

TEST(VersionOrderTest, NumericTextComparesDigitRunsByValue)
{
    EXPECT_LT(compareNumericText(u"9.11.2", u"18.19.0"), 0);
    EXPECT_GT(compareNumericText(u"20.1", u"20.0.9"), 0);
    EXPECT_EQ(compareNumericText(u"v007", u"v7"), 0);
    EXPECT_LT(compareNumericText(u"20", u"20.1"), 0);
    EXPECT_LT(compareNumericText(u"a", u"b"), 0);
    EXPECT_GT(compareNumericText(u"123456789012345678901234", u"99"), 0);
}
