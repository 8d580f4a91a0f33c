/*
 * Checks how a folder's contents decide the project type, first on the fixture folders and then on
 * small folders made for a single rule each. The rules run in a fixed order: artisan, then the
 * WordPress signs, then static site as the fallback.
 */
#include "services/projects/ProjectKindDetection.h"

#include "DetectionFixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

using test::fixturePath;

TEST(ProjectKindDetection, FixtureFolders)
{
    // Statamic has no type of its own here and counts as Laravel. A folder that does not exist
    // gets the fallback type, not an error.
    const struct
    {
        const char *folder;
        ProjectType type;
    } cases[] = {
        { "laravel", ProjectType::laravel },
        { "tall", ProjectType::tall },
        { "statamic", ProjectType::laravel },
        { "wordpress-standard", ProjectType::wordpress },
        { "bedrock", ProjectType::wordpress },
        { "woocommerce", ProjectType::wordpress },
        { "static", ProjectType::staticSite },
        { "astro", ProjectType::staticSite },
        { "no-such-folder", ProjectType::staticSite },
    };
    for (const auto &c : cases)
        EXPECT_EQ(detectProjectType(fixturePath(c.folder)), c.type) << c.folder;
}

TEST(ProjectKindDetection, RuleOrderAndTextualMentions)
{
    // Each call builds a fresh folder, so no file carries over between cases. A name ending in "/"
    // makes a directory.
    const auto detect = [](std::initializer_list<std::pair<const char *, QByteArray>> files) {
        test::ScratchFolder folder;
        for (const auto &[name, contents] : files)
            folder.add(name, contents);
        return detectProjectType(folder.path());
    };
    // livewire mentioned anywhere in the text counts, even in the description.
    EXPECT_EQ(detect({ { "artisan", "" }, { "composer.json", R"({"description":"built with livewire"})" } }),
        ProjectType::tall);
    EXPECT_EQ(detect({ { "artisan", "" } }), ProjectType::laravel);
    // The byte 0xC3 must be followed by a continuation byte and 0x28 is not one, so the mention of
    // livewire does not count.
    EXPECT_EQ(detect({ { "artisan", "" }, { "composer.json", "{\"livewire\": \"\xc3\x28\"}" } }),
        ProjectType::laravel); // not UTF-8
    // artisan comes before the WordPress rules.
    EXPECT_EQ(detect({ { "artisan", "" }, { "wp-config.php", "<?php" } }), ProjectType::laravel);
    EXPECT_EQ(detect({ { "wp-content/", "" } }), ProjectType::wordpress);
    // A longer package name that merely starts with "roots/bedrock" is enough.
    EXPECT_EQ(
        detect({ { "composer.json", R"({"require":{"roots/bedrock-autoloader":"*"}})" } }), ProjectType::wordpress);
    EXPECT_EQ(detect({}), ProjectType::staticSite);
    // A folder named artisan counts as much as a file.
    EXPECT_EQ(detect({ { "artisan/", "" } }), ProjectType::laravel);
}
