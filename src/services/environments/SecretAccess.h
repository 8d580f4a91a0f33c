#pragma once

#include "models/Secret.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <expected>
#include <optional>

namespace tessary {

class KeychainService;
class ProjectEnvironment;

// Why variables could not be sealed. Nothing is ever stored in the clear instead.
struct SecretError
{
    enum class Kind {
        keyMissing, // the keyring holds no sealing key yet
        keyUnavailable, // the keyring is locked, refused or unreachable
        sealingFailed, // the cipher failed
    };

    Kind kind = Kind::keyUnavailable;
    QString detail; // what the keyring said, when it said something

    QString message() const;
};

// Seals and opens an environment's stored variables. The stored form is either the plain JSON of the list
// (written before sealing existed) or "TSSEC1", a 12-byte nonce, the AES-256-GCM ciphertext and the
// 16-byte tag. One key serves every environment; it lives in the keyring and, once loaded, in memory for
// the rest of the process. Every call is synchronous and may be made from any thread.
class SecretAccess
{
public:
    static inline const QByteArray sealedMarker = QByteArrayLiteral("TSSEC1");

    // Where the key comes from: the keyring, or (under tests and previews) a random key that lives only in
    // memory, so no test run reaches the real keyring and nothing sealed survives the process.
    enum class KeySource { keychain, ephemeral };

    // The process-wide instance: the shared keyring, or an ephemeral key under tests and previews.
    static SecretAccess &shared();

    SecretAccess(const KeychainService &keychain, KeySource source);

    // True exactly when the value begins with the marker.
    static bool isSealed(const QByteArray &stored);

    // The sealed form of the plain bytes, or why it could not be made.
    std::expected<QByteArray, SecretError> seal(const QByteArray &plain);
    // A plain value unchanged, a sealed value opened; nothing when a sealed value does not open (no key,
    // wrong key, altered or truncated data).
    std::optional<QByteArray> openSealed(const QByteArray &stored);
    // Whether openSealed would give bytes; logs nothing.
    bool canOpen(const QByteArray &stored);
    // An environment's stored variables. Sealed data that cannot be opened with the key available now
    // reads as empty and counts as locked. These three touch the record, so only on its store's thread.
    QList<Secret> secrets(const ProjectEnvironment &environment);
    bool secretsAreLocked(const ProjectEnvironment &environment);
    // Seals the list and stores it in the environment. Refused, with the stored bytes left exactly as they
    // were, while the stored variables are locked or when they cannot be sealed: nothing is ever stored in
    // the clear.
    std::expected<void, SecretError> setSecrets(ProjectEnvironment &environment, const QList<Secret> &secrets);

    // Makes sure a key exists, creating one only when the keyring reports that none exists and no sealed
    // data is waiting for the old one. Whether a key is available afterwards. Only the start-up migration
    // calls this.
    bool prepareKey(bool sealedSecretsExist);

private:
    struct KeyAttempt
    {
        std::optional<QByteArray> key;
        std::optional<SecretError> failure; // why there is no key
    };

    KeyAttempt obtainKey();
    KeyAttempt encryptionKey() const;
    std::optional<QByteArray> openWithKey(const QByteArray &stored);

    const KeychainService &m_keychain;
    const KeySource m_source;
    QMutex m_keyLock;
    std::optional<QByteArray> m_keyCache;
};

} // namespace tessary
