/*
 * Gives each sidebar filter its title, translated anew at every call, so a title the caller keeps
 * does not follow a later change of language.
 */
#include "services/projects/SidebarFilter.h"

#include <QCoreApplication>

namespace tessary {

QString sidebarFilterTitle(SidebarFilter filter)
{
    switch (filter) {
    case SidebarFilter::running:
        return QCoreApplication::translate("SidebarFilter", "Running");
    case SidebarFilter::modified:
        return QCoreApplication::translate("SidebarFilter", "Modified");
    case SidebarFilter::recent:
        return QCoreApplication::translate("SidebarFilter", "Recent");
    }
    return {};
}

} // namespace tessary
