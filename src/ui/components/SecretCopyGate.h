#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tessary {

// Copies a secret only after the user proved who they are. The check is installed by whoever can make
// it (the password dialog); with none installed every copy is refused. An allowed copy marks the
// clipboard data as a password for clipboard managers and clears it 60 seconds later, unless
// something else was copied meanwhile or "clearCopiedSecrets" is off.
class SecretCopyGate
{
public:
    using Authenticator = std::function<QCoro::Task<bool>(QString reason)>;

    static void setAuthenticator(Authenticator authenticator);
    static bool hasAuthenticator();

    // Whether the value was copied.
    static QCoro::Task<bool> copySecret(QString value, QString reason);
    // The clipboard write itself: the value, the password hint, the timed clearing.
    static void writeSecret(const QString &value);
    static constexpr int clearAfterMilliseconds = 60000;
    static inline const QString clearSettingKey = QStringLiteral("clearCopiedSecrets");
};

} // namespace tessary
