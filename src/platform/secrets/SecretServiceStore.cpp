#include "platform/secrets/SecretServiceStore.h"

#include <libsecret/secret.h>

#include <memory>

namespace tessary {

namespace {

// Items are matched by service and account alone, so an item written by another tool with the same two
// attributes is the same item; the schema name is still recorded on the items we create.
const SecretSchema &itemSchema()
{
    static const SecretSchema schema = {
        "com.veldmark.Tessary.Item",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
    };
    return schema;
}

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct HashTableUnref
{
    void operator()(GHashTable *table) const { g_hash_table_unref(table); }
};
struct ValueUnref
{
    void operator()(SecretValue *value) const { secret_value_unref(value); }
};
struct ErrorFree
{
    void operator()(GError *error) const { g_error_free(error); }
};
struct ObjectListFree
{
    void operator()(GList *list) const { g_list_free_full(list, g_object_unref); }
};

using ServicePtr = std::unique_ptr<SecretService, GObjectUnref>;
using CollectionPtr = std::unique_ptr<SecretCollection, GObjectUnref>;
using ItemPtr = std::unique_ptr<SecretItem, GObjectUnref>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using ObjectListPtr = std::unique_ptr<GList, ObjectListFree>;

QString errorText(const GError *error)
{
    return error && error->message ? QString::fromUtf8(error->message) : QString();
}

// One attempt at an operation. A failure that came back from the bus (rather than a locked or missing
// item) marks the attempt, so the caller can reconnect once: a keyring daemon that was restarted leaves
// the cached connection and its session stale.
struct Attempt
{
    bool failedOnBus = false;

    SecretStoreError busFailure(const QString &what, const GError *error)
    {
        failedOnBus = true;
        const QString said = errorText(error);
        return SecretStoreError::unavailable(said.isEmpty() ? what : what + QStringLiteral(": ") + said);
    }
};

SecretStoreError lockedError()
{
    return SecretStoreError::unavailable(QStringLiteral("The keyring is locked"));
}

// The attribute table owns copies of its strings.
AttributesPtr attributesFor(const QString &service, const QString &account)
{
    AttributesPtr table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(table.get(), g_strdup("service"), g_strdup(service.toUtf8().constData()));
    g_hash_table_insert(table.get(), g_strdup("account"), g_strdup(account.toUtf8().constData()));
    return table;
}

bool anyLocked(GList *items)
{
    for (GList *node = items; node; node = node->next)
        if (secret_item_get_locked(static_cast<SecretItem *>(node->data)))
            return true;
    return false;
}

ValuePtr makeValue(const QByteArray &bytes, SecretStore::ValueKind kind)
{
    const char *contentType = kind == SecretStore::ValueKind::text ? "text/plain" : "application/octet-stream";
    return ValuePtr(secret_value_new(bytes.constData(), gssize(bytes.size()), contentType));
}

// Everything one operation works with: the service, the item's attributes and every item that has them,
// unlocked where the keyring offers its prompt and with their secrets loaded. Items that stay locked are
// kept in the list, so "locked" is never taken for "absent".
class ItemQuery
{
public:
    ItemQuery(SecretService *service, GHashTable *attributes, Attempt &attempt)
        : m_service(service)
        , m_attributes(attributes)
        , m_attempt(attempt)
    { }

    std::expected<void, SecretStoreError> search()
    {
        const auto flags = SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
        GError *raw = nullptr;
        m_items.reset(secret_service_search_sync(m_service, &itemSchema(), m_attributes, flags, nullptr, &raw));
        ErrorPtr error(raw);
        if (error)
            return std::unexpected(
                m_attempt.busFailure(QStringLiteral("The keyring couldn't be searched"), error.get()));
        return {};
    }

    GList *items() const { return m_items.get(); }
    Attempt &attempt() { return m_attempt; }

    // Whether the collection new items go to exists and is locked (and so may hide items from a search).
    bool defaultCollectionLocked()
    {
        CollectionPtr collection(secret_collection_for_alias_sync(
            m_service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr));
        return collection && secret_collection_get_locked(collection.get());
    }

    // The collection new items go to; a locked one is offered for unlocking through the keyring's prompt.
    std::expected<CollectionPtr, SecretStoreError> unlockedDefaultCollection()
    {
        GError *raw = nullptr;
        CollectionPtr collection(secret_collection_for_alias_sync(
            m_service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &raw));
        ErrorPtr error(raw);
        if (error)
            return std::unexpected(m_attempt.busFailure(QStringLiteral("The keyring couldn't be opened"), error.get()));
        if (!collection)
            return std::unexpected(
                SecretStoreError::unavailable(QStringLiteral("The keyring has no default collection")));
        if (!secret_collection_get_locked(collection.get()))
            return collection;
        GList single { collection.get(), nullptr, nullptr };
        GList *unlockedRaw = nullptr;
        raw = nullptr;
        secret_service_unlock_sync(m_service, &single, nullptr, &unlockedRaw, &raw);
        ErrorPtr unlockError(raw);
        ObjectListPtr unlocked(unlockedRaw);
        if (!unlocked)
            return std::unexpected(lockedError());
        return collection;
    }

    // Creates the item without replacing anything: a password or key that a locked keyring hid from the
    // search must never be overwritten once the keyring is unlocked. When unlocking reveals items, they
    // are left in items() for the caller, and nothing is created.
    std::expected<void, SecretStoreError> create(
        const QByteArray &value, const QString &label, SecretStore::ValueKind kind)
    {
        auto collection = unlockedDefaultCollection();
        if (!collection)
            return std::unexpected(collection.error());
        if (auto searched = search(); !searched)
            return searched;
        if (items())
            return {};

        const ValuePtr secret = makeValue(value, kind);
        const QByteArray labelText = label.toUtf8();
        GError *raw = nullptr;
        ItemPtr created(secret_item_create_sync(collection->get(), &itemSchema(), m_attributes, labelText.constData(),
            secret.get(), SECRET_ITEM_CREATE_NONE, nullptr, &raw));
        ErrorPtr error(raw);
        if (!created)
            return std::unexpected(
                m_attempt.busFailure(QStringLiteral("The keyring refused to store the item"), error.get()));
        return {};
    }

    // Replaces the value of every copy in place: the item is never absent, and a refused write leaves the
    // old value where it was.
    std::expected<void, SecretStoreError> replaceValues(const QByteArray &value, SecretStore::ValueKind kind)
    {
        if (anyLocked(items()))
            return std::unexpected(lockedError());
        const ValuePtr secret = makeValue(value, kind);
        for (GList *node = items(); node; node = node->next) {
            GError *raw = nullptr;
            const bool written
                = secret_item_set_secret_sync(static_cast<SecretItem *>(node->data), secret.get(), nullptr, &raw);
            ErrorPtr error(raw);
            if (!written)
                return std::unexpected(
                    m_attempt.busFailure(QStringLiteral("The keyring refused to change the item"), error.get()));
        }
        return {};
    }

private:
    SecretService *m_service;
    GHashTable *m_attributes;
    Attempt &m_attempt;
    ObjectListPtr m_items;
};

template <typename Result, typename Operation>
std::expected<Result, SecretStoreError> attemptOnce(
    const QString &service, const QString &account, Attempt &attempt, Operation &operation)
{
    GError *raw = nullptr;
    ServicePtr connection(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw));
    ErrorPtr error(raw);
    if (!connection)
        return std::unexpected(
            attempt.busFailure(QStringLiteral("The Secret Service couldn't be reached"), error.get()));
    const AttributesPtr attributes = attributesFor(service, account);
    ItemQuery query(connection.get(), attributes.get(), attempt);
    if (auto searched = query.search(); !searched)
        return std::unexpected(searched.error());
    return operation(query);
}

// Runs the operation on the item's query; after a failure on the bus, reconnects once and tries again.
template <typename Result, typename Operation>
std::expected<Result, SecretStoreError> withItems(const QString &service, const QString &account, Operation operation)
{
    Attempt first;
    auto result = attemptOnce<Result>(service, account, first, operation);
    if (result || !first.failedOnBus)
        return result;
    secret_service_disconnect();
    Attempt second;
    return attemptOnce<Result>(service, account, second, operation);
}

} // namespace

std::expected<QByteArray, SecretStoreError> SecretServiceStore::read(const QString &service, const QString &account)
{
    return withItems<QByteArray>(service, account, [](ItemQuery &query) -> std::expected<QByteArray, SecretStoreError> {
        if (!query.items()) {
            // A locked keyring may be hiding the item.
            if (query.defaultCollectionLocked())
                return std::unexpected(lockedError());
            return std::unexpected(SecretStoreError::notFound());
        }
        // An unlocked copy answers even when a duplicate elsewhere stays locked.
        for (GList *node = query.items(); node; node = node->next) {
            auto *item = static_cast<SecretItem *>(node->data);
            if (secret_item_get_locked(item))
                continue;
            const ValuePtr secret(secret_item_get_secret(item));
            if (!secret)
                return std::unexpected(
                    SecretStoreError::unavailable(QStringLiteral("The keyring gave no value for the item")));
            gsize length = 0;
            const gchar *bytes = secret_value_get(secret.get(), &length);
            return QByteArray(bytes, qsizetype(length));
        }
        return std::unexpected(lockedError());
    });
}

std::expected<void, SecretStoreError> SecretServiceStore::write(
    const QString &service, const QString &account, const QByteArray &value, const QString &label, ValueKind kind)
{
    return withItems<void>(service, account, [&](ItemQuery &query) -> std::expected<void, SecretStoreError> {
        if (!query.items()) {
            if (auto created = query.create(value, label, kind); !created || !query.items())
                return created;
        }
        return query.replaceValues(value, kind);
    });
}

std::expected<void, SecretStoreError> SecretServiceStore::add(
    const QString &service, const QString &account, const QByteArray &value, const QString &label, ValueKind kind)
{
    return withItems<void>(service, account, [&](ItemQuery &query) -> std::expected<void, SecretStoreError> {
        if (!query.items()) {
            if (auto created = query.create(value, label, kind); !created || !query.items())
                return created;
        }
        return std::unexpected(anyLocked(query.items()) ? lockedError() : SecretStoreError::alreadyExists());
    });
}

std::expected<void, SecretStoreError> SecretServiceStore::remove(const QString &service, const QString &account)
{
    return withItems<void>(service, account, [](ItemQuery &query) -> std::expected<void, SecretStoreError> {
        // A locked item cannot be deleted; reporting success would leave a password behind unseen.
        if (anyLocked(query.items()))
            return std::unexpected(lockedError());
        if (!query.items() && query.defaultCollectionLocked())
            return std::unexpected(lockedError());
        for (GList *node = query.items(); node; node = node->next) {
            GError *raw = nullptr;
            const bool deleted = secret_item_delete_sync(static_cast<SecretItem *>(node->data), nullptr, &raw);
            ErrorPtr error(raw);
            if (!deleted)
                return std::unexpected(
                    query.attempt().busFailure(QStringLiteral("The keyring refused to remove the item"), error.get()));
        }
        return {};
    });
}

} // namespace tessary
