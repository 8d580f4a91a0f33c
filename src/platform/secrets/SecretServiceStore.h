#pragma once

#include "platform/secrets/SecretStore.h"

namespace tessary {

// The freedesktop Secret Service (gnome-keyring, KWallet, KeePassXC …) through libsecret's synchronous
// calls. Items carry the attributes "service" and "account" and live in the default collection.
//
// A locked keyring is unlocked through the service's own prompt when it offers one; when it stays
// locked the call reports `unavailable`, never `notFound`.
class SecretServiceStore final : public SecretStore
{
public:
    std::expected<QByteArray, SecretStoreError> read(const QString &service, const QString &account) override;
    std::expected<void, SecretStoreError> write(const QString &service, const QString &account, const QByteArray &value,
        const QString &label, ValueKind kind) override;
    std::expected<void, SecretStoreError> add(const QString &service, const QString &account, const QByteArray &value,
        const QString &label, ValueKind kind) override;
    std::expected<void, SecretStoreError> remove(const QString &service, const QString &account) override;
};

} // namespace tessary
