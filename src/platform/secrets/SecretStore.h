#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace tessary {

// Why a secret-store call did not do what was asked. `notFound` (no such item) is kept apart from
// `unavailable` (no store, a locked or refusing store, an unreadable answer): a caller that would create
// a missing item must never mistake a locked store for an empty one.
struct SecretStoreError
{
    enum class Kind { notFound, alreadyExists, unavailable };

    Kind kind = Kind::unavailable;
    // For `unavailable`: what the store said, in words a user can act on.
    QString detail;

    static SecretStoreError notFound() { return { Kind::notFound, {} }; }
    static SecretStoreError alreadyExists() { return { Kind::alreadyExists, {} }; }
    static SecretStoreError unavailable(const QString &detail) { return { Kind::unavailable, detail }; }

    QString message() const;
};

// The system's store of passwords and keys: generic items identified by a service and an account,
// each holding bytes. Every call is synchronous and may be made from any thread.
class SecretStore
{
public:
    // How the value is tagged in the store, so other tools show text items as text.
    enum class ValueKind { text, binary };

    virtual ~SecretStore() = default;

    // The value of the item, or notFound / unavailable.
    virtual std::expected<QByteArray, SecretStoreError> read(const QString &service, const QString &account) = 0;

    // Creates the item or replaces its value in place; on failure the old value stays as it was.
    virtual std::expected<void, SecretStoreError> write(
        const QString &service, const QString &account, const QByteArray &value, const QString &label, ValueKind kind)
        = 0;

    // Creates the item only when none exists yet (alreadyExists otherwise); never replaces a value.
    virtual std::expected<void, SecretStoreError> add(
        const QString &service, const QString &account, const QByteArray &value, const QString &label, ValueKind kind)
        = 0;

    // Removes the item; an item that does not exist counts as removed.
    virtual std::expected<void, SecretStoreError> remove(const QString &service, const QString &account) = 0;
};

} // namespace tessary
