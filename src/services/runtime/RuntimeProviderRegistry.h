#pragma once

#include "services/runtime/RuntimeProvider.h"

#include <QList>
#include <QString>

#include <memory>

namespace tessary {

class Project;

// The three runtime providers in their fixed order, Laravel Herd, Ferncastle, the container runtime,
// built once by the composition root and kept for the life of the process. Screens that list runtimes
// use this order. Callers hold a provider for one action only and look it up again for the next, so a
// change of a project's runtime identifier takes effect at once. GUI thread only.
class RuntimeProviderRegistry
{
public:
    static RuntimeProviderRegistry &shared();

    RuntimeProviderRegistry(std::unique_ptr<RuntimeProvider> herd, std::unique_ptr<RuntimeProvider> ferncastle,
        std::unique_ptr<RuntimeProvider> container);
    RuntimeProviderRegistry(const RuntimeProviderRegistry &) = delete;
    RuntimeProviderRegistry &operator=(const RuntimeProviderRegistry &) = delete;

    // The same three instances every time, in order.
    const QList<RuntimeProvider *> &providers() const { return m_providers; }
    RuntimeProvider &herd() const { return *m_herd; }
    RuntimeProvider &ferncastle() const { return *m_ferncastle; }
    RuntimeProvider &container() const { return *m_container; }

    // The provider whose identifier equals the project's exactly; Laravel Herd's when the project has
    // none or one that no provider has. Never absent.
    RuntimeProvider &providerForProject(const Project &project) const;
    // The provider with exactly this identifier, or none.
    RuntimeProvider *providerWithId(const QString &id) const;

private:
    std::unique_ptr<RuntimeProvider> m_herd;
    std::unique_ptr<RuntimeProvider> m_ferncastle;
    std::unique_ptr<RuntimeProvider> m_container;
    QList<RuntimeProvider *> m_providers;
};

} // namespace tessary
