/*
 * Maps each database client to the fixed texts needed to show it and find it on the machine: an
 * icon name, its bundle identifiers and a macOS bundle path. The functions are independent lookups
 * without shared state. Their switches have no default branch, so a compiler that checks enum
 * switches can point out a client added to the enum but not here.
 */
#include "models/PreferredDatabase.h"

namespace tessary {

// Asset names cannot be derived from the raw value by lowercasing alone: "MySQL Workbench" has the
// hyphenated "icon-mysql-workbench", while "Beekeeper Studio" has just "icon-beekeeper".
QString iconName(PreferredDatabase database)
{
    switch (database) {
    case PreferredDatabase::tableplus:
        return QStringLiteral("icon-tableplus");
    case PreferredDatabase::sequelace:
        return QStringLiteral("icon-sequelace");
    case PreferredDatabase::dbeaver:
        return QStringLiteral("icon-dbeaver");
    case PreferredDatabase::datagrip:
        return QStringLiteral("icon-datagrip");
    case PreferredDatabase::mysqlWorkbench:
        return QStringLiteral("icon-mysql-workbench");
    case PreferredDatabase::pgadmin:
        return QStringLiteral("icon-pgadmin");
    case PreferredDatabase::dbngin:
        return QStringLiteral("icon-dbngin");
    case PreferredDatabase::beekeeper:
        return QStringLiteral("icon-beekeeper");
    }
    // Every enumerator returns above, so this is reached only by a value cast from outside the
    // enum.
    return {};
}

// The order within each list matters, since the first installed identifier wins. For tableplus,
// dbeaver and beekeeper the plain identifier therefore stands before the one with the setapp
// ending, which is used when the plain one is not installed.
QStringList bundleIdentifiers(PreferredDatabase database)
{
    switch (database) {
    case PreferredDatabase::tableplus:
        return { QStringLiteral("com.tinyapp.TablePlus"), QStringLiteral("com.tinyapp.TablePlus-setapp") };
    case PreferredDatabase::sequelace:
        return { QStringLiteral("com.sequel-ace.sequel-ace") };
    case PreferredDatabase::dbeaver:
        return { QStringLiteral("org.jkiss.dbeaver.core.product"),
            QStringLiteral("org.jkiss.dbeaver.core.product.setapp") };
    case PreferredDatabase::datagrip:
        return { QStringLiteral("com.jetbrains.datagrip") };
    case PreferredDatabase::mysqlWorkbench:
        return { QStringLiteral("com.oracle.workbench.MySQLWorkbench") };
    case PreferredDatabase::pgadmin:
        return { QStringLiteral("org.pgadmin.pgadmin4") };
    case PreferredDatabase::dbngin:
        return { QStringLiteral("com.sequel-pro.sequel-pro") };
    case PreferredDatabase::beekeeper:
        return { QStringLiteral("io.beekeeperstudio.desktop"), QStringLiteral("io.beekeeperstudio.desktop.setapp") };
    }
    return {};
}

// Bundle names are spelled out because they can differ from the display name: "pgAdmin" is
// "pgAdmin 4.app" and "MySQL Workbench" is "MySQLWorkbench.app", without the space.
QString applicationPath(PreferredDatabase database)
{
    switch (database) {
    case PreferredDatabase::tableplus:
        return QStringLiteral("/Applications/TablePlus.app");
    case PreferredDatabase::sequelace:
        return QStringLiteral("/Applications/Sequel Ace.app");
    case PreferredDatabase::dbeaver:
        return QStringLiteral("/Applications/DBeaver.app");
    case PreferredDatabase::datagrip:
        return QStringLiteral("/Applications/DataGrip.app");
    case PreferredDatabase::mysqlWorkbench:
        return QStringLiteral("/Applications/MySQLWorkbench.app");
    case PreferredDatabase::pgadmin:
        return QStringLiteral("/Applications/pgAdmin 4.app");
    case PreferredDatabase::dbngin:
        return QStringLiteral("/Applications/DBngin.app");
    case PreferredDatabase::beekeeper:
        return QStringLiteral("/Applications/Beekeeper Studio.app");
    }
    return {};
}

} // namespace tessary
