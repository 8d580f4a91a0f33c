#pragma once

#include "QuietSystemLog.h"
#include "platform/ApplicationActivity.h"
#include "platform/DesktopNotifications.h"
#include "platform/LauncherBadge.h"
#include "platform/UserDefaults.h"
#include "services/activity/ActivityService.h"
#include "services/activity/SystemNotifier.h"

#include <QDBusConnection>
#include <QTemporaryDir>

#include <memory>

namespace tessary::test {

// What an activity service of a test's own stands on: a private folder and settings, a system log
// that takes nothing, and a system notifier whose desktop services reach no bus.
struct ActivityRig
{
    std::unique_ptr<ActivityService> makeService(bool writesToDisk)
    {
        ActivityService::Options options;
        options.defaults = &defaults;
        options.systemLog = &systemLog;
        options.dataFolder = folder.path();
        options.writesToDisk = writesToDisk;
        options.systemNotifier = &notifier;
        return std::make_unique<ActivityService>(options);
    }

    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    QuietSystemLog systemLog;
    const QDBusConnection noBus { QStringLiteral("no-bus") };
    DesktopNotifications notifications { noBus };
    LauncherBadge badge { noBus };
    SystemNotifier notifier { defaults, ApplicationActivity::shared(), notifications, badge, true };
};

} // namespace tessary::test
