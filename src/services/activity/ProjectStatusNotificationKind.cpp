/*
 * Maps each notification kind to its title and settings key through one table indexed by the
 * enum's integer value. The title is translated when asked for, and the key feeds the lookup that
 * decides whether the kind is on.
 */
#include "services/activity/ProjectStatusNotificationKind.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>

namespace tessary {

namespace {

struct KindDescription
{
    const char *title;
    const char *settingKey;
};

// Rows must follow the enum's declaration order: runtimeFailed has value 2 and so reads the third
// row.
constexpr KindDescription descriptions[] = {
    { QT_TRANSLATE_NOOP("ProjectStatusNotificationKind", "Dev server started"), "notifyDevServerStarted" },
    { QT_TRANSLATE_NOOP("ProjectStatusNotificationKind", "Dev server stopped"), "notifyDevServerStopped" },
    { QT_TRANSLATE_NOOP("ProjectStatusNotificationKind", "Runtime failed to start"), "notifyRuntimeFailed" },
    { QT_TRANSLATE_NOOP("ProjectStatusNotificationKind", "Health needs attention"), "notifyHealthDegraded" },
    { QT_TRANSLATE_NOOP("ProjectStatusNotificationKind", "Project folder is missing"), "notifyFolderMissing" },
};

// Catches a kind added without a row here, but compares counts only, so swapped rows would still
// compile.
static_assert(std::size(descriptions) == rawValueTable(ProjectStatusNotificationKind {}).size());

} // namespace

QString title(ProjectStatusNotificationKind kind)
{
    return QCoreApplication::translate("ProjectStatusNotificationKind", descriptions[int(kind)].title);
}

QString settingKey(ProjectStatusNotificationKind kind)
{
    return QString::fromLatin1(descriptions[int(kind)].settingKey);
}

bool isEnabled(ProjectStatusNotificationKind kind, const UserDefaults &defaults)
{
    return defaults.storedBool(settingKey(kind)).value_or(true);
}

} // namespace tessary
