/*
 * Checks which services a new project gets by default, how they are named, and the fixed lists of
 * service kinds and stack profiles. The project type selects the kinds, and versions are then
 * filled in from the active PHP install, the stack's minimum versions or a built-in default, in
 * that order. The summary text is built from the type and the stack alone, so it can name another
 * PHP version than the service list does.
 */
#include "models/ServiceSpec.h"
#include "models/Stack.h"
#include "models/StackProfile.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tessary;
using Kind = ServiceSpec::Kind;

namespace {

// Either minimum can be left out to reach the built-in default. The caller must keep the returned
// owner alive while it uses the raw pointer.
std::unique_ptr<Stack> stackWith(std::optional<QString> php, std::optional<QString> node)
{
    Stack::Definition d;
    d.minimumPHPVersion = std::move(php);
    d.minimumNodeVersion = std::move(node);
    return std::make_unique<Stack>(d);
}

PHPVersion php(const QString &version, bool active)
{
    return PHPVersion { version, version, active, PHPVersion::Source::herd };
}

// Gives a braced list its type and keeps its commas inside parentheses, where the EXPECT_EQ macro
// does not split on them.
QList<ServiceSpec> services(std::initializer_list<ServiceSpec> list)
{
    return QList<ServiceSpec>(list);
}

} // namespace

TEST(ServiceSpecTest, LaravelWithoutStackOrInstalledVersions)
{
    // Both Laravel types must give the same services and the same summary.
    for (ProjectType type : { ProjectType::laravel, ProjectType::tall }) {
        EXPECT_EQ(ServiceSpec::defaultServices(type, nullptr, {}),
            services({ { Kind::php, "8.4", true }, { Kind::mysql, "8", true }, { Kind::redis, "7", true },
                { Kind::mailpit, "", true } }));
        EXPECT_EQ(ServiceSpec::defaultServicesSummary(type, nullptr), "PHP 8.4 · MySQL 8 · Redis 7 · Mailpit");
    }
}

TEST(ServiceSpecTest, PhpVersionComesFromTheActiveInstallThenTheStack)
{
    const auto stack = stackWith("8.2", std::nullopt);
    // Relies on PHP being the first entry in the list for this type.
    auto phpOf = [&](const QList<PHPVersion> &installed) {
        return ServiceSpec::defaultServices(ProjectType::laravel, stack.get(), installed).first().version;
    };
    // The first active install wins over a later, newer one, and its version is cut to two parts:
    // "8.3.4" becomes "8.3".
    EXPECT_EQ(phpOf({ php("8.1.2", false), php("8.3.4", true), php("8.4.0", true) }), "8.3");
    EXPECT_EQ(phpOf({ php("8.1.2", true) }), "8.1"); // no comparison with the stack's minimum
    // Nothing is active, so the stack's minimum of 8.2 is used and the installed versions are
    // ignored.
    EXPECT_EQ(phpOf({ php("8.3.4", false), php("8.4.0", false) }), "8.2");
    // A version with a single part stays as it is.
    EXPECT_EQ(phpOf({ php("8", true) }), "8");
    // The temporary stack lives until the end of the full expression, so the pointer stays valid
    // during the call.
    EXPECT_EQ(
        ServiceSpec::defaultServices(ProjectType::wordpress, stackWith(std::nullopt, "20").get(), {}).first().version,
        "8.4");
    // The summary ignores what is installed.
    EXPECT_EQ(ServiceSpec::defaultServicesSummary(ProjectType::laravel, stack.get()),
        "PHP 8.2 · MySQL 8 · Redis 7 · Mailpit");
}

TEST(ServiceSpecTest, WordPressAndStaticSites)
{
    EXPECT_EQ(ServiceSpec::defaultServices(ProjectType::wordpress, nullptr, {}),
        services({ { Kind::php, "8.4", true }, { Kind::mysql, "8", true } }));
    const auto noNode = stackWith("8.2", std::nullopt);
    // An active PHP install and a PHP minimum are both given, and neither may bring PHP into a
    // static site.
    EXPECT_EQ(ServiceSpec::defaultServices(ProjectType::staticSite, noNode.get(), { php("8.3.1", true) }),
        services({ { Kind::node, "22", true } }));
    EXPECT_EQ(ServiceSpec::defaultServicesSummary(ProjectType::staticSite, noNode.get()), "Node 22");
    EXPECT_EQ(
        ServiceSpec::defaultServicesSummary(ProjectType::staticSite, stackWith(std::nullopt, "18").get()), "Node 18");
    EXPECT_EQ(ServiceSpec::defaultServicesSummary(ProjectType::wordpress, nullptr), "PHP 8.4 · MySQL 8");
}

TEST(ServiceSpecTest, KindsLabelsAndDisplayNames)
{
    const QList<std::pair<Kind, const char *>> labels
        = { { Kind::php, "PHP" }, { Kind::node, "Node" }, { Kind::mysql, "MySQL" }, { Kind::mariadb, "MariaDB" },
              { Kind::postgres, "Postgres" }, { Kind::redis, "Redis" }, { Kind::mailpit, "Mailpit" } };
    // Keeps the loop within both lists and fails when a kind is added without a label here.
    ASSERT_EQ(allCases<Kind>().size(), labels.size());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(allCases<Kind>()[i], labels[i].first);
        EXPECT_EQ(ServiceSpec::label(labels[i].first), labels[i].second);
    }
    EXPECT_EQ(rawValue(Kind::postgres), "postgres");
    EXPECT_EQ(fromRawValue<Kind>("mariadb"), Kind::mariadb);
    // "MySQL" is the label; the raw value is lower case.
    EXPECT_EQ(fromRawValue<Kind>("MySQL"), std::nullopt);
    EXPECT_EQ((ServiceSpec { Kind::php, "8.4", true }.displayName()), "PHP 8.4");
    // Without a version the name is the bare label, with no trailing space.
    EXPECT_EQ((ServiceSpec { Kind::mailpit, "", true }.displayName()), "Mailpit");
}

TEST(ServiceSpecTest, IdentityIsTheKindEqualityEveryField)
{
    const ServiceSpec on { Kind::redis, "7", true };
    const ServiceSpec off { Kind::redis, "7", false };
    EXPECT_NE(on, off);
    // The id depends on the kind alone, so a switched-off Redis has the same id although it is not
    // equal.
    EXPECT_EQ(on.id(), off.id());
    EXPECT_EQ((QSet<ServiceSpec> { on, on, off }.size()), 2);
}

TEST(StackProfileTest, RawValuesAreExactAndInTableOrder)
{
    EXPECT_EQ(allCases<StackProfile>(),
        (QList<StackProfile> { StackProfile::laravelFull, StackProfile::laravelAPI, StackProfile::wordpressTheme,
            StackProfile::wordpressPlugin, StackProfile::custom }));
    EXPECT_EQ(rawValue(StackProfile::laravelFull), "Laravel (Full Stack)");
    EXPECT_EQ(rawValue(StackProfile::wordpressPlugin), "WordPress (Plugin)");
    EXPECT_EQ(fromRawValue<StackProfile>("Laravel API"), StackProfile::laravelAPI);
    EXPECT_EQ(fromRawValue<StackProfile>("laravel api"), std::nullopt);
    EXPECT_EQ(fromRawValue<StackProfile>("Custom "), std::nullopt);
    // The hash is that of the raw text, so changing the text changes the hash as well.
    EXPECT_EQ(qHash(StackProfile::custom), qHash(QStringLiteral("Custom")));
}
