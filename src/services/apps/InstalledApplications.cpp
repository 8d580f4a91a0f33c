/*
 * Keeps the database clients for which the application locator finds at least one identifier, in
 * the order of the case list.
 */
#include "services/apps/InstalledApplications.h"

#include "platform/ApplicationLocator.h"

namespace tessary {

template <> QList<PreferredDatabase> installedCases<PreferredDatabase>()
{
    QList<PreferredDatabase> installed;
    for (PreferredDatabase database : allCases<PreferredDatabase>()) {
        const QStringList identifiers = bundleIdentifiers(database);
        for (const QString &identifier : identifiers) {
            if (ApplicationLocator::isInstalled(identifier)) {
                installed.append(database);
                // One hit is enough; going on would list a client twice when two of its
                // identifiers are installed.
                break;
            }
        }
    }
    return installed;
}

} // namespace tessary
