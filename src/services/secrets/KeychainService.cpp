/*
 * Maps passwords, tokens, the sealing key and the device identifier to accounts under one service
 * name in the secret store. Text items pass through readText() and writeText(), which convert to
 * and from UTF-8; the sealing key bypasses them as raw bytes. Most convenience calls reduce a
 * store error to an empty optional or false, while the key lookup keeps the reason. The device
 * identifier is resolved from settings first, then the store, and is remembered for the process.
 */
#include "services/secrets/KeychainService.h"

#include "core/Log.h"
#include "core/SharedInstance.h"
#include "core/UuidText.h"
#include "models/ProjectEnvironment.h"
#include "platform/UserDefaults.h"
#include "platform/secrets/SecretServiceStore.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>

namespace tessary {

namespace {

const QString deviceIdentifierKey = QStringLiteral("deviceIdentifier");

// Strict decoding: bytes that are not valid UTF-8 read as nothing rather than as replacement characters.
std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold it
    // back for a next call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on the conversion to QString, so hasError() is only meaningful after this
    // line; with auto the result would still be undecoded.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Blanks and line breaks at both ends, as a pasted token carries them.
QString trimmedToken(const QString &token)
{
    // For " ab" plus a line break, begin stops at 1 and end at 3, giving the two characters "ab".
    // With nothing but blanks begin reaches end, and the result is empty.
    qsizetype begin = 0;
    qsizetype end = token.size();
    while (begin < end && token.at(begin).isSpace())
        ++begin;
    while (end > begin && token.at(end - 1).isSpace())
        --end;
    return token.mid(begin, end - begin);
}

} // namespace

KeychainService &KeychainService::shared()
{
    return SharedInstance<KeychainService>::get();
}

KeychainService::KeychainService(std::shared_ptr<SecretStore> store, const QString &service)
    : m_store(std::move(store))
    , m_service(service)
{ }

// The identifier is used exactly as given: the same UUID in another letter case names a different
// account. The QUuid overloads go through uuidText() so that they agree on one form.
QString KeychainService::environmentAccount(const QString &environmentId, const QString &name)
{
    return QStringLiteral("env_") + name + QLatin1Char('_') + environmentId;
}

std::expected<QString, SecretStoreError> KeychainService::readText(const QString &account) const
{
    auto bytes = m_store->read(m_service, account);
    if (!bytes)
        return std::unexpected(bytes.error());
    auto text = decodeUtf8(*bytes);
    // Damaged text is reported as unavailable and not as missing, since an item does exist under
    // this account.
    if (!text)
        return std::unexpected(SecretStoreError::unavailable(QStringLiteral("The keyring item isn't valid text")));
    return *text;
}

std::expected<void, SecretStoreError> KeychainService::writeText(const QString &account, const QString &value) const
{
    // The account name is passed a second time as the item's label.
    return m_store->write(m_service, account, value.toUtf8(), account, SecretStore::ValueKind::text);
}

// A missing item and a locked store look the same here; callers that must tell them apart use
// readText().
std::optional<QString> KeychainService::getItem(const QString &account) const
{
    auto text = readText(account);
    if (!text)
        return std::nullopt;
    return *text;
}

bool KeychainService::deleteItem(const QString &account) const
{
    return m_store->remove(m_service, account).has_value();
}

std::optional<QString> KeychainService::getEnvironmentSecret(const QString &environmentId, const QString &name) const
{
    return getItem(environmentAccount(environmentId, name));
}

std::optional<QString> KeychainService::getEnvironmentSecret(const QUuid &environmentId, const QString &name) const
{
    return getEnvironmentSecret(uuidText(environmentId), name);
}

bool KeychainService::setEnvironmentSecret(
    const QString &value, const QString &environmentId, const QString &name) const
{
    return writeText(environmentAccount(environmentId, name), value).has_value();
}

bool KeychainService::setEnvironmentSecret(const QString &value, const QUuid &environmentId, const QString &name) const
{
    return setEnvironmentSecret(value, uuidText(environmentId), name);
}

bool KeychainService::deleteEnvironmentSecret(const QString &environmentId, const QString &name) const
{
    return deleteItem(environmentAccount(environmentId, name));
}

bool KeychainService::deleteEnvironmentSecret(const QUuid &environmentId, const QString &name) const
{
    return deleteEnvironmentSecret(uuidText(environmentId), name);
}

void KeychainService::loadPasswords(ProjectEnvironment &environment) const
{
    // A second load would overwrite passwords changed in the record since the first one.
    if (environment.passwordsLoaded())
        return;
    const QUuid id = environment.id();
    if (auto value = getEnvironmentSecret(id, sshSecretName))
        environment.setSshPassword(value);
    if (auto value = getEnvironmentSecret(id, databaseSecretName))
        environment.setRemoteDbPassword(value);
    if (auto value = getEnvironmentSecret(id, localDatabaseSecretName))
        environment.setLocalDbPassword(value);
    environment.markPasswordsLoaded();
}

// An absent field means removal here, so the record's passwords must have been loaded before it is
// saved, or stored items are deleted.
bool KeychainService::savePasswords(const ProjectEnvironment &environment) const
{
    const QUuid id = environment.id();
    const QList<std::pair<QString, std::optional<QString>>> passwords {
        { sshSecretName, environment.sshPassword() },
        { databaseSecretName, environment.remoteDbPassword() },
        { localDatabaseSecretName, environment.localDbPassword() },
    };
    bool allDone = true;
    for (const auto &[name, password] : passwords) {
        // An empty password is treated like an absent one, so no item with an empty value is left
        // behind.
        const bool done = password && !password->isEmpty() ? setEnvironmentSecret(*password, id, name)
                                                           : deleteEnvironmentSecret(id, name);
        if (!done) {
            // The loop goes on after a failure, so one refused item does not keep the others from
            // being saved.
            allDone = false;
            Log::write(QStringLiteral("Environments"),
                QStringLiteral("The %1 password of %2 could not be saved in the keyring")
                    .arg(name, environment.displayTitle()),
                ActivityType::warning);
        }
    }
    return allDone;
}

bool KeychainService::deletePasswords(const ProjectEnvironment &environment) const
{
    const QUuid id = environment.id();
    bool allDone = true;
    // The deletion stands left of && so that it runs even after an earlier one failed; swapped,
    // the first failure would skip the rest.
    for (const QString &name : { sshSecretName, databaseSecretName, localDatabaseSecretName })
        allDone = deleteEnvironmentSecret(id, name) && allDone;
    return allDone;
}

std::optional<QString> KeychainService::getGitHubToken() const
{
    return getItem(gitHubTokenAccount);
}

bool KeychainService::saveGitHubToken(const QString &token) const
{
    return writeText(gitHubTokenAccount, trimmedToken(token)).has_value();
}

bool KeychainService::deleteGitHubToken() const
{
    return deleteItem(gitHubTokenAccount);
}

KeychainService::EncryptionKeyLookup KeychainService::loadEncryptionKey() const
{
    auto bytes = m_store->read(m_service, encryptionKeyAccount);
    if (bytes)
        return EncryptionKeyLookup::found(*bytes);
    // Only the store's own notFound counts as no key. Any other error means that a key may exist,
    // and a caller that made a new one could not open what the old one sealed.
    if (bytes.error().kind == SecretStoreError::Kind::notFound)
        return EncryptionKeyLookup::notFound();
    return EncryptionKeyLookup::unavailable(bytes.error().message());
}

bool KeychainService::storeEncryptionKey(const QByteArray &key) const
{
    // Stored as binary and read back undecoded, because key bytes need not be valid UTF-8.
    return m_store->add(m_service, encryptionKeyAccount, key, encryptionKeyLabel, SecretStore::ValueKind::binary)
        .has_value();
}

std::optional<QString> KeychainService::getDeviceId() const
{
    return getItem(deviceIdAccount);
}

bool KeychainService::setDeviceId(const QString &identifier) const
{
    return writeText(deviceIdAccount, identifier).has_value();
}

QString resolveDeviceIdentifier(UserDefaults &defaults, const KeychainService &keychain)
{
    // An empty setting counts as no setting, and the search goes on to the keychain.
    if (const auto stored = defaults.string(deviceIdentifierKey); stored && !stored->isEmpty())
        return *stored;
    // An empty keychain value is still an identifier: only its absence makes a new one.
    if (const auto kept = keychain.getDeviceId()) {
        // Copied into the settings so that later lookups are answered there without asking the
        // secret store.
        defaults.setString(deviceIdentifierKey, *kept);
        return *kept;
    }
    const QString made = uuidText(QUuid::createUuid());
    defaults.setString(deviceIdentifierKey, made);
    // The result is not checked: the identifier is returned and set in the settings even if the
    // store refuses it.
    keychain.setDeviceId(made);
    return made;
}

QString deviceIdentifier()
{
    static QMutex mutex;
    static std::optional<QString> determined;
    // Held during the whole lookup, so two threads making the first call cannot each create an
    // identifier; the second waits and gets the first one's.
    QMutexLocker lock(&mutex);
    if (!determined)
        determined = resolveDeviceIdentifier(UserDefaults::standard(), KeychainService::shared());
    return *determined;
}

} // namespace tessary
