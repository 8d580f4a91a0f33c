#include "services/creation/history/RemoteUrlDisplay.h"

#include <gtest/gtest.h>

using namespace tessary;

namespace {

TEST(RemoteUrlDisplay, DropsTheUserInfoOfUrlFormsOnly)
{
    struct Case
    {
        const char *remote;
        const char *shown;
    };
    const Case cases[] = {
        { "https://builder:s3cret@git.example.test/shop.git", "https://git.example.test/shop.git" },
        { "https://ghp_token@github.com/octo/site", "https://github.com/octo/site" },
        { "https://user:p@ss@github.com/octo/site", "https://github.com/octo/site" },
        { "ssh://git@host.test:2222/srv/site.git", "ssh://host.test:2222/srv/site.git" },
        { "https://github.com/octo/site@v2", "https://github.com/octo/site@v2" },
        { "git@github.com:octo/site.git", "git@github.com:octo/site.git" },
        { "/srv/git/site.git", "/srv/git/site.git" },
        { "", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(remoteUrlForDisplay(QString::fromUtf8(c.remote)), QString::fromUtf8(c.shown)) << c.remote;
}

} // namespace
