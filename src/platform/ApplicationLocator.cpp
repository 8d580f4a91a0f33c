#include "platform/ApplicationLocator.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <string_view>

namespace tessary {

namespace {

// Up to four names of each kind; unused places stay empty.
using Names = std::array<std::string_view, 4>;

struct LinuxApplication
{
    std::string_view bundleIdentifier;
    Names executables;
    Names desktopEntries;
};

// The one table from the identifiers of the stored choices to their Linux counterparts. An identifier
// missing here (Sequel Ace, DBngin, Xcode, iTerm, the Setapp editions) has none.
const std::array kApplications = std::to_array<LinuxApplication>({
    // Database clients
    { "com.tinyapp.TablePlus", { "tableplus" }, { "tableplus.desktop" } },
    { "org.jkiss.dbeaver.core.product", { "dbeaver", "dbeaver-ce" },
        { "dbeaver.desktop", "dbeaver-ce.desktop", "io.dbeaver.DBeaverCommunity.desktop" } },
    { "com.jetbrains.datagrip", { "datagrip", "datagrip.sh" }, { "jetbrains-datagrip.desktop", "datagrip.desktop" } },
    { "com.oracle.workbench.MySQLWorkbench", { "mysql-workbench" }, { "mysql-workbench.desktop" } },
    { "org.pgadmin.pgadmin4", { "pgadmin4" }, { "pgadmin4.desktop" } },
    { "io.beekeeperstudio.desktop", { "beekeeper-studio" },
        { "beekeeper-studio.desktop", "io.beekeeperstudio.desktop.desktop" } },
    // Editors
    { "com.microsoft.VSCode", { "code" }, { "code.desktop", "com.visualstudio.code.desktop" } },
    { "com.todesktop.230313mzl4w4u92", { "cursor" }, { "cursor.desktop" } },
    { "dev.zed.Zed", { "zed", "zeditor" }, { "dev.zed.Zed.desktop", "zed.desktop" } },
    { "com.jetbrains.PhpStorm", { "phpstorm", "phpstorm.sh" }, { "jetbrains-phpstorm.desktop", "phpstorm.desktop" } },
    { "com.sublimetext.4", { "subl" }, { "sublime_text.desktop", "com.sublimetext.three.desktop" } },
    // Terminals; the system terminal is whatever the desktop provides.
    { "com.apple.Terminal", { "x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal" },
        { "org.gnome.Terminal.desktop", "org.kde.konsole.desktop", "xfce4-terminal.desktop" } },
    { "dev.warp.Warp-Stable", { "warp-terminal" }, { "dev.warp.Warp.desktop", "warp-terminal.desktop" } },
    { "net.kovidgoyal.kitty", { "kitty" }, { "kitty.desktop" } },
    { "org.alacritty", { "alacritty" }, { "Alacritty.desktop", "alacritty.desktop" } },
    { "com.mitchellh.ghostty", { "ghostty" }, { "com.mitchellh.ghostty.desktop", "ghostty.desktop" } },
});

const LinuxApplication *entryFor(const QString &bundleIdentifier)
{
    const QByteArray wanted = bundleIdentifier.toUtf8();
    for (const LinuxApplication &app : kApplications)
        if (app.bundleIdentifier == std::string_view(wanted.constData(), size_t(wanted.size())))
            return &app;
    return nullptr;
}

QStringList toList(const Names &names)
{
    QStringList list;
    for (std::string_view name : names)
        if (!name.empty())
            list.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
    return list;
}

// PATH is read on every call so that a changed environment (and the tests) take effect at once.
QString findExecutable(const QString &name)
{
    const QStringList folders = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        const QFileInfo candidate(folder + QLatin1Char('/') + name);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

QString findDesktopEntry(const QString &name)
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &folder : folders) {
        const QFileInfo candidate(folder + QLatin1Char('/') + name);
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

} // namespace

QStringList ApplicationLocator::executableNames(const QString &bundleIdentifier)
{
    const LinuxApplication *app = entryFor(bundleIdentifier);
    return app ? toList(app->executables) : QStringList();
}

QStringList ApplicationLocator::desktopEntryNames(const QString &bundleIdentifier)
{
    const LinuxApplication *app = entryFor(bundleIdentifier);
    return app ? toList(app->desktopEntries) : QStringList();
}

std::optional<ApplicationLocator::Location> ApplicationLocator::locate(const QString &bundleIdentifier)
{
    Location location;
    for (const QString &name : executableNames(bundleIdentifier)) {
        location.executable = findExecutable(name);
        if (!location.executable.isEmpty())
            break;
    }
    for (const QString &name : desktopEntryNames(bundleIdentifier)) {
        location.desktopEntry = findDesktopEntry(name);
        if (!location.desktopEntry.isEmpty())
            break;
    }
    if (location.executable.isEmpty() && location.desktopEntry.isEmpty())
        return std::nullopt;
    return location;
}

bool ApplicationLocator::isInstalled(const QString &bundleIdentifier)
{
    return locate(bundleIdentifier).has_value();
}

} // namespace tessary
