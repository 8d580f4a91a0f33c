/*
 * Matches a project's stored runtime identifier against the id of each registered provider, and
 * falls back to the Herd provider when there is no match. The providers are owned by the members;
 * the list used for searching only points at them.
 */
#include "services/runtime/RuntimeProviderRegistry.h"

#include "core/SharedInstance.h"
#include "models/Project.h"

namespace tessary {

RuntimeProviderRegistry &RuntimeProviderRegistry::shared()
{
    return SharedInstance<RuntimeProviderRegistry>::get();
}

// The list takes its pointers from the members because the parameters are already moved from, so
// m_providers must stay declared after them.
RuntimeProviderRegistry::RuntimeProviderRegistry(std::unique_ptr<RuntimeProvider> herd,
    std::unique_ptr<RuntimeProvider> ferncastle, std::unique_ptr<RuntimeProvider> container)
    : m_herd(std::move(herd))
    , m_ferncastle(std::move(ferncastle))
    , m_container(std::move(container))
    , m_providers { m_herd.get(), m_ferncastle.get(), m_container.get() }
{
    Q_ASSERT(m_herd && m_ferncastle && m_container);
}

RuntimeProvider &RuntimeProviderRegistry::providerForProject(const Project &project) const
{
    if (const std::optional<QString> runtimeId = project.runtimeId())
        if (RuntimeProvider *provider = providerWithId(*runtimeId))
            return *provider;
    return *m_herd;
}

RuntimeProvider *RuntimeProviderRegistry::providerWithId(const QString &id) const
{
    for (RuntimeProvider *provider : m_providers)
        if (provider->id() == id)
            return provider;
    return nullptr;
}

} // namespace tessary
