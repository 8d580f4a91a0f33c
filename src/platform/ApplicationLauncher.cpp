#include "platform/ApplicationLauncher.h"

#include "core/ChildProcess.h"
#include "core/OwnThread.h"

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
    ChildProcess::Request request;
    request.executable = executable;
    request.arguments = arguments;
    request.ownProcessGroup = true;
    auto child = ChildProcess::spawn(request);
    if (!child)
        return std::unexpected(child.error());
    child->closePipes();
    const pid_t pid = child->pid();
    runOnOwnThread([pid] { ChildProcess::waitAndReap(pid); });
    return {};
}

} // namespace tessary
