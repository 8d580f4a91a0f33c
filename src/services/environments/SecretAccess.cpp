/*
 * Turns a list of variables into sealed bytes on a ProjectEnvironment and back, using one cached
 * key for both directions. Writing goes from setSecrets through the lock check and seal to the
 * record; reading goes from secrets through openSealed to openWithKey. Both directions get the key
 * from obtainKey, which fills m_keyCache under m_keyLock. Values without the marker pass through
 * unopened, so plain data stays readable and becomes sealed at the next successful setSecrets.
 * With the keychain source, sealing fails until the keyring holds a key, and prepareKey is where
 * one is made.
 */
#include "services/environments/SecretAccess.h"

#include "core/AppInfo.h"
#include "core/SharedInstance.h"
#include "models/JsonList.h"
#include "models/ProjectEnvironment.h"
#include "platform/SystemLog.h"
#include "services/environments/SecretsCrypto.h"
#include "services/secrets/KeychainService.h"

#include <QMutexLocker>

namespace tessary {

namespace {

const QString logCategory = QStringLiteral("Secrets");

void logError(const QString &text)
{
    SystemLog::standard().write(SystemLog::Level::error, logCategory, text);
}

const QString unsealedRefusedMessage = QStringLiteral("Secrets not stored: the encryption key is unavailable");
const QString openFailedMessage = QStringLiteral("Sealed secrets couldn't be opened");

} // namespace

QString SecretError::message() const
{
    QString text;
    switch (kind) {
    case Kind::keyMissing:
        text = QStringLiteral("The variables weren't saved: the keyring holds no encryption key for them yet.");
        break;
    case Kind::keyUnavailable:
        text = QStringLiteral("The variables weren't saved: the encryption key couldn't be read from the keyring.");
        break;
    case Kind::sealingFailed:
        text = QStringLiteral("The variables weren't saved: they couldn't be encrypted.");
        break;
    }
    // The detail becomes a second sentence and gets a full stop only if it lacks one: "Access
    // denied" is appended as " Access denied.", while "No random key could be made." keeps its
    // single stop.
    if (!detail.isEmpty())
        text += QLatin1Char(' ') + detail + (detail.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
    return text;
}

SecretAccess &SecretAccess::shared()
{
    return SharedInstance<SecretAccess>::get();
}

SecretAccess::SecretAccess(const KeychainService &keychain, KeySource source)
    : m_keychain(keychain)
    , m_source(source)
{ }

// The plain form is a JSON list, which cannot begin with the letters of the marker, so the prefix
// alone tells the two forms apart.
bool SecretAccess::isSealed(const QByteArray &stored)
{
    return stored.startsWith(sealedMarker);
}

// Makes one attempt at the key and caches nothing. In ephemeral mode each call yields a different
// key, so callers must go through obtainKey; otherwise what one call sealed the next could not
// open.
SecretAccess::KeyAttempt SecretAccess::encryptionKey() const
{
    if (m_source == KeySource::ephemeral) {
        if (auto key = SecretsCrypto::randomKey())
            return { std::move(key), std::nullopt };
        return { std::nullopt,
            SecretError { SecretError::Kind::keyUnavailable, QStringLiteral("No random key could be made.") } };
    }
    const auto lookup = m_keychain.loadEncryptionKey();
    switch (lookup.status) {
    case KeychainService::EncryptionKeyLookup::Status::found:
        return { lookup.key, std::nullopt };
    // Kept apart from unavailable because the two need different handling: a missing key may be
    // created by prepareKey, an unreadable one must not be replaced.
    case KeychainService::EncryptionKeyLookup::Status::notFound:
        return { std::nullopt, SecretError { SecretError::Kind::keyMissing, {} } };
    case KeychainService::EncryptionKeyLookup::Status::unavailable:
        break;
    }
    return { std::nullopt, SecretError { SecretError::Kind::keyUnavailable, lookup.reason } };
}

// The keyring is read under the lock so concurrent first uses wait for one read; while no key can be had
// the cache stays empty and the next call asks again.
SecretAccess::KeyAttempt SecretAccess::obtainKey()
{
    // The mutex is not recursive, so no caller may hold m_keyLock when calling this.
    QMutexLocker lock(&m_keyLock);
    if (m_keyCache)
        return { m_keyCache, std::nullopt };
    KeyAttempt attempt = encryptionKey();
    if (attempt.key)
        m_keyCache = attempt.key;
    return attempt;
}

// Draws a new nonce through sealBox on each call, so sealing the same bytes twice gives different
// results. A 2-byte plain value becomes 36 bytes: 6 for the marker, 28 for nonce and tag, and 2 of
// ciphertext.
std::expected<QByteArray, SecretError> SecretAccess::seal(const QByteArray &plain)
{
    const KeyAttempt attempt = obtainKey();
    if (!attempt.key) {
        logError(unsealedRefusedMessage);
        // An attempt that carries no reason is reported as keyUnavailable, the default kind.
        return std::unexpected(attempt.failure.value_or(SecretError {}));
    }
    const auto box = SecretsCrypto::sealBox(*attempt.key, plain);
    if (!box) {
        logError(unsealedRefusedMessage);
        return std::unexpected(SecretError { SecretError::Kind::sealingFailed, {} });
    }
    return sealedMarker + *box;
}

// Expects a value that isSealed accepted: the marker's length is cut off the front without another
// check. It does not log, which lets canOpen probe quietly while openSealed reports the failure.
std::optional<QByteArray> SecretAccess::openWithKey(const QByteArray &stored)
{
    const KeyAttempt attempt = obtainKey();
    if (!attempt.key)
        return std::nullopt;
    return SecretsCrypto::openBox(*attempt.key, stored.mid(sealedMarker.size()));
}

std::optional<QByteArray> SecretAccess::openSealed(const QByteArray &stored)
{
    if (!isSealed(stored))
        return stored;
    auto plain = openWithKey(stored);
    if (!plain)
        logError(openFailedMessage);
    return plain;
}

// Decrypts the whole value and drops the result, since only the tag check can tell whether the key
// fits.
bool SecretAccess::canOpen(const QByteArray &stored)
{
    return !isSealed(stored) || openWithKey(stored).has_value();
}

// An empty list can mean that nothing is stored or that the data is locked; secretsAreLocked tells
// these two apart.
QList<Secret> SecretAccess::secrets(const ProjectEnvironment &environment)
{
    const std::optional<QByteArray> stored = environment.secretsData();
    if (!stored)
        return {};
    const std::optional<QByteArray> opened = openSealed(*stored);
    if (!opened)
        return {};
    return decodeJsonList<Secret>(opened, QStringLiteral("environment variables"), &Secret::fromJson);
}

// An environment with nothing stored is not locked, so a first setSecrets is let through.
bool SecretAccess::secretsAreLocked(const ProjectEnvironment &environment)
{
    const std::optional<QByteArray> stored = environment.secretsData();
    return stored && !canOpen(*stored);
}

std::expected<void, SecretError> SecretAccess::setSecrets(ProjectEnvironment &environment, const QList<Secret> &secrets)
{
    // A list read as empty from locked data must never replace what it could not read.
    if (secretsAreLocked(environment))
        return std::unexpected(SecretError { SecretError::Kind::keyUnavailable,
            QStringLiteral("The stored variables are sealed with a key that is not "
                           "available now; they were left unchanged.") });
    // The record is touched only after sealing succeeded, so a failure here leaves the earlier
    // bytes in place.
    auto sealed = seal(Secret::encodeList(secrets));
    if (!sealed)
        return std::unexpected(sealed.error());
    environment.setSecretsData(*sealed);
    return {};
}

// The checks run from harmless to final: use an existing key, stop if sealed data waits, stop
// unless the keyring reports the item as absent, and only then create one.
bool SecretAccess::prepareKey(bool sealedSecretsExist)
{
    if (obtainKey().key)
        return true;
    // A key is never made while data sealed under a missing one exists: it could never open that data.
    if (sealedSecretsExist)
        return false;
    // Only a keyring that says "no such item" gets a new key; a locked or refusing keyring may hold the
    // key that sealed everything.
    if (m_keychain.loadEncryptionKey().status != KeychainService::EncryptionKeyLookup::Status::notFound)
        return false;
    const auto fresh = SecretsCrypto::randomKey();
    if (!fresh)
        return false;
    // The key is cached only after the keyring has accepted it. Caching it first could seal data
    // under a key that is lost when the process ends.
    if (m_keychain.storeEncryptionKey(*fresh)) {
        // The lock is taken just for this assignment; obtainKey, called before and after, takes
        // the same lock itself.
        QMutexLocker lock(&m_keyLock);
        m_keyCache = fresh;
        return true;
    }
    // Another writer may have stored a key meanwhile.
    return obtainKey().key.has_value();
}

} // namespace tessary
