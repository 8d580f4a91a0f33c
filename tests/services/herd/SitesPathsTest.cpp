/*
 * Checks that both default site folders are fixed names directly under the home folder.
 */
#include "services/herd/SitesPaths.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tessary;

TEST(SitesPaths, DefaultFoldersAreUnderTheHomeFolder)
{
    EXPECT_EQ(defaultHerdSitesPath(), QDir::homePath() + QStringLiteral("/Herd"));
    EXPECT_EQ(defaultLocalSitesPath(), QDir::homePath() + QStringLiteral("/Local Sites"));
}
