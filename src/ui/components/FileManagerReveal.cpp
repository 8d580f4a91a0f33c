/*
 * Sends a ShowItems call over the session bus without waiting and handles the reply in a callback,
 * where an error leads to opening the parent folder instead. The caller gets no result back.
 */
#include "ui/components/FileManagerReveal.h"

#include "core/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tessary::FileManagerReveal {

void reveal(const QString &path)
{
    // The receiver is another process with its own working directory, so a relative path has to be
    // made absolute first.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList { url.toString() } << QString();
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    const QString name = QFileInfo(path).fileName();
    // The reply arrives after reveal has returned, so path and name are captured by value. The
    // watcher has no parent and is released here.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path, name](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        if (finished->isError()) {
            // No file manager service: the folder that holds the item is the next best thing.
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        }
        Log::info(QStringLiteral("File System"), QStringLiteral("Opened in the file manager: ") + name);
    });
}

} // namespace tessary::FileManagerReveal
