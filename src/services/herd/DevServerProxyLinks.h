#pragma once

#include "models/HerdProxy.h"
#include "models/ToastData.h"
#include "models/ValetHost.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessary {

class DevServerSource;
class HerdServices;
class Project;
class RuntimeProviderRegistry;

// Keeps Astro projects and the host proxies that give their dev servers a local domain in step, both
// ways: a project adopts the one existing proxy to its dev-server port, and a running dev server gets
// its domain's proxy created or re-pointed. Changes and conflicts are logged under "Herd Sync"; the
// only notice shown is a warning toast when the host cannot create the proxy. GUI thread.
class DevServerProxyLinks
{
public:
    static DevServerProxyLinks &shared();

    // `devServers` may be null while no dev-server engine is installed: then no Astro port is known
    // and nothing is adopted. Without `showToast` the failure notice goes to the log.
    DevServerProxyLinks(
        RuntimeProviderRegistry &registry, HerdServices &hosts, DevServerSource *devServers, ShowToast showToast = {});

    // Each Astro project served by a host that is on none of the proxies takes the domain of the one
    // proxy pointing at this computer on its dev-server port, when no other candidate shares that port
    // and no project already uses that domain. Sets `herdURL`, and `localUrl` of the local environment
    // when it named the old domain (or none with none before). The projects changed, in input order.
    QList<Project *> adoptExistingProxies(const QList<Project *> &projects, const QList<HerdProxy> &proxies) const;

    // The domain under which to link the project's dev server: after adopting among the projects of
    // its host (read from the project's store), the bare domain of its site address; none for a project
    // that is not an Astro site served by a host.
    std::optional<QString> astroLinkDomain(Project &project) const;

    // Points the domain at the dev server on localhost:`port`: nothing when it already does; otherwise
    // removes a link of the same name that leads to the project's own folder, then creates or
    // re-points the proxy (secure when the existing proxy was, or when the domain has a certificate).
    // A link to another folder is reported and left alone. Nothing at all while Herd Integration is off.
    QCoro::Task<void> linkDevServer(
        QString domain, QString projectName, QString projectFolder, int port, ValetHost host) const;

private:
    RuntimeProviderRegistry &m_registry;
    HerdServices &m_hosts;
    DevServerSource *m_devServers;
    ShowToast m_showToast;
};

} // namespace tessary
