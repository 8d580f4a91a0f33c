/*
 * Pairs Astro projects with a host's proxies by loopback port, and creates or re-points a proxy
 * for a running dev server. adoptExistingProxies works on the lists it is given: it filters the
 * candidates, counts how many share a port, then links the pairs that are unambiguous.
 * astroLinkDomain supplies it with the stored projects and proxies of one host and returns the
 * domain that results. linkDevServer takes plain values instead of a project, so no project
 * pointer is held across its waits for the disk and the host.
 */
#include "services/herd/DevServerProxyLinks.h"

#include "core/Log.h"
#include "core/SharedInstance.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "services/herd/DevServerSource.h"
#include "services/herd/HerdProxies.h"
#include "services/herd/HerdServices.h"
#include "services/projects/ProjectIcon.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "services/shell/PermissionsService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace tessary {

namespace {

const QString category = QString::fromLatin1(HerdService::logCategory);

// A project's host: the host its runtime identifier names, Laravel Herd when it names none.
std::optional<ValetHost> hostOf(const Project &project)
{
    return ValetHost::hostForRuntimeId(project.runtimeId());
}

QString resolvedFolder(const QString &folder)
{
    // The canonical path is empty for a folder that does not exist; the cleaned path then stands
    // in, as in HerdProxies::linkedFolder, so the two results can be compared as strings.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

} // namespace

DevServerProxyLinks &DevServerProxyLinks::shared()
{
    return SharedInstance<DevServerProxyLinks>::get();
}

DevServerProxyLinks::DevServerProxyLinks(
    RuntimeProviderRegistry &registry, HerdServices &hosts, DevServerSource *devServers, ShowToast showToast)
    : m_registry(registry)
    , m_hosts(hosts)
    , m_devServers(devServers)
    , m_showToast(std::move(showToast))
{ }

QList<Project *> DevServerProxyLinks::adoptExistingProxies(
    const QList<Project *> &projects, const QList<HerdProxy> &proxies) const
{
    QSet<QString> proxyDomains;
    for (const HerdProxy &proxy : proxies)
        proxyDomains.insert(proxy.domain);

    QList<Project *> candidates;
    for (Project *project : projects) {
        // astroLinkDomain makes the same test before it comes here; the two have to stay alike.
        if (!isAstro(*project) || m_registry.providerForProject(*project).managesLifecycle())
            continue;
        const std::optional<QString> domain = siteDomain(project->herdUrl());
        // A project whose domain is on the list has nothing to adopt, even when that proxy points
        // at another port. Re-pointing is left to linkDevServer.
        if (!domain || !proxyDomains.contains(*domain))
            candidates.append(project);
    }
    if (candidates.isEmpty() || !m_devServers)
        return {};

    // Gathered from all the projects given, not just the candidates, so that a proxy in use by a
    // project of another kind is not taken over.
    QSet<QString> claimed;
    for (const Project *project : projects)
        if (const std::optional<QString> domain = siteDomain(project->herdUrl()))
            claimed.insert(*domain);
    QHash<QUuid, int> portOf;
    QHash<int, int> candidatesOnPort;
    for (const Project *project : std::as_const(candidates)) {
        // Asked once per project, so counting and matching work with the same port. Two projects
        // without a configured port both get 4321, the count there becomes 2, and neither is
        // linked.
        const int port = m_devServers->astroPort(project->path());
        portOf.insert(project->id(), port);
        ++candidatesOnPort[port];
    }

    QList<Project *> changed;
    for (Project *project : std::as_const(candidates)) {
        const int port = portOf.value(project->id());
        // Two projects on one port cannot be told apart.
        if (candidatesOnPort.value(port) > 1)
            continue;
        const HerdProxy *match = nullptr;
        int matches = 0;
        // Does not stop at the first hit: two unclaimed proxies to port 4321 leave open which one
        // is meant, and then none is adopted. claimed needs no update between projects, because
        // each port reaching this point has a single candidate.
        for (const HerdProxy &proxy : proxies) {
            if (HerdProxy::pointsAtLoopback(proxy.target, port) && !claimed.contains(proxy.domain)) {
                match = &proxy;
                ++matches;
            }
        }
        if (matches != 1)
            continue;
        // Has to be read before setHerdUrl replaces it; the environments below are compared with
        // the old domain.
        const std::optional<QString> previous = siteDomain(project->herdUrl());
        project->setHerdUrl(match->domain);
        for (ProjectEnvironment *environment : project->projectEnvironments()) {
            if (environment->name() != QLatin1String("local"))
                continue;
            const std::optional<QString> local = siteDomain(environment->localUrl());
            // With old.test as the previous domain, a local address on old.test follows to the new
            // one and one on own.test stays. An environment without an address is filled only when
            // the project had none either.
            if (local ? previous == local : !previous)
                environment->setLocalUrl(match->domain);
        }
        changed.append(project);
        Log::success(category,
            QStringLiteral("Linked %1 to the existing proxy %2 (port %3)")
                .arg(project->name(), match->domain)
                .arg(port));
    }
    return changed;
}

std::optional<QString> DevServerProxyLinks::astroLinkDomain(Project &project) const
{
    if (!isAstro(project) || m_registry.providerForProject(project).managesLifecycle())
        return std::nullopt;
    const std::optional<ValetHost> host = hostOf(project);
    if (!host)
        return std::nullopt;
    // A project outside a store has no others to compare with, so its address is used as it
    // stands.
    if (ModelContext *context = project.modelContext()) {
        FetchDescriptor descriptor;
        descriptor.predicate = Project::nonDraftPredicate();
        if (const auto fetched = context->fetch<Project>(descriptor)) {
            QList<Project *> sameHost;
            // A proxy list belongs to one host, so projects of other hosts must neither adopt from
            // it nor count towards a shared port.
            for (Project *other : *fetched)
                if (hostOf(*other) == host)
                    sameHost.append(other);
            // Read on the calling thread, because the domain is this function's return value.
            const QList<HerdProxy> proxies = HerdProxies::loadAll(host->valetFolder());
            adoptExistingProxies(sameHost, proxies);
        }
    }
    // Read last, since the adoption above may have just changed the address.
    return siteDomain(project.herdUrl());
}

QCoro::Task<void> DevServerProxyLinks::linkDevServer(
    QString domain, QString projectName, QString projectFolder, int port, ValetHost host) const
{
    if (!PermissionsService::isHerdIntegrationEnabled())
        co_return;
    const QString valetFolder = host.valetFolder();
    HerdService &service = m_hosts.forHost(host);
    // Taken now: nothing of this object is touched after a wait.
    const ShowToast showToast = m_showToast;
    QFuture<QList<HerdProxy>> listing = QtConcurrent::run([valetFolder] { return HerdProxies::loadAll(valetFolder); });
    const QList<HerdProxy> proxies = co_await listing;

    std::optional<HerdProxy> existing;
    for (const HerdProxy &proxy : proxies) {
        if (proxy.domain == domain) {
            existing = proxy;
            break;
        }
    }
    if (existing && HerdProxy::pointsAtLoopback(existing->target, port))
        co_return;
    // Both branches rest on the domain's .crt file, as loadAll fills isSecure from the same check.
    // Passing the value on keeps a secure site secure when its proxy is made again.
    const bool secure = existing ? existing->isSecure : HerdProxies::certificateExists(domain, valetFolder);

    // loadAll leaves out names that are also links, so a proxy it listed cannot collide with one
    // and only a new proxy needs this check.
    if (!existing) {
        const QString site = HerdProxies::siteName(domain, valetTLD(valetFolder));
        if (HerdProxies::linkedSiteNames(valetFolder).contains(site)) {
            const QString own = resolvedFolder(projectFolder);
            const std::optional<QString> linked = HerdProxies::linkedFolder(domain, valetFolder);
            bool unlinked = false;
            // linkedFolder gives nothing for a real folder inside Sites, so such an entry is never
            // unlinked. A failed unlink ends in the same warning, without a proxy.
            if (linked && *linked == own)
                unlinked = co_await service.unlink(site);
            if (!unlinked) {
                Log::warning(category,
                    domain + QStringLiteral(" is a ") + host.displayName
                        + QStringLiteral(" link to another folder, so it can't proxy ") + projectName
                        + QStringLiteral("'s dev server — unlink it to use the .test domain"));
                co_return;
            }
        }
    }

    const QUrl target(QStringLiteral("http://localhost:%1").arg(port), QUrl::StrictMode);
    if (!target.isValid())
        co_return;
    const bool linked = co_await service.proxySite(domain, target, secure);
    if (linked) {
        const QString portText = QString::number(port);
        if (existing)
            Log::success(category,
                QStringLiteral("Re-pointed ") + domain + QStringLiteral(" to localhost:") + portText
                    + QStringLiteral(" for ") + projectName);
        else
            Log::success(category,
                QStringLiteral("Created ") + domain + QStringLiteral(" → localhost:") + portText
                    + QStringLiteral(" for ") + projectName);
        co_return;
    }
    ToastData toast;
    toast.title = QCoreApplication::translate("DevServerProxyLinks", "%1 isn't linked").arg(domain);
    // The single arg call fills both %1 places with the port.
    toast.message = QCoreApplication::translate(
        "DevServerProxyLinks", "Herd couldn't point it at localhost:%1. The site is still at localhost:%1.")
                        .arg(port);
    toast.fullMessage = toast.message;
    toast.style = ToastStyle::warning();
    if (showToast)
        showToast(toast, std::nullopt, 3.0);
    else
        Log::warning(category, toast.title + QStringLiteral(": ") + toast.message);
}

} // namespace tessary
