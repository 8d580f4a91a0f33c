#include "services/sync/FileSyncService.h"

#include "core/SharedInstance.h"

#include <QDir>

namespace tessary {

FileSyncService &FileSyncService::shared()
{
    return SharedInstance<FileSyncService>::get();
}

QString FileSyncService::sshConnectionOptions()
{
    return QStringLiteral("-o IPQoS=none -o StrictHostKeyChecking=accept-new -o ConnectTimeout=30 "
                          "-o ServerAliveInterval=15 -o ServerAliveCountMax=4");
}

QString FileSyncService::sshIdentityOptions(const std::optional<QString> &keyPath)
{
    if (!keyPath || keyPath->trimmed().isEmpty())
        return {};
    QString path = *keyPath;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return QStringLiteral("-i \"%1\" -o IdentitiesOnly=yes ").arg(path);
}

QString FileSyncService::rsyncSshOption(
    int port, bool usesPassword, const std::optional<QString> &keyPath, const std::optional<QString> &jumpHosts)
{
    // A password login needs no option of its own: the expect script around rsync answers the prompt.
    Q_UNUSED(usesPassword);
    QString option = QStringLiteral("-e 'ssh ");
    if (port != 22)
        option += QStringLiteral("-p %1 ").arg(port);
    if (jumpHosts && !jumpHosts->trimmed().isEmpty())
        option += QStringLiteral("-J \"%1\" ").arg(jumpHosts->trimmed());
    option += sshIdentityOptions(keyPath);
    option += sshConnectionOptions();
    option += QStringLiteral("' ");
    return option;
}

QString FileSyncService::escapeForExpect(const QString &command)
{
    QString escaped;
    escaped.reserve(command.size() + 16);
    for (const QChar c : command) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '"':
        case '$':
        case '[':
        case ']':
            escaped += QLatin1Char('\\');
            escaped += c;
            break;
        case '\'':
            escaped += QStringLiteral("\\047");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace tessary
