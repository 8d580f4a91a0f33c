#pragma once

#include "platform/secrets/SecretStore.h"

#include <QHash>
#include <QMutex>
#include <QPair>

#include <optional>

namespace tessary {

// A secret store held in memory, for unit tests: behaves like the Secret Service, can be made to refuse
// (as a locked or missing keyring does) and counts the calls that reach it.
class InMemorySecretStore final : public SecretStore
{
public:
    struct Item
    {
        QByteArray value;
        QString label;
        ValueKind kind = ValueKind::text;
    };

    std::expected<QByteArray, SecretStoreError> read(const QString &service, const QString &account) override;
    std::expected<void, SecretStoreError> write(const QString &service, const QString &account, const QByteArray &value,
        const QString &label, ValueKind kind) override;
    std::expected<void, SecretStoreError> add(const QString &service, const QString &account, const QByteArray &value,
        const QString &label, ValueKind kind) override;
    std::expected<void, SecretStoreError> remove(const QString &service, const QString &account) override;

    // While set, every call fails with this reason and changes nothing.
    void setUnavailable(std::optional<QString> reason);

    std::optional<Item> item(const QString &service, const QString &account) const;
    int itemCount() const;
    // Calls made since construction, refused ones included.
    int callCount() const;

private:
    using Key = QPair<QString, QString>;

    mutable QMutex m_mutex;
    QHash<Key, Item> m_items;
    std::optional<QString> m_unavailable;
    int m_calls = 0;
};

} // namespace tessary
