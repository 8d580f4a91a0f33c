#include "services/creation/history/RuntimeVersionPinning.h"

#include "models/ValetHost.h"
#include "services/runtime/RuntimeProviderRegistry.h"

#include <algorithm>

namespace tessary {

QCoro::Task<void> pinRuntimeVersions(QString projectName, std::optional<PHPVersion> phpVersion,
    QString selectedRuntimeId, QList<ServiceSpec> services, RuntimeProviderRegistry &registry, OutputSink appendOutput)
{
    RuntimeProvider *found = registry.providerWithId(selectedRuntimeId);
    RuntimeProvider &provider = found ? *found : registry.herd();
    const QString providerName = provider.displayName();
    const std::optional<ValetHost> host = ValetHost::hostForRuntimeId(selectedRuntimeId);
    const QString hostCommand = host ? host->command : QStringLiteral("herd");

    if (phpVersion) {
        const QString version = phpVersion->version;
        const QString shortVersion = PHPVersion::majorMinor(version);
        appendOutput(QStringLiteral("\n⚙️ Configuring ") + providerName + QStringLiteral(" to use PHP ") + version
            + QStringLiteral(" for ") + projectName + QStringLiteral("...\n"));
        const bool pinned = co_await provider.setPhpVersion(projectName, shortVersion);
        if (pinned)
            appendOutput(QStringLiteral("✓ PHP ") + version + QStringLiteral(" configured for ") + providerName
                + QStringLiteral(" site\n"));
        else
            appendOutput(QStringLiteral("⚠️ Could not configure PHP version in ") + providerName
                + QStringLiteral(". You may need to run: ") + hostCommand + QStringLiteral(" isolate ") + shortVersion
                + QStringLiteral(" --site=") + projectName + QLatin1Char('\n'));
    }

    // Only the first enabled Node service counts, even when its version is empty.
    const auto node = std::find_if(services.cbegin(), services.cend(),
        [](const ServiceSpec &service) { return service.kind == ServiceSpec::Kind::node && service.isEnabled; });
    if (node == services.cend() || node->version.isEmpty())
        co_return;
    const QString nodeVersion = node->version;
    appendOutput(QStringLiteral("\n⚙️ Configuring ") + providerName + QStringLiteral(" to use Node ") + nodeVersion
        + QStringLiteral(" for ") + projectName + QStringLiteral("...\n"));
    const bool pinned = co_await provider.setNodeVersion(projectName, nodeVersion);
    if (pinned)
        appendOutput(QStringLiteral("✓ Node ") + nodeVersion + QStringLiteral(" configured for ") + providerName
            + QStringLiteral(" site\n"));
    else
        appendOutput(QStringLiteral("⚠️ Could not configure the Node version in ") + providerName
            + QStringLiteral(". You may need to run: ") + hostCommand + QStringLiteral(" isolate-node ") + nodeVersion
            + QStringLiteral(" --site=") + projectName + QLatin1Char('\n'));
}

} // namespace tessary
