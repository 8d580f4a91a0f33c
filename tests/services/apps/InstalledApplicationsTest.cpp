#include "services/apps/InstalledApplications.h"
#include "models/PreferredEditor.h"
#include "models/PreferredTerminal.h"
#include "platform/ApplicationLocator.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Points PATH and the XDG application folders at empty temporary folders for one test.
class IsolatedApplications
{
public:
    IsolatedApplications()
        : m_oldPath(qgetenv("PATH"))
        , m_oldDataDirs(qgetenv("XDG_DATA_DIRS"))
        , m_oldDataHome(qgetenv("XDG_DATA_HOME"))
    {
        QDir().mkpath(bin());
        QDir().mkpath(m_root.path() + QStringLiteral("/dirs/applications"));
        QDir().mkpath(applications());
        qputenv("PATH", bin().toUtf8());
        qputenv("XDG_DATA_DIRS", (m_root.path() + QStringLiteral("/dirs")).toUtf8());
        qputenv("XDG_DATA_HOME", (m_root.path() + QStringLiteral("/home")).toUtf8());
    }
    ~IsolatedApplications()
    {
        qputenv("PATH", m_oldPath);
        qputenv("XDG_DATA_DIRS", m_oldDataDirs);
        qputenv("XDG_DATA_HOME", m_oldDataHome);
    }
    QString bin() const { return m_root.path() + QStringLiteral("/bin"); }
    QString applications() const { return m_root.path() + QStringLiteral("/home/applications"); }

    void addExecutable(const QString &name, bool executable = true) const
    {
        const QString path = test::writeFile(bin() + QLatin1Char('/') + name, "#!/bin/sh\n");
        QFile::setPermissions(
            path, executable ? (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) : QFile::ReadOwner);
    }

private:
    QTemporaryDir m_root;
    QByteArray m_oldPath;
    QByteArray m_oldDataDirs;
    QByteArray m_oldDataHome;
};

} // namespace

TEST(InstalledApplicationsTest, InstalledDatabaseClientsComeFromPathAndDesktopEntries)
{
    IsolatedApplications apps;
    EXPECT_TRUE(installedCases<PreferredDatabase>().isEmpty());

    apps.addExecutable(QStringLiteral("dbeaver"));
    EXPECT_EQ(installedCases<PreferredDatabase>(), QList<PreferredDatabase> { PreferredDatabase::dbeaver });

    // A desktop entry counts as much as an executable; the result keeps table order.
    test::writeFile(apps.applications() + QStringLiteral("/pgadmin4.desktop"), "[Desktop Entry]\nName=pgAdmin 4\n");
    apps.addExecutable(QStringLiteral("tableplus"));
    EXPECT_EQ(installedCases<PreferredDatabase>(),
        (QList<PreferredDatabase> {
            PreferredDatabase::tableplus, PreferredDatabase::dbeaver, PreferredDatabase::pgadmin }));

    // A file that is not executable is not an installed program.
    apps.addExecutable(QStringLiteral("mysql-workbench"), false);
    EXPECT_FALSE(installedCases<PreferredDatabase>().contains(PreferredDatabase::mysqlWorkbench));
}

TEST(InstalledApplicationsTest, MacOnlyApplicationsAreNeverInstalled)
{
    IsolatedApplications apps;
    // Even a program of a plausible name does not stand in for an application without a counterpart.
    for (const char *name : { "sequel-ace", "dbngin", "xcode", "iterm", "iterm2" })
        apps.addExecutable(QString::fromLatin1(name));
    EXPECT_TRUE(installedCases<PreferredDatabase>().isEmpty());
    EXPECT_FALSE(ApplicationLocator::isInstalled(bundleIdentifier(PreferredEditor::xcode)));
    EXPECT_FALSE(ApplicationLocator::isInstalled(bundleIdentifier(PreferredTerminal::iterm)));
}

TEST(InstalledApplicationsTest, EditorsAndTerminalsAreLocatedByTheirIdentifier)
{
    IsolatedApplications apps;
    apps.addExecutable(QStringLiteral("code"));
    apps.addExecutable(QStringLiteral("kitty"));
    test::writeFile(apps.applications() + QStringLiteral("/dev.zed.Zed.desktop"), "[Desktop Entry]\n");

    const auto code = ApplicationLocator::locate(bundleIdentifier(PreferredEditor::vscode));
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->executable, apps.bin() + QStringLiteral("/code"));
    EXPECT_TRUE(code->desktopEntry.isEmpty());

    const auto zed = ApplicationLocator::locate(bundleIdentifier(PreferredEditor::zed));
    ASSERT_TRUE(zed.has_value());
    EXPECT_TRUE(zed->executable.isEmpty());
    EXPECT_EQ(zed->desktopEntry, apps.applications() + QStringLiteral("/dev.zed.Zed.desktop"));

    EXPECT_TRUE(ApplicationLocator::isInstalled(bundleIdentifier(PreferredTerminal::kitty)));
    EXPECT_FALSE(ApplicationLocator::isInstalled(bundleIdentifier(PreferredTerminal::ghostty)));
    EXPECT_FALSE(ApplicationLocator::isInstalled(bundleIdentifier(PreferredEditor::phpstorm)));
}
