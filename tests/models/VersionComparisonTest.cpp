#include "models/VersionComparison.h"

#include <gtest/gtest.h>

using namespace tessary;

TEST(CompareVersions, TableOfCases)
{
    struct Case
    {
        const char *first;
        const char *second;
        int expected;
    };
    const Case cases[] = {
        { "1.2", "1.2.0", 0 }, { "1.10", "1.9", 1 }, { "2", "10", -1 }, { "v1.2.3", "1.2.3", 0 },
        { "1.2.3-beta", "1.2", 0 }, // the hyphenated last component does not read
        { "1.2.3-beta", "1.2.1", -1 }, { "1.2rc1", "1", 0 }, // letters inside a component drop it
        { "1.2rc1", "1.1", -1 }, { "1..2", "1.2", 0 }, { "", "abc", 0 }, { "", "0", 0 }, { "abc", "0.0", 0 },
        { "-1", "0", -1 }, { "+3", "3", 0 },
        { "1.99999999999999999999", "1", 0 }, // twenty digits overflow and are dropped
        { "9223372036854775807", "9223372036854775806", 1 }, { "-9223372036854775808", "0", -1 },
        { "1. 2", "1", 0 }, // a component holding a space does not read
        { "8.3.4", "8.3.10", -1 }, { "v8.3.4rc", "8.3.4", 0 }, // trailing letters are trimmed
        { "2.x.1", "2.1", 0 }, // a component of letters alone vanishes and the next moves up
        { "1.-", "1", 0 }, { "\u00e91.2\u00e9", "1.2", 0 }, // letters of any script
        { "\U0001D400"
          "3",
            "3", 0 }, // including letters outside the BMP
        { "1.٣", "1", 0 }, // non-ASCII digits do not read
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf8(c.first);
        const QString b = QString::fromUtf8(c.second);
        EXPECT_EQ(compareVersions(a, b), c.expected) << c.first << " vs " << c.second;
        EXPECT_EQ(compareVersions(b, a), -c.expected) << c.second << " vs " << c.first;
    }
}
