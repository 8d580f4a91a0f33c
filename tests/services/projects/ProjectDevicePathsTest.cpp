/*
 * Checks how a project keeps one folder per device: a map from device identifier to path, beside
 * path(), which holds the folder on this machine. setPathForThisDevice() changes the two together
 * and leaves the entries of other machines alone.
 */
#include "services/projects/ProjectDevicePaths.h"
#include "models/Project.h"
#include "services/secrets/KeychainService.h"

#include <gtest/gtest.h>

using namespace tessary;

TEST(ProjectDevicePathsTest, FolderPerDeviceKeepsOtherMachines)
{
    const QString here = deviceIdentifier();
    const auto empty = makeProject(QStringLiteral("e"), QString(), ProjectType::laravel);
    // An empty path still gets an entry for this device, whereas clearing with nullopt, as at the
    // end, removes the entry.
    EXPECT_EQ(empty->devicePaths(), (QMap<QString, QString> { { here, QString() } }));
    const auto draft
        = makeProject(QStringLiteral("d"), QStringLiteral("/d"), ProjectType::wordpress, nullptr, nullptr, true);
    EXPECT_TRUE(draft->isDraft());
    EXPECT_EQ(draft->path(), QStringLiteral("/d"));
    EXPECT_EQ(draft->devicePaths(), (QMap<QString, QString> { { here, QStringLiteral("/d") } }));

    Project project(QStringLiteral("p"), QStringLiteral("/old"), ProjectType::laravel);
    // Compared at the end, to show that no change of device paths moves the modification time.
    const QDateTime updated = project.updatedAt();
    // Neither key is this device, so the next call has to add a third entry, not replace one.
    project.setDevicePaths(
        { { QStringLiteral("MAC-A"), QStringLiteral("/a") }, { QStringLiteral("MAC-B"), QStringLiteral("/b") } });
    setPathForThisDevice(project, QStringLiteral("/new"));
    EXPECT_EQ(project.path(), QStringLiteral("/new"));
    EXPECT_EQ(project.devicePaths(),
        (QMap<QString, QString> { { QStringLiteral("MAC-A"), QStringLiteral("/a") },
            { QStringLiteral("MAC-B"), QStringLiteral("/b") }, { here, QStringLiteral("/new") } }));
    setPathForThisDevice(project, QStringLiteral("/newer"));
    EXPECT_EQ(project.devicePaths().value(here), QStringLiteral("/newer"));
    EXPECT_EQ(project.devicePaths().size(), 3);

    setPathForThisDevice(project, std::nullopt);
    EXPECT_EQ(project.path(), QString());
    EXPECT_EQ(project.devicePaths(),
        (QMap<QString, QString> {
            { QStringLiteral("MAC-A"), QStringLiteral("/a") }, { QStringLiteral("MAC-B"), QStringLiteral("/b") } }));
    EXPECT_EQ(project.updatedAt(), updated);
}
