/*
 * Keeps secrets in a hash keyed by the service and account pair, with one mutex guarding the
 * items, the refusal reason and the call counter. The four store operations follow the same path:
 * lock, count, refuse if a reason is set, then touch the items. The inspection methods skip the
 * counting and the refusal, so a test can look inside a store that is refusing.
 */
#include "platform/secrets/InMemorySecretStore.h"

#include <QMutexLocker>

namespace tessary {

std::expected<QByteArray, SecretStoreError> InMemorySecretStore::read(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    // Counted before the refusal check: one refused read and one good read make callCount() 2.
    ++m_calls;
    if (m_unavailable)
        return std::unexpected(SecretStoreError::unavailable(*m_unavailable));
    const auto found = m_items.constFind(Key(service, account));
    if (found == m_items.cend())
        return std::unexpected(SecretStoreError::notFound());
    return found->value;
}

std::expected<void, SecretStoreError> InMemorySecretStore::write(
    const QString &service, const QString &account, const QByteArray &value, const QString &label, ValueKind kind)
{
    QMutexLocker lock(&m_mutex);
    ++m_calls;
    if (m_unavailable)
        return std::unexpected(SecretStoreError::unavailable(*m_unavailable));
    // Replaces the whole entry under an existing key, label and kind included, not just its value.
    m_items.insert(Key(service, account), Item { value, label, kind });
    return {};
}

std::expected<void, SecretStoreError> InMemorySecretStore::add(
    const QString &service, const QString &account, const QByteArray &value, const QString &label, ValueKind kind)
{
    QMutexLocker lock(&m_mutex);
    ++m_calls;
    if (m_unavailable)
        return std::unexpected(SecretStoreError::unavailable(*m_unavailable));
    const Key key(service, account);
    if (m_items.contains(key))
        return std::unexpected(SecretStoreError::alreadyExists());
    m_items.insert(key, Item { value, label, kind });
    return {};
}

std::expected<void, SecretStoreError> InMemorySecretStore::remove(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    ++m_calls;
    if (m_unavailable)
        return std::unexpected(SecretStoreError::unavailable(*m_unavailable));
    // The result is ignored, so removing an absent key succeeds too.
    m_items.remove(Key(service, account));
    return {};
}

void InMemorySecretStore::setUnavailable(std::optional<QString> reason)
{
    QMutexLocker lock(&m_mutex);
    // Only nullopt ends the refusal; an empty text still refuses. Stored items survive it.
    m_unavailable = std::move(reason);
}

std::optional<InMemorySecretStore::Item> InMemorySecretStore::item(const QString &service, const QString &account) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_items.constFind(Key(service, account));
    if (found == m_items.cend())
        return std::nullopt;
    return *found;
}

int InMemorySecretStore::itemCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_items.size());
}

int InMemorySecretStore::callCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

} // namespace tessary
