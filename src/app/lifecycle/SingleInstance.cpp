/*
 * Uses ownership of a session bus name to decide which process is the first instance. claim()
 * exports this object and tries to take the name; if that fails, it sends its URLs to the owner's
 * OpenFolders() and waits for the reply. The owner checks the sender's user, filters the URLs and
 * emits openRequested(). When there is no bus or no proper reply, the process runs on its own.
 */
#include "app/lifecycle/SingleInstance.h"

#include "core/Log.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace tessary {

SingleInstance::SingleInstance(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{ }

SingleInstance::~SingleInstance()
{
    // m_name is set in the other roles too, so the flag decides whether there is a registration to
    // give back.
    if (m_registered) {
        m_bus.unregisterObject(objectPath());
        m_bus.unregisterService(m_name);
    }
}

QString SingleInstance::busName(const QString &dataFolder)
{
    // Cleaning the path makes "/a/b/" and "/a/b" share a name. The 16 hex digits are the first 8
    // bytes of the hash; the "i" before them matters because a bus name element may not begin with
    // a digit.
    const QByteArray digest
        = QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("com.veldmark.Tessary.i") + QString::fromLatin1(digest);
}

QString SingleInstance::objectPath()
{
    return QStringLiteral("/com/veldmark/Tessary");
}

QList<QUrl> SingleInstance::fileUrls(const QStringList &arguments, const QString &workingDirectory)
{
    QList<QUrl> urls;
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl asUrl(argument, QUrl::StrictMode);
        // A one-letter scheme is treated as part of a path, not as a URL.
        if (asUrl.isValid() && !asUrl.scheme().isEmpty() && asUrl.scheme().size() > 1) {
            if (asUrl.isLocalFile())
                urls.append(asUrl);
            continue; // a web address or another scheme: not ours to open
        }
        // Resolved here, because the receiving instance may have another working directory:
        // "../demo" started from "/home/u/work" becomes "/home/u/demo".
        urls.append(QUrl::fromLocalFile(QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(argument))));
    }
    return urls;
}

SingleInstance::Role SingleInstance::claim(const QString &dataFolder, const QList<QUrl> &urls)
{
    m_name = busName(dataFolder);
    if (!m_bus.isConnected()) {
        Log::warning(QStringLiteral("Main UI"), QStringLiteral("No session bus: a second start opens a second window"));
        return Role::standalone;
    }
    // Exported before the name is taken, so whoever finds the name owned can call the object at
    // once.
    m_bus.registerObject(objectPath(), this, QDBusConnection::ExportAllSlots);
    // Without DontQueueService a refused process would wait in line and inherit the name later.
    const auto reply = m_bus.interface()->registerService(
        m_name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_registered = true;
        return Role::primary;
    }
    m_bus.unregisterObject(objectPath());

    QStringList texts;
    for (const QUrl &url : urls)
        texts.append(url.toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_name, objectPath(), QStringLiteral("com.veldmark.Tessary.Instance"), QStringLiteral("OpenFolders"));
    call << texts;
    // Blocks for up to 10 seconds. The call is made even with no URLs, since it also asks the
    // other instance to come forward.
    const QDBusMessage answer = m_bus.call(call, QDBus::Block, 10000);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return Role::handedOver;
    // The name is held but nobody answers (a hung first instance): better a second window than none.
    Log::warning(QStringLiteral("Main UI"),
        QStringLiteral("The running instance did not take the folders: %1").arg(answer.errorMessage()));
    return Role::standalone;
}

void SingleInstance::OpenFolders(const QStringList &urls)
{
    // A direct call within the process has no bus message to check. For bus calls the user id
    // comes from the bus daemon, not from the message's own content.
    if (calledFromDBus()) {
        const auto uid = connection().interface()->serviceUid(message().service());
        if (!uid.isValid() || uid.value() != uint(::getuid())) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the same user may hand over folders"));
            return;
        }
    }
    QList<QUrl> files;
    for (const QString &text : urls) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            files.append(url);
    }
    // Emitted even when no URL passed the filter.
    Q_EMIT openRequested(files);
}

} // namespace tessary
