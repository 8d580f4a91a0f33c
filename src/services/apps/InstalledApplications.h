#pragma once

#include "models/PreferredDatabase.h"

#include <QList>

namespace tessary {

// Which of the applications the user can prefer are on this machine. Every call asks the file system
// again (platform/ApplicationLocator), so an application installed meanwhile shows at once.
template <typename E> QList<E> installedCases();

// The database clients with at least one of their identifiers installed, in table order.
template <> QList<PreferredDatabase> installedCases<PreferredDatabase>();

} // namespace tessary
