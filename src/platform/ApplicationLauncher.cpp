#include "platform/ApplicationLauncher.h"

#include "core/ChildProcess.h"
#include "core/Command.h"
#include "core/OrphanReaper.h"

#include <QFile>

#include <gio/gdesktopappinfo.h>

namespace tessary {

std::expected<void, QString> ApplicationLauncher::launch(const ApplicationLocator::Location &location)
{
    if (!location.desktopEntry.isEmpty()) {
        GDesktopAppInfo *info
            = g_desktop_app_info_new_from_filename(QFile::encodeName(location.desktopEntry).constData());
        if (!info)
            return std::unexpected(QStringLiteral("The desktop entry %1 cannot be read").arg(location.desktopEntry));
        GError *error = nullptr;
        const gboolean started = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
        g_object_unref(info);
        if (!started) {
            const QString message = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
            if (error)
                g_error_free(error);
            return std::unexpected(message);
        }
        return {};
    }
    if (location.executable.isEmpty())
        return std::unexpected(QStringLiteral("No executable is known"));
    return startDetached(location.executable);
}

std::expected<void, QString> ApplicationLauncher::startDetached(const QString &executable, const QStringList &arguments)
{
    // The application's output goes to the null device: a closed pipe would end it with SIGPIPE at its
    // first line. The shell only redirects; the program and its arguments reach it as positional
    // parameters, never as text to parse.
    Command command;
    command.executable = QStringLiteral("/bin/sh");
    command.arguments
        = QStringList { QStringLiteral("-c"), QStringLiteral(R"(exec "$0" "$@" >/dev/null 2>&1)"), executable }
        + arguments;
    command.keepOutput = false;
    auto child = ChildProcess::spawn(command);
    if (!child)
        return std::unexpected(child.error());
    // Nobody waits for an opened application; the reaper collects it when it ends.
    OrphanReaper::shared().release(child->pid());
    return {};
}

} // namespace tessary
