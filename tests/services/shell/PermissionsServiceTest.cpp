/*
 * Checks the permission switches through the process-wide settings store: a switch nobody has
 * written counts as on, a write takes effect at once, and the log entry about it arrives later
 * through the event loop. The remaining tests pin the texts, raw values and settings keys, since
 * stored settings and the refusals shown by other services depend on their exact spelling.
 */
#include "services/shell/PermissionsService.h"
#include "platform/UserDefaults.h"
#include "services/activity/ActivityService.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace tessary;
using Permission = PermissionsService::Permission;

namespace {

class PermissionsServiceTest : public testing::Test
{
protected:
    // The settings are shared by the whole process, so a switch turned off in one test would
    // otherwise stay off in the next. The activity log is not cleared here.
    void SetUp() override { UserDefaults::standard().clear(); }
};

} // namespace

TEST_F(PermissionsServiceTest, EverySwitchIsOnUntilWritten)
{
    EXPECT_TRUE(PermissionsService::isFolderAccessEnabled());
    EXPECT_TRUE(PermissionsService::isGitScanningEnabled());
    EXPECT_TRUE(PermissionsService().isShellExecutionEnabled());
    EXPECT_TRUE(PermissionsService::isNetworkAccessEnabled());
    EXPECT_TRUE(PermissionsService::isHerdIntegrationEnabled());

    const QList<std::pair<Permission, bool>> expected
        = { { Permission::folderAccess, true }, { Permission::gitScanning, true }, { Permission::shellExecution, true },
              { Permission::networkAccess, true }, { Permission::herdIntegration, true } };
    // Compares the order as well as the values; a later test picks shell execution by its
    // position, index 2.
    EXPECT_EQ(PermissionsService::allStates(), expected);
}

TEST_F(PermissionsServiceTest, TurningShellExecutionOffStoresFalseAndLogsTheEnglishTitle)
{
    ActivityService &activity = ActivityService::shared();
    PermissionsService::setEnabled(Permission::shellExecution, false);

    // Stored at once; the log line follows in its own GUI-thread task.
    EXPECT_FALSE(PermissionsService::isShellExecutionEnabled());
    EXPECT_EQ(UserDefaults::standard().storedBool(QStringLiteral("permissionShellExecution")), false);
    // The newest entry is at the front. Waiting on its thread name is needed because the write
    // returns before the entry exists.
    ASSERT_TRUE(test::waitUntil([&] { return activity.entries().front().thread == QStringLiteral("Permissions"); }));
    EXPECT_EQ(activity.entries().front().status, QStringLiteral("Shell Command Execution disabled"));
    EXPECT_EQ(activity.entries().front().type, ActivityType::info);

    PermissionsService::setEnabled(Permission::shellExecution, true);
    EXPECT_TRUE(PermissionsService::isShellExecutionEnabled());
    EXPECT_EQ(UserDefaults::standard().storedBool(QStringLiteral("permissionShellExecution")), true);
    // Waits for the text this time: the front entry already belongs to "Permissions" from the
    // first change, so a wait on the thread name would end too early.
    ASSERT_TRUE(test::waitUntil(
        [&] { return activity.entries().front().status == QStringLiteral("Shell Command Execution enabled"); }));

    const auto states = PermissionsService::allStates();
    EXPECT_EQ(states.at(2), (std::pair { Permission::shellExecution, true }));
}

TEST_F(PermissionsServiceTest, StoredValuesUseTheBooleanReading)
{
    // The switches need not be stored as booleans: the string "no" reads as off and the integer 1
    // as on. "no" is the telling case, since a missing value would give on.
    UserDefaults::standard().setString(QStringLiteral("permissionNetworkAccess"), QStringLiteral("no"));
    UserDefaults::standard().setInteger(QStringLiteral("permissionHerdIntegration"), 1);
    EXPECT_FALSE(PermissionsService::isNetworkAccessEnabled());
    EXPECT_TRUE(PermissionsService::isHerdIntegrationEnabled());
}

TEST_F(PermissionsServiceTest, RefusalSentenceTitlesAndRawValues)
{
    EXPECT_EQ(PermissionsService::disabledMessage(Permission::networkAccess),
        QStringLiteral("Network & API Access is turned off in Settings \u2192 Permissions."));
    EXPECT_EQ(disabledMessage(Permission::shellExecution),
        QStringLiteral("Shell Command Execution is turned off in Settings \u2192 Permissions."));
    EXPECT_EQ(PermissionsService::summary(Permission::gitScanning),
        QStringLiteral("Detect git repositories, read branch info, commit history, and file status."));

    EXPECT_EQ(fromRawValue<Permission>(QStringLiteral("Herd Integration")), Permission::herdIntegration);
    // Raw values match exactly. Another letter case, the enumerator's name and the settings key
    // are all refused, so the three spellings cannot be swapped.
    for (const char *text : { "herd integration", "herdIntegration", "permissionHerdIntegration" })
        EXPECT_EQ(fromRawValue<Permission>(QString::fromLatin1(text)), std::nullopt) << text;

    QStringList keys;
    for (const Permission permission : allCases<Permission>())
        keys.append(PermissionsService::userDefaultsKey(permission));
    // Renaming a key would make a switch the user had turned off read as unwritten, and so as on
    // again.
    EXPECT_EQ(keys,
        (QStringList { QStringLiteral("permissionFolderAccess"), QStringLiteral("permissionGitScanning"),
            QStringLiteral("permissionShellExecution"), QStringLiteral("permissionNetworkAccess"),
            QStringLiteral("permissionHerdIntegration") }));
}
