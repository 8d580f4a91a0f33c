/*
 * Answers questions about paths and removes folder trees through stateless calls. File-system
 * errors arrive as std::error_code and become return values, and the slow removal has a variant to
 * await.
 */
#include "services/creation/run/BuildFolder.h"

#include <QDir>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <filesystem>
#include <system_error>

namespace tessary {

bool BuildFolder::hasContent(const QString &path)
{
    const QStringList names
        = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        if (!name.startsWith(u'.') || name == QLatin1String(".git"))
            return true;
    return false;
}

std::expected<void, QString> BuildFolder::removeTree(const QString &path)
{
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(path.toStdString()), error);
    if (error)
        return std::unexpected(QString::fromStdString(error.message()));
    return {};
}

QCoro::Task<std::expected<void, QString>> BuildFolder::removeTreeInBackground(const QString &path)
{
    // The lambda copies the path, so the worker thread reads its own string and not the caller's
    // reference.
    QFuture<std::expected<void, QString>> removal = QtConcurrent::run([path] { return removeTree(path); });
    co_return co_await removal;
}

bool BuildFolder::exists(const QString &path)
{
    std::error_code error;
    // The link itself is examined, not its target. An error other than absence, such as an
    // unsearchable parent, also gives false.
    return std::filesystem::symlink_status(std::filesystem::path(path.toStdString()), error).type()
        != std::filesystem::file_type::not_found
        && !error;
}

QString BuildFolder::withHomeAbbreviated(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    // The slash keeps sibling names apart: with home "/home/me", "/home/me/x" becomes "~/x" but
    // "/home/menu" stays whole.
    if (path.startsWith(home + u'/'))
        return QStringLiteral("~") + path.sliced(home.size());
    return path;
}

} // namespace tessary
