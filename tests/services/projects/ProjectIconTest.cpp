/*
 * Checks how a project's icon is chosen and how the path part of its local URL is found. A custom
 * icon on the project's stack wins; otherwise the project type decides whether the folder is
 * searched for Statamic or Astro, and the type's own icon is the fallback. Detection results are
 * remembered per path for the life of the process, so tests that change files use scratch folders
 * of their own instead of the shared fixtures. The URL tests first cover the parsing alone, then
 * the choice of environment.
 */
#include "services/projects/ProjectIcon.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/Stack.h"

#include "DetectionFixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

using test::fixturePath;
using Folder = test::ScratchFolder;

// The project has no stack and belongs to no store, so the icon depends on the type and the path
// alone.
QString iconOf(ProjectType type, const QString &path)
{
    Project project(QStringLiteral("P"), path, type);
    return iconName(project);
}

const QByteArray kStatamicComposer = R"({"require":{"statamic/cms":"^5.0"}})";

} // namespace

TEST(ProjectIcon, TypeIconsAndFrameworkDetection)
{
    EXPECT_EQ(iconOf(ProjectType::laravel, fixturePath("laravel")), QStringLiteral("icon-laravel"));
    // Statamic takes precedence over the type's own icon for both `laravel` and `tall`.
    EXPECT_EQ(iconOf(ProjectType::laravel, fixturePath("statamic")), QStringLiteral("icon-statamic"));
    EXPECT_EQ(iconOf(ProjectType::tall, fixturePath("tall")), QStringLiteral("icon-livewire"));
    EXPECT_EQ(iconOf(ProjectType::tall, fixturePath("statamic")), QStringLiteral("icon-statamic"));
    EXPECT_EQ(iconOf(ProjectType::wordpress, fixturePath("wordpress-standard")), QStringLiteral("icon-wordpress"));
    EXPECT_EQ(iconOf(ProjectType::staticSite, fixturePath("static")), QStringLiteral("icon-html"));
    EXPECT_EQ(iconOf(ProjectType::staticSite, fixturePath("astro")), QStringLiteral("icon-astro"));

    // Only the exact package name in quotes counts.
    Folder addon;
    // The addon's name only begins with the wanted one, and in the description the name has no
    // quotes directly around it, so neither mention matches.
    addon.add(
        "composer.json", R"({"require":{"statamic/cms-addon":"^1"}, "description":"uses statamic/cms for content"})");
    EXPECT_EQ(iconOf(ProjectType::laravel, addon.path()), QStringLiteral("icon-laravel"));

    // WordPress never looks at the folder; a static site is not Statamic and Laravel is not Astro.
    Folder mixed;
    // One folder carries both markers, so the three different icons below can only come from the
    // project type.
    mixed.add("composer.json", kStatamicComposer).add("astro.config.mjs");
    EXPECT_EQ(iconOf(ProjectType::wordpress, mixed.path()), QStringLiteral("icon-wordpress"));
    EXPECT_EQ(iconOf(ProjectType::staticSite, mixed.path()), QStringLiteral("icon-astro"));
    EXPECT_EQ(iconOf(ProjectType::laravel, mixed.path()), QStringLiteral("icon-statamic"));

    // An empty path reads nothing.
    EXPECT_EQ(iconOf(ProjectType::laravel, QString()), QStringLiteral("icon-laravel"));
    EXPECT_EQ(iconOf(ProjectType::tall, QString()), QStringLiteral("icon-livewire"));
    EXPECT_EQ(iconOf(ProjectType::staticSite, QString()), QStringLiteral("icon-html"));
    EXPECT_FALSE(composerRequiresStatamic(QString()));
    EXPECT_EQ(astroIconName(QString()), std::nullopt);
}

TEST(ProjectIcon, AStacksCustomIconComesFirst)
{
    // The stack is declared before the project that points to it, so it outlives the project. Both
    // are gone when the lambda returns, which is fine because the icon name is returned by value.
    const auto withStack = [](ProjectType type, const QString &path, const std::optional<QString> &customIcon) {
        Stack::Definition definition;
        definition.name = QStringLiteral("Mine");
        definition.icon = QStringLiteral("square.stack");
        definition.customIcon = customIcon;
        definition.projectType = type;
        Stack stack(definition);
        Project project(QStringLiteral("P"), path, type, nullptr, &stack);
        return iconName(project);
    };
    EXPECT_EQ(withStack(ProjectType::laravel, fixturePath("statamic"), QStringLiteral("icon-custom")),
        QStringLiteral("icon-custom"));
    EXPECT_EQ(withStack(ProjectType::staticSite, fixturePath("astro"), QStringLiteral("icon-custom")),
        QStringLiteral("icon-custom"));
    // An empty custom icon counts as none and detection goes on as usual. The stack's `icon`,
    // "square.stack", is not used as a substitute.
    EXPECT_EQ(withStack(ProjectType::laravel, fixturePath("statamic"), QString()), QStringLiteral("icon-statamic"));
    EXPECT_EQ(withStack(ProjectType::wordpress, QString(), std::nullopt), QStringLiteral("icon-wordpress"));
}

TEST(ProjectIcon, StatamicAndAstroFlags)
{
    Project statamic(QStringLiteral("S"), fixturePath("statamic"), ProjectType::tall);
    EXPECT_TRUE(isStatamic(statamic));
    EXPECT_FALSE(isAstro(statamic));
    Project astro(QStringLiteral("A"), fixturePath("astro"), ProjectType::staticSite);
    EXPECT_TRUE(isAstro(astro));
    EXPECT_FALSE(isStatamic(astro));
    // The folder does hold an Astro site, but the type rules it out before the folder matters. The
    // WordPress project below is the same case for Statamic.
    Project astroAsLaravel(QStringLiteral("L"), fixturePath("astro"), ProjectType::laravel);
    EXPECT_FALSE(isAstro(astroAsLaravel));
    Project statamicAsWordPress(QStringLiteral("W"), fixturePath("statamic"), ProjectType::wordpress);
    EXPECT_FALSE(isStatamic(statamicAsWordPress));
}

TEST(ProjectIcon, StatamicOutcomesAreRememberedButAstroIsCheckedUntilFound)
{
    Folder laravel;
    laravel.add("composer.json", R"({"require":{"laravel/framework":"^11"}})");
    EXPECT_EQ(iconOf(ProjectType::laravel, laravel.path()), QStringLiteral("icon-laravel"));
    // The manifest now asks for Statamic, but the negative outcome is already stored under this
    // path.
    laravel.add("composer.json", kStatamicComposer);
    // The manifest is read once per folder per process.
    EXPECT_EQ(iconOf(ProjectType::laravel, laravel.path()), QStringLiteral("icon-laravel"));
    // Another spelling of the folder is another key.
    EXPECT_EQ(iconOf(ProjectType::laravel, laravel.path() + QStringLiteral("/.")), QStringLiteral("icon-statamic"));

    Folder site;
    site.add("index.html");
    // This negative answer is not kept, unlike the one for Statamic, so the config file added next
    // is noticed.
    EXPECT_EQ(iconOf(ProjectType::staticSite, site.path()), QStringLiteral("icon-html"));
    site.add("astro.config.ts");
    EXPECT_EQ(iconOf(ProjectType::staticSite, site.path()), QStringLiteral("icon-astro"));
    // A positive answer is kept even when the file goes.
    QFile::remove(site.path() + QStringLiteral("/astro.config.ts"));
    EXPECT_EQ(iconOf(ProjectType::staticSite, site.path()), QStringLiteral("icon-astro"));
}

TEST(ProjectIcon, UrlPathAndQuery)
{
    // The scheme, user, host, port and fragment are dropped, and percent-encoding stays as
    // written. A lone "/" and an empty query count as nothing. Addresses without a scheme are
    // accepted too: in "localhost:3000/app" the part before the colon is read as a host, not as a
    // scheme, which leaves "/app".
    const struct
    {
        const char *url;
        const char *expected;
    } cases[] = {
        { "https://shop.test", "" },
        { "https://shop.test/", "" },
        { "shop.test/admin?tab=2", "/admin?tab=2" },
        { "http://shop.test/docs/intro#install", "/docs/intro" },
        { "  \thttp://shop.test:8080/a/b?x=1&y=%20z  ", "/a/b?x=1&y=%20z" },
        { "http://shop.test/path?", "/path" },
        { "http://user:pw@shop.test/in", "/in" },
        { "http://shop.test/caf%C3%A9", "/caf%C3%A9" },
        { "", "" },
        { " \t ", "" },
        { "http://shop.test/a b", "" }, // does not parse
        { "http://shop.test/a\n", "" }, // line breaks are not trimmed
        { "localhost:3000/app", "/app" },
    };
    // Qt compares a null and an empty string as equal, so these checks do not tell the two apart.
    for (const auto &c : cases)
        EXPECT_EQ(urlPathAndQuery(QString::fromUtf8(c.url)), QString::fromUtf8(c.expected)) << c.url;
    EXPECT_EQ(urlPathAndQuery(std::nullopt), QString());
}

TEST(ProjectIcon, LocalUrlPathComesFromTheLocalEnvironment)
{
    auto opened = ModelContext::openInMemory();
    ASSERT_TRUE(opened.has_value());
    ModelContext &context = **opened;

    // A null `url` leaves the local URL unset, which is a different case from a project with no
    // environments.
    const auto addEnvironment = [&](Project *project, const char *name, const char *url, qint64 order) {
        auto *environment = new ProjectEnvironment(QString::fromUtf8(name), QString::fromUtf8(name), order);
        environment->setProject(project);
        if (url)
            environment->setLocalUrl(QString::fromUtf8(url));
        context.insert(environment);
    };

    auto *plain = new Project(QStringLiteral("Plain"), QString(), ProjectType::laravel);
    context.insert(plain);
    auto *withLocal = new Project(QStringLiteral("Local"), QString(), ProjectType::laravel);
    context.insert(withLocal);
    // "staging" comes first in order, so getting the path of "local" shows that the exact name
    // beats the position.
    addEnvironment(withLocal, "staging", "https://staging.example.com/stage", 0);
    addEnvironment(withLocal, "local", "shop.test/admin?tab=2", 1);
    auto *capital = new Project(QStringLiteral("Capital"), QString(), ProjectType::laravel);
    context.insert(capital);
    addEnvironment(capital, "staging", "https://staging.example.com/stage?x=1", 0);
    addEnvironment(capital, "Local", "http://capital.test/home", 1);
    auto *noUrl = new Project(QStringLiteral("NoUrl"), QString(), ProjectType::laravel);
    context.insert(noUrl);
    addEnvironment(noUrl, "local", nullptr, 0);
    ASSERT_TRUE(context.save().has_value());

    EXPECT_EQ(localUrlPathAndQuery(*plain), QString());
    EXPECT_EQ(localUrlPathAndQuery(*withLocal), QStringLiteral("/admin?tab=2"));
    // "Local" is not "local": the first environment in the store's order is taken.
    EXPECT_EQ(localUrlPathAndQuery(*capital), QStringLiteral("/stage?x=1"));
    // The local environment is found but has no URL, and the result is empty, as it is for a
    // project without environments.
    EXPECT_EQ(localUrlPathAndQuery(*noUrl), QString());
}
