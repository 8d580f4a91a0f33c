#pragma once

#include "core/RawValue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessary {

// The database clients the user can prefer. The raw value is the display name and the stored text
// (user default "preferredDatabase", default "TablePlus").
enum class PreferredDatabase { tableplus, sequelace, dbeaver, datagrip, mysqlWorkbench, pgadmin, dbngin, beekeeper };

constexpr auto rawValueTable(PreferredDatabase)
{
    using P = PreferredDatabase;
    return std::to_array<RawValuePair<P>>({ { P::tableplus, "TablePlus" }, { P::sequelace, "Sequel Ace" },
        { P::dbeaver, "DBeaver" }, { P::datagrip, "DataGrip" }, { P::mysqlWorkbench, "MySQL Workbench" },
        { P::pgadmin, "pgAdmin" }, { P::dbngin, "DBngin" }, { P::beekeeper, "Beekeeper Studio" } });
}

QString iconName(PreferredDatabase database);
// At least one identifier, most preferred first; the opener takes the first one that is installed
// (services/apps/InstalledApplications.h finds which are).
QStringList bundleIdentifiers(PreferredDatabase database);
// The macOS bundle location, kept as the record of the design; on Linux the identifiers are looked up.
QString applicationPath(PreferredDatabase database);

} // namespace tessary
