/*
 * Copies a secret to the clipboard only after an installed authenticator has agreed, and refuses
 * when none is installed. copySecret() awaits the answer and then calls writeSecret(), which does
 * no asking of its own. Unless the stored setting is false, a timer later clears the clipboard,
 * provided its change counter has not moved.
 */
#include "ui/components/SecretCopyGate.h"

#include "core/Log.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

namespace tessary {

namespace {

SecretCopyGate::Authenticator &installedAuthenticator()
{
    static SecretCopyGate::Authenticator authenticator;
    return authenticator;
}

// Counts clipboard changes, so a timed clearing can tell whether its secret is still there.
quint64 &clipboardGeneration()
{
    static quint64 generation = 0;
    static const bool watching = [] {
        QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [] { ++clipboardGeneration(); });
        return true;
    }();
    Q_UNUSED(watching);
    return generation;
}

} // namespace

void SecretCopyGate::setAuthenticator(Authenticator authenticator)
{
    installedAuthenticator() = std::move(authenticator);
}

bool SecretCopyGate::hasAuthenticator()
{
    return bool(installedAuthenticator());
}

// The arguments are taken by value because the coroutine outlives the call that started it.
QCoro::Task<bool> SecretCopyGate::copySecret(QString value, QString reason)
{
    // A local copy keeps the function alive during the wait, even if setAuthenticator() replaces
    // the installed one.
    const Authenticator authenticator = installedAuthenticator();
    if (!authenticator) {
        Log::warning(
            QStringLiteral("Secrets"), QStringLiteral("Refused to copy a secret: no way to confirm it is you"));
        co_return false;
    }
    const bool allowed = co_await authenticator(reason);
    if (!allowed)
        co_return false;
    writeSecret(value);
    co_return true;
}

void SecretCopyGate::writeSecret(const QString &value)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    auto *data = new QMimeData;
    data->setText(value);
    // Clipboard managers keep no history of data marked this way.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    clipboard->setMimeData(data);
    const quint64 written = clipboardGeneration();
    const std::optional<bool> clear = UserDefaults::standard().storedBool(clearSettingKey);
    if (!clear.value_or(true))
        return;
    // If the counter was 3 after the write and another copy makes it 4, the newer content stays.
    // The timer holds only the number, not the secret.
    QTimer::singleShot(clearAfterMilliseconds, QApplication::instance(), [written] {
        if (clipboardGeneration() == written)
            QApplication::clipboard()->clear();
    });
}

} // namespace tessary
