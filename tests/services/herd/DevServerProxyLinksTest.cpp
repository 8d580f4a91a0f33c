/*
 * Tests how Astro sites and running dev servers are tied to the proxies of a local host. Adoption
 * runs no host command: it matches a project's port against existing proxies and stores the domain
 * only when exactly one project and one proxy fit. Linking works the other way, from a domain and
 * a port, and runs host commands to create a proxy or point it at the new port. The fixture
 * supplies the ports, records the toasts and keeps projects in an in-memory store, while host
 * commands and log lines are compared in full.
 */
#include "services/herd/DevServerProxyLinks.h"
#include "FakeDevServerSource.h"
#include "HostFixture.h"
#include "TestSupport.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "services/herd/HerdServices.h"
#include "services/runtime/RuntimeProviderRegistry.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace tessary;
using namespace tessary::test;

namespace {

class DevServerProxyLinksTest : public testing::Test
{
protected:
    FreshHome freshHome;
    void SetUp() override
    {
        auto opened = ModelContext::openInMemory();
        ASSERT_TRUE(opened.has_value());
        context = std::move(*opened);
        ActivityService::shared().clearEntries();
        // The fake tool must be installed for the link tests, whose commands are run through it
        // and recorded.
        herdHost.installTool();
    }

    // An Astro site whose dev server uses `port`, stored in the context.
    Project *astro(const QString &name, int port, const std::optional<QString> &herdUrl = std::nullopt)
    {
        // The folder is built from the name, so two projects in one test need different names or
        // they would share a folder and a port entry.
        const QString folder = QDir::homePath() + QStringLiteral("/sites/") + name;
        // The project type is only "static site"; this config file is what makes the folder an
        // Astro project.
        writeFile(folder + QStringLiteral("/astro.config.mjs"), "export default {}\n");
        auto made = std::make_unique<Project>(name, folder, ProjectType::staticSite);
        made->setHerdUrl(herdUrl);
        // The port is looked up by folder, so the key must be the same path the project holds.
        devServers.astroPorts.insert(folder, port);
        // The context takes ownership, and the returned pointer is for use while the context
        // lives.
        return context->insert(std::move(made));
    }

    ProjectEnvironment *environment(Project *project, const QString &name, const std::optional<QString> &localUrl)
    {
        // The same text serves as the first two arguments, so a test sets the environment's name,
        // such as "local" or "Local", in one place.
        auto made = std::make_unique<ProjectEnvironment>(name, name, 0);
        made->setProject(project);
        made->setLocalUrl(localUrl);
        return context->insert(std::move(made));
    }

    QStringList herdLines() const { return loggedLines(QStringLiteral("Herd Sync")); }

    std::unique_ptr<ModelContext> context;
    HostFixture herdHost { ValetHost::herd() };
    FakeDevServerSource devServers;
    QList<ToastData> toasts;
    // Declared last because it is given the address of the dev server source and a callback that
    // appends to the toast list. Both are constructed before it and destroyed after it.
    DevServerProxyLinks links { RuntimeProviderRegistry::shared(), HerdServices::shared(), &devServers,
        [this](const ToastData &toast, std::optional<bool> autoDismiss, double delay) {
            // Checked inside the callback so that each toast in these tests is covered: no
            // explicit choice about dismissing, and a delay of 3.0.
            EXPECT_EQ(autoDismiss, std::nullopt);
            EXPECT_EQ(delay, 3.0);
            toasts.append(toast);
        } };
};

HerdProxy proxy(const char *domain, const char *target)
{
    return { QString::fromLatin1(domain), QUrl(QString::fromLatin1(target)), false };
}

} // namespace

TEST_F(DevServerProxyLinksTest, AnAstroSiteTakesTheOneProxyOnItsPortOnce)
{
    Project *docs = astro(QStringLiteral("docs"), 4321);
    // Only the first proxy points at port 4321; the second shows that a proxy on another port is
    // passed over.
    const QList<HerdProxy> proxies { proxy("docs-site.test", "http://localhost:4321"),
        proxy("api.test", "http://localhost:8000") };
    // The returned list holds the projects that were changed, not the ones that were looked at.
    EXPECT_EQ(links.adoptExistingProxies({ docs }, proxies), QList<Project *> { docs });
    EXPECT_EQ(docs->herdUrl(), QStringLiteral("docs-site.test"));
    EXPECT_EQ(herdLines(), QStringList { "Linked docs to the existing proxy docs-site.test (port 4321)" });
    // The project now has this domain, so a second pass with the same proxies changes nothing and
    // adds no log line. Adoption can therefore be repeated freely.
    EXPECT_TRUE(links.adoptExistingProxies({ docs }, proxies).isEmpty());
    EXPECT_EQ(herdLines().size(), 1);
}

TEST_F(DevServerProxyLinksTest, AmbiguousCasesChangeNothing)
{
    const QList<HerdProxy> one { proxy("shared.test", "http://127.0.0.1:4000") };
    Project *first = astro(QStringLiteral("first"), 4000);
    Project *second = astro(QStringLiteral("second"), 4000);
    // Two projects use port 4000 and one proxy points there, so there is no telling whose it is
    // and neither gets it.
    EXPECT_TRUE(links.adoptExistingProxies({ first, second }, one).isEmpty());

    Project *third = astro(QStringLiteral("third"), 4100);
    // localhost and [::1] both mean this machine, so both proxies match port 4100 and neither is
    // chosen.
    const QList<HerdProxy> two { proxy("a.test", "http://localhost:4100"), proxy("b.test", "http://[::1]:4100") };
    EXPECT_TRUE(links.adoptExistingProxies({ third }, two).isEmpty());
    // With one of the two already another project's, the other one is adopted.
    Project *owner = astro(QStringLiteral("owner"), 5999, QStringLiteral("https://A.test/"));
    EXPECT_EQ(links.adoptExistingProxies({ third, owner }, two), QList<Project *> { third });
    EXPECT_EQ(third->herdUrl(), QStringLiteral("b.test"));

    Project *remote = astro(QStringLiteral("remote"), 4200);
    // The first target has the right port but is on another machine, and the second names no port
    // at all. Neither can be tied to the dev server.
    const QList<HerdProxy> elsewhere { proxy("lan.test", "http://192.168.1.20:4200"),
        proxy("noport.test", "http://localhost") };
    EXPECT_TRUE(links.adoptExistingProxies({ remote }, elsewhere).isEmpty());
    EXPECT_EQ(remote->herdUrl(), std::nullopt);
}

TEST_F(DevServerProxyLinksTest, TheLocalEnvironmentFollowsWhenItNamedTheOldDomain)
{
    Project *moved = astro(QStringLiteral("moved"), 4500, QStringLiteral("http://old.test"));
    // Scheme and closing slash are ignored in the comparison, so this address equals the project's
    // old domain and will follow it.
    ProjectEnvironment *same = environment(moved, QStringLiteral("local"), QStringLiteral("https://old.test/"));
    ProjectEnvironment *other = environment(moved, QStringLiteral("local"), QStringLiteral("other.test"));
    // The address matches, but the environment's name is compared with its case, so "Local" is
    // left as it is.
    ProjectEnvironment *capital = environment(moved, QStringLiteral("Local"), QStringLiteral("old.test"));
    // An environment without an address does not name the old domain, so it stays empty. The fresh
    // project below differs: it has no old domain either, so its empty local environment is
    // filled.
    ProjectEnvironment *none = environment(moved, QStringLiteral("local"), std::nullopt);
    Project *fresh = astro(QStringLiteral("fresh"), 4600);
    ProjectEnvironment *freshLocal = environment(fresh, QStringLiteral("local"), std::nullopt);

    const QList<HerdProxy> proxies { proxy("new.test", "http://localhost:4500"),
        proxy("fresh.test", "http://localhost:4600") };
    // Both projects are handled in one call, each matched by its own port, and are returned in the
    // order they were given.
    EXPECT_EQ(links.adoptExistingProxies({ moved, fresh }, proxies), (QList<Project *> { moved, fresh }));
    EXPECT_EQ(moved->herdUrl(), QStringLiteral("new.test"));
    EXPECT_EQ(same->localUrl(), QStringLiteral("new.test"));
    EXPECT_EQ(other->localUrl(), QStringLiteral("other.test"));
    EXPECT_EQ(capital->localUrl(), QStringLiteral("old.test"));
    EXPECT_EQ(none->localUrl(), std::nullopt);
    EXPECT_EQ(freshLocal->localUrl(), QStringLiteral("fresh.test"));
}

TEST_F(DevServerProxyLinksTest, ContainerProjectsAndOtherTypesAreNeverCandidates)
{
    Project *boxed = astro(QStringLiteral("boxed"), 4700);
    // Port and proxy match, so the container runtime alone rules this project out.
    boxed->setRuntimeId(QStringLiteral("apple-container"));
    Project *laravel = context->insert(std::make_unique<Project>(
        QStringLiteral("app"), QDir::homePath() + QStringLiteral("/sites/app"), ProjectType::laravel));
    // 4321 is Astro's usual port. The Laravel project has no Astro config and no port entry, so a
    // proxy there must not be taken for its own.
    const QList<HerdProxy> proxies { proxy("boxed.test", "http://localhost:4700"),
        proxy("app.test", "http://localhost:4321") };
    EXPECT_TRUE(links.adoptExistingProxies({ boxed, laravel }, proxies).isEmpty());
    EXPECT_EQ(links.astroLinkDomain(*boxed), std::nullopt);
    EXPECT_EQ(links.astroLinkDomain(*laravel), std::nullopt);
}

TEST_F(DevServerProxyLinksTest, TheDomainToLinkAfterAdoptingAmongTheHostsProjects)
{
    // Written to the host's configuration and not passed in, because the lookup below lists the
    // host's proxies itself.
    herdHost.writeProxy(QStringLiteral("blog.test"), QStringLiteral("http://localhost:4800"));
    Project *blog = astro(QStringLiteral("blog"), 4800);
    // The project is saved first, since the lookup adopts among stored projects.
    ASSERT_TRUE(context->save().has_value());
    // This question has a side effect: the proxy on the project's port is adopted before the
    // answer is given, so the project's own URL is set afterwards.
    EXPECT_EQ(links.astroLinkDomain(*blog), QStringLiteral("blog.test"));
    EXPECT_EQ(blog->herdUrl(), QStringLiteral("blog.test"));

    // A project no store holds adopts nothing and answers its own address.
    const QString folder = QDir::homePath() + QStringLiteral("/sites/loose");
    writeFile(folder + QStringLiteral("/astro.config.ts"), "export default {}\n");
    // Lives on the stack and is never inserted into the context. Its address is answered as a
    // domain key, without scheme, slash or capitals.
    Project loose(QStringLiteral("loose"), folder, ProjectType::staticSite);
    loose.setHerdUrl(QStringLiteral("https://Loose.test/"));
    EXPECT_EQ(links.astroLinkDomain(loose), QStringLiteral("loose.test"));
}

TEST_F(DevServerProxyLinksTest, LinkingADevServerCreatesOrRepointsItsProxy)
{
    // Already right: nothing runs.
    herdHost.writeProxy(QStringLiteral("same.test"), QStringLiteral("http://127.0.0.1:5173"));
    await(links.linkDevServer(
        QStringLiteral("same.test"), QStringLiteral("Same"), QStringLiteral("/x"), 5173, ValetHost::herd()));
    EXPECT_TRUE(HostFixture::calls().isEmpty());
    EXPECT_TRUE(herdLines().isEmpty());

    // Another port: re-pointed, secure as before.
    herdHost.writeProxy(QStringLiteral("moved.test"), QStringLiteral("http://localhost:3000"));
    // The file holds no real certificate. Its presence alone decides whether the proxy command
    // gets the secure flag.
    herdHost.writeValetFile(QStringLiteral("Certificates/moved.test.crt"), "x");
    await(links.linkDevServer(
        QStringLiteral("moved.test"), QStringLiteral("Moved"), QStringLiteral("/x"), 5174, ValetHost::herd()));
    // No proxy and no link: created, secure because a certificate exists.
    herdHost.writeValetFile(QStringLiteral("Certificates/new.test.crt"), "x");
    await(links.linkDevServer(
        QStringLiteral("new.test"), QStringLiteral("New"), QStringLiteral("/x"), 4321, ValetHost::herd()));
    // Without a certificate file the command is run without the secure flag.
    await(links.linkDevServer(
        QStringLiteral("plain.test"), QStringLiteral("Plain"), QStringLiteral("/x"), 4322, ValetHost::herd()));

    // Each link is awaited before the next begins, so the order of the calls is fixed. The first
    // domain, already correct, does not appear.
    EXPECT_EQ(HostFixture::calls(),
        (QList<QStringList> {
            { "herd", "proxy", "moved.test", "http://localhost:5174", "--secure" },
            { "herd", "proxy", "new.test", "http://localhost:4321", "--secure" },
            { "herd", "proxy", "plain.test", "http://localhost:4322" },
        }));
    EXPECT_EQ(herdLines(),
        (QStringList { "Re-pointed moved.test to localhost:5174 for Moved", "Created new.test → localhost:4321 for New",
            "Created plain.test → localhost:4322 for Plain" }));
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(DevServerProxyLinksTest, ALinkToTheProjectsOwnFolderMakesWayAndAnyOtherLinkIsLeftAlone)
{
    // The apostrophe shows that folder and site names reach the tool as single arguments,
    // unchanged by quoting.
    const QString project = QDir::homePath() + QStringLiteral("/sites/bob's");
    QDir().mkpath(project);
    QFile::link(project, QDir::homePath() + QStringLiteral("/alias"));
    // The site leads to the project through a second link, so the paths must be resolved before
    // they are compared; as plain text they differ.
    herdHost.linkSite(QStringLiteral("bob's"), QDir::homePath() + QStringLiteral("/alias"));
    await(links.linkDevServer(QStringLiteral("bob's.test"), QStringLiteral("Bob"), project, 4321, ValetHost::herd()));
    // The unlink comes first, so that the name is free when the proxy is created. It takes the
    // site name without its ending, while the proxy takes the full domain.
    EXPECT_EQ(HostFixture::calls(),
        (QList<QStringList> {
            { "herd", "unlink", "bob's" },
            { "herd", "proxy", "bob's.test", "http://localhost:4321" },
        }));

    // Deleting the call log and clearing the activity entries lets the checks below see only the
    // second half of the test.
    QFile::remove(QDir::homePath() + QStringLiteral("/valet-host-calls.log"));
    ActivityService::shared().clearEntries();
    const QString elsewhere = QDir::homePath() + QStringLiteral("/sites/elsewhere");
    QDir().mkpath(elsewhere);
    herdHost.linkSite(QStringLiteral("taken"), elsewhere);
    // A real directory in the Sites folder, not a link. It occupies the name as well and is
    // treated like a link to another folder.
    QDir().mkpath(herdHost.valetFolder() + QStringLiteral("/Sites/folder"));
    await(links.linkDevServer(QStringLiteral("taken.test"), QStringLiteral("Taken"), project, 4321, ValetHost::herd()));
    await(
        links.linkDevServer(QStringLiteral("folder.test"), QStringLiteral("Folder"), project, 4321, ValetHost::herd()));
    EXPECT_TRUE(HostFixture::calls().isEmpty());
    // No command may run for either name, so what is already there stays as it is and the log line
    // is what explains why the domain does not work.
    EXPECT_EQ(herdLines(),
        (QStringList {
            "taken.test is a Laravel Herd link to another folder, so it can't proxy Taken's dev server — "
            "unlink it to use the .test domain",
            "folder.test is a Laravel Herd link to another folder, so it can't proxy Folder's dev server — "
            "unlink it to use the .test domain",
        }));
}

TEST_F(DevServerProxyLinksTest, AFailedProxyCommandShowsAWarningToast)
{
    // The last argument is the exit code: the tool prints nothing and fails, so the toast text
    // cannot come from its output.
    HostFixture::answer(QStringLiteral("herd"), QStringLiteral("proxy"), {}, 1);
    await(links.linkDevServer(
        QStringLiteral("docs.test"), QStringLiteral("Docs"), QStringLiteral("/x"), 4321, ValetHost::herd()));
    // Must stop the test on failure, because taking the first element of an empty list is not
    // allowed.
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().title, QStringLiteral("docs.test isn't linked"));
    EXPECT_EQ(toasts.first().message,
        QStringLiteral("Herd couldn't point it at localhost:4321. The site is still at localhost:4321."));
    EXPECT_EQ(toasts.first().fullMessage, toasts.first().message);
    EXPECT_EQ(toasts.first().style, ToastStyle::warning());
    // A failure is told through the toast alone; the log has lines for proxies that were created
    // or re-pointed, and none is added here.
    EXPECT_TRUE(herdLines().isEmpty());
}

TEST_F(DevServerProxyLinksTest, WithHerdIntegrationOffNothingIsListedRunOrLogged)
{
    // The proxy points at port 3000 while the dev server uses 4321, so with the integration on it
    // would be re-pointed. Empty calls, log and toasts together show that the refusal is silent.
    herdHost.writeProxy(QStringLiteral("docs.test"), QStringLiteral("http://localhost:3000"));
    const PermissionOff off(PermissionsService::Permission::herdIntegration);
    await(links.linkDevServer(
        QStringLiteral("docs.test"), QStringLiteral("Docs"), QStringLiteral("/x"), 4321, ValetHost::herd()));
    EXPECT_TRUE(HostFixture::calls().isEmpty());
    EXPECT_TRUE(herdLines().isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}
