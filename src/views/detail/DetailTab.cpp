/*
 * Maps each project detail tab to the text shown on it, translated in the "DetailTab" context
 * except for the literal file name ".env".
 */
#include "views/detail/DetailTab.h"

#include <QCoreApplication>

namespace tessary {

QString title(DetailTab tab)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("DetailTab", text); };
    switch (tab) {
    case DetailTab::overview:
        return tr("Overview");
    case DetailTab::deploys:
        return tr("Deploys");
    case DetailTab::activity:
        // The label differs from the raw value, which stays "activity"; code that identifies tabs
        // must use the raw value, not this text.
        return tr("History");
    case DetailTab::agents:
        return tr("Agents");
    case DetailTab::commands:
        return tr("Commands");
    case DetailTab::logs:
        return tr("Logs");
    case DetailTab::dependencies:
        return tr("Dependencies");
    case DetailTab::variables:
        return tr("Variables");
    case DetailTab::backups:
        return tr("Backups");
    case DetailTab::envFile:
        return QStringLiteral(".env");
    }
    // Reached only by a value outside the enum, which gives an empty title.
    return {};
}

} // namespace tessary
