/*
 * Checks the program's own shared registry with its real providers, not fakes. A project's runtime
 * id selects one of three providers, and the tests compare addresses to prove that the same
 * objects come back. They also fix the order and names of the providers, and what the two host
 * providers refuse to do.
 */
#include "services/runtime/RuntimeProviderRegistry.h"
#include "FakeRuntimeProvider.h"
#include "TestSupport.h"
#include "models/Project.h"
#include "services/containers/AppleContainerProvider.h"
#include "services/runtime/ProjectRunStateStore.h"

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

TEST(RuntimeProviderRegistryTest, AProjectGetsTheProviderItsIdentifierNamesElseLaravelHerd)
{
    const RuntimeProviderRegistry &registry = RuntimeProviderRegistry::shared();
    Project project(QStringLiteral("Site"), QStringLiteral("/srv/site"), ProjectType::laravel);
    // Ids are matched exactly: "Herd" with a capital is no known id and reaches herd only through
    // the fallback, just as "podman" does.
    const QList<std::pair<std::optional<QString>, RuntimeProvider *>> cases {
        { std::nullopt, &registry.herd() },
        { QStringLiteral("herd"), &registry.herd() },
        { QStringLiteral("ferncastle"), &registry.ferncastle() },
        { QStringLiteral("apple-container"), &registry.container() },
        { QStringLiteral("Herd"), &registry.herd() },
        { QStringLiteral(""), &registry.herd() },
        { QStringLiteral("podman"), &registry.herd() },
    };
    for (const auto &[id, expected] : cases) {
        project.setRuntimeId(id);
        EXPECT_EQ(&registry.providerForProject(project), expected) << id.value_or("<none>").toStdString();
        // Two lookups must give the same object, not a new provider each time.
        EXPECT_EQ(&registry.providerForProject(project), &registry.providerForProject(project));
    }
    // The direct lookup has no fallback: an unknown id gives a null pointer, which a caller has to
    // check. Only the lookup by project turns it into herd.
    EXPECT_EQ(registry.providerWithId(QStringLiteral("podman")), nullptr);
    EXPECT_EQ(registry.providerWithId(QStringLiteral("Herd")), nullptr);
    EXPECT_EQ(registry.providerWithId(QStringLiteral("ferncastle")), &registry.ferncastle());
}

TEST(RuntimeProviderRegistryTest, TheThreeProvidersInTheirOrder)
{
    const RuntimeProviderRegistry &registry = RuntimeProviderRegistry::shared();
    QStringList ids;
    QStringList names;
    for (const RuntimeProvider *provider : registry.providers()) {
        ids.append(provider->id());
        names.append(provider->displayName());
    }
    EXPECT_EQ(ids, (QStringList { "herd", "ferncastle", "apple-container" }));
    // Id and display name are separate things: "apple-container" is shown as "Podman Containers",
    // so one cannot be derived from the other.
    EXPECT_EQ(names, (QStringList { "Laravel Herd", "Ferncastle", "Podman Containers" }));
    // The addresses match only if the list is returned by reference to one lasting object.
    EXPECT_EQ(&registry.providers(), &registry.providers());
}

TEST(RuntimeProviderRegistryTest, HostProvidersStartNothingAndTransferNoDatabase)
{
    RuntimeProviderRegistry &registry = RuntimeProviderRegistry::shared();
    Project project(QStringLiteral("Site"), QStringLiteral("/srv/site"), ProjectType::laravel);
    for (RuntimeProvider *provider : { &registry.herd(), &registry.ferncastle() }) {
        EXPECT_FALSE(provider->managesLifecycle());
        EXPECT_TRUE(provider->tracksRunState());
        EXPECT_FALSE(await(provider->start(project)));
        EXPECT_FALSE(await(provider->stop(project)));
        EXPECT_FALSE(await(provider->restart(project)));
        // The providers say they track run state, yet the refused actions must leave no entry, not
        // even a failed one.
        EXPECT_EQ(ProjectRunStateStore::shared().state(project.id()), std::nullopt);
        // A database transfer is answered with an outcome of its own, unsupported, instead of a
        // plain false.
        EXPECT_EQ(await(provider->backupDatabase(project, QStringLiteral("/tmp/x.sql"), true)),
            DatabaseTransferOutcome::unsupported());
        EXPECT_EQ(provider->localUrl(project), std::nullopt);
        // Neither host exists on this computer.
        EXPECT_FALSE(provider->isAvailable());
    }
}

TEST(RuntimeProviderRegistryTest, TheContainerRuntimeIsThePodmanProvider)
{
    RuntimeProvider &container = RuntimeProviderRegistry::shared().container();
    EXPECT_EQ(container.id(), QStringLiteral("apple-container"));
    EXPECT_EQ(container.displayName(), QStringLiteral("Podman Containers"));
    EXPECT_TRUE(container.managesLifecycle());
    // The cast to the base class gives both sides the same pointer type, so the check compares the
    // address of the same base object.
    EXPECT_EQ(&container, static_cast<RuntimeProvider *>(&AppleContainerProvider::shared()));
}
