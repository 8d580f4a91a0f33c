#pragma once

#include "platform/secrets/SecretStore.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace tessary {

class ProjectEnvironment;
class UserDefaults;

// The one wrapper of every item the program keeps in the system's secret store: each environment's
// passwords, the GitHub token, the key that seals stored variables and this machine's identifier.
// All calls are synchronous on the caller's thread and never throw; the service keeps no state of its
// own, so concurrent calls need no locking.
class KeychainService
{
public:
    // The service every item is stored under.
    static inline const QString serviceName = QStringLiteral("com.veldmark.Tessary");

    // The names of an environment's three passwords.
    static inline const QString sshSecretName = QStringLiteral("ssh");
    static inline const QString databaseSecretName = QStringLiteral("database");
    static inline const QString localDatabaseSecretName = QStringLiteral("localdb");

    static inline const QString gitHubTokenAccount = QStringLiteral("github_token");
    static inline const QString encryptionKeyAccount = QStringLiteral("secrets_encryption_key");
    static inline const QString encryptionKeyLabel = QStringLiteral("Tessary secrets encryption key");
    static inline const QString deviceIdAccount = QStringLiteral("device_id");

    // The outcome of reading the sealing key: `unavailable` (locked, refused, unreachable or an unreadable
    // answer) is never to be taken for `notFound`.
    struct EncryptionKeyLookup
    {
        enum class Status { found, notFound, unavailable };

        Status status = Status::unavailable;
        QByteArray key; // for `found`
        QString reason; // for `unavailable`: what the store said

        static EncryptionKeyLookup found(const QByteArray &key) { return { Status::found, key, {} }; }
        static EncryptionKeyLookup notFound() { return { Status::notFound, {}, {} }; }
        static EncryptionKeyLookup unavailable(const QString &reason) { return { Status::unavailable, {}, reason }; }
    };

    // The process-wide instance, on the system's Secret Service.
    static KeychainService &shared();

    // Tests pass their own store, and may keep their items apart under another service name.
    explicit KeychainService(std::shared_ptr<SecretStore> store, const QString &service = serviceName);

    // The account of one environment's password: "env_" + name + "_" + the environment's upper-case UUID.
    static QString environmentAccount(const QString &environmentId, const QString &name);

    std::optional<QString> getEnvironmentSecret(const QString &environmentId, const QString &name) const;
    std::optional<QString> getEnvironmentSecret(const QUuid &environmentId, const QString &name) const;
    // Overwrites the item in place; true when the value was stored. A failed write keeps the old value.
    bool setEnvironmentSecret(const QString &value, const QString &environmentId, const QString &name) const;
    bool setEnvironmentSecret(const QString &value, const QUuid &environmentId, const QString &name) const;
    // True when the item was removed or did not exist.
    bool deleteEnvironmentSecret(const QString &environmentId, const QString &name) const;
    bool deleteEnvironmentSecret(const QUuid &environmentId, const QString &name) const;

    // An environment's three passwords, between the record's in-memory fields and the items
    // "env_" + name + "_" + id ("ssh", "database", "localdb"). loadPasswords reads them once per object;
    // fields whose item is missing keep their value.
    void loadPasswords(ProjectEnvironment &environment) const;
    // Stores each set password and removes the item of each absent or empty one. False when any of
    // these failed (the failure is logged; an old password whose overwrite failed stays as it was).
    bool savePasswords(const ProjectEnvironment &environment) const;
    // Removes the three items; false when any removal failed.
    bool deletePasswords(const ProjectEnvironment &environment) const;

    std::optional<QString> getGitHubToken() const;
    // Stores the token with blanks and line breaks trimmed from both ends.
    bool saveGitHubToken(const QString &token) const;
    bool deleteGitHubToken() const;

    EncryptionKeyLookup loadEncryptionKey() const;
    // Adds the key; false when the store refuses or a key is already there (a stored key is never replaced).
    bool storeEncryptionKey(const QByteArray &key) const;

    std::optional<QString> getDeviceId() const;
    bool setDeviceId(const QString &identifier) const;

    // The item's value as UTF-8 text; nothing when it is missing, unreadable or not valid UTF-8.
    std::optional<QString> getItem(const QString &account) const;
    // True when the item was removed or did not exist.
    bool deleteItem(const QString &account) const;

    // The same reads and writes with the store's reason kept, for callers that tell the user why.
    std::expected<QString, SecretStoreError> readText(const QString &account) const;
    std::expected<void, SecretStoreError> writeText(const QString &account, const QString &value) const;

    const QString &service() const { return m_service; }

private:
    std::shared_ptr<SecretStore> m_store;
    QString m_service;
};

// This machine's stable identifier (a UUID in upper-case text form): from the setting "deviceIdentifier",
// else from the secret-store item "device_id", else newly made and kept in both. Determined once per
// process; always gives an identifier.
QString deviceIdentifier();

// The lookup behind deviceIdentifier(), without the per-process memory.
QString resolveDeviceIdentifier(UserDefaults &defaults, const KeychainService &keychain);

} // namespace tessary
