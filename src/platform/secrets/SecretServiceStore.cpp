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
struct ItemListFree
{
    void operator()(GList *list) const { g_list_free_full(list, g_object_unref); }
};

using ServicePtr = std::unique_ptr<SecretService, GObjectUnref>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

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

SecretStoreError lockedError()
{
    return SecretStoreError::unavailable(QStringLiteral("The keyring is locked"));
}

ValuePtr makeValue(const QByteArray &bytes, SecretStore::ValueKind kind)
{
    const char *contentType = kind == SecretStore::ValueKind::text ? "text/plain" : "application/octet-stream";
    return ValuePtr(secret_value_new(bytes.constData(), gssize(bytes.size()), contentType));
}

// What an operation gets to work with: the service, the item's attributes, and every item that has them,
// unlocked (the keyring prompts once when it offers a prompt) and with its secret loaded. Items that stay
// locked are kept in the list so "locked" is never taken for "absent".
struct ItemQuery
{
    SecretService *service;
    GHashTable *attributes;
    GList *items;
};

template <typename Result, typename Operation>
std::expected<Result, SecretStoreError> attemptOnce(
    const QString &service, const QString &account, Attempt &attempt, Operation &operation)
{
    GError *raw = nullptr;
    ServicePtr connection(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw));
    ErrorPtr connectError(raw);
    if (!connection)
        return std::unexpected(
            attempt.busFailure(QStringLiteral("The Secret Service couldn't be reached"), connectError.get()));

    const AttributesPtr attributes = attributesFor(service, account);
    const auto flags = SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
    raw = nullptr;
    ItemListPtr items(
        secret_service_search_sync(connection.get(), &itemSchema(), attributes.get(), flags, nullptr, &raw));
    ErrorPtr searchError(raw);
    if (searchError)
        return std::unexpected(
            attempt.busFailure(QStringLiteral("The keyring couldn't be searched"), searchError.get()));
    return operation(ItemQuery { connection.get(), attributes.get(), items.get() }, attempt);
}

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

std::expected<void, SecretStoreError> createItem(const ItemQuery &query, Attempt &attempt, const QByteArray &value,
    const QString &label, SecretStore::ValueKind kind)
{
    const ValuePtr secret = makeValue(value, kind);
    const QByteArray labelText = label.toUtf8();
    GError *raw = nullptr;
    const bool stored = secret_service_store_sync(query.service, &itemSchema(), query.attributes,
        SECRET_COLLECTION_DEFAULT, labelText.constData(), secret.get(), nullptr, &raw);
    ErrorPtr error(raw);
    if (!stored)
        return std::unexpected(
            attempt.busFailure(QStringLiteral("The keyring refused to store the item"), error.get()));
    return {};
}

} // namespace

std::expected<QByteArray, SecretStoreError> SecretServiceStore::read(const QString &service, const QString &account)
{
    return withItems<QByteArray>(
        service, account, [](const ItemQuery &query, Attempt &) -> std::expected<QByteArray, SecretStoreError> {
            if (!query.items)
                return std::unexpected(SecretStoreError::notFound());
            // An unlocked copy answers even when a duplicate elsewhere stays locked.
            for (GList *node = query.items; node; node = node->next) {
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
    return withItems<void>(
        service, account, [&](const ItemQuery &query, Attempt &attempt) -> std::expected<void, SecretStoreError> {
            if (!query.items)
                return createItem(query, attempt, value, label, kind);
            if (anyLocked(query.items))
                return std::unexpected(lockedError());
            // Replace the value of every copy in place: the item is never absent, and a refused write leaves
            // the old value where it was.
            const ValuePtr secret = makeValue(value, kind);
            for (GList *node = query.items; node; node = node->next) {
                GError *raw = nullptr;
                const bool written
                    = secret_item_set_secret_sync(static_cast<SecretItem *>(node->data), secret.get(), nullptr, &raw);
                ErrorPtr error(raw);
                if (!written)
                    return std::unexpected(
                        attempt.busFailure(QStringLiteral("The keyring refused to change the item"), error.get()));
            }
            return {};
        });
}

std::expected<void, SecretStoreError> SecretServiceStore::add(
    const QString &service, const QString &account, const QByteArray &value, const QString &label, ValueKind kind)
{
    return withItems<void>(
        service, account, [&](const ItemQuery &query, Attempt &attempt) -> std::expected<void, SecretStoreError> {
            if (query.items)
                return std::unexpected(anyLocked(query.items) ? lockedError() : SecretStoreError::alreadyExists());
            return createItem(query, attempt, value, label, kind);
        });
}

std::expected<void, SecretStoreError> SecretServiceStore::remove(const QString &service, const QString &account)
{
    return withItems<void>(
        service, account, [](const ItemQuery &query, Attempt &attempt) -> std::expected<void, SecretStoreError> {
            // A locked item cannot be deleted; reporting success would leave a password behind unseen.
            if (anyLocked(query.items))
                return std::unexpected(lockedError());
            for (GList *node = query.items; node; node = node->next) {
                GError *raw = nullptr;
                const bool deleted = secret_item_delete_sync(static_cast<SecretItem *>(node->data), nullptr, &raw);
                ErrorPtr error(raw);
                if (!deleted)
                    return std::unexpected(
                        attempt.busFailure(QStringLiteral("The keyring refused to remove the item"), error.get()));
            }
            return {};
        });
}

} // namespace tessary
