/*
 * Checks the keychain service from two sides. Against an in-memory store the tests look at raw
 * items, count items and calls, and switch the store to unavailable, which pins account names,
 * failure results and the number of reads. Against the Secret Service keyring they write through
 * the service and read back through the separate secret-tool program, so a mistake shared by the
 * write and read paths would still show. The device identifier tests add a settings file, which is
 * asked before the keyring.
 */
#include "services/secrets/KeychainService.h"
#include "core/UuidText.h"
#include "models/ProjectEnvironment.h"
#include "platform/UserDefaults.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "platform/secrets/SecretServiceStore.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// What another Secret Service client sees under the service and account.
QByteArray lookUpWithSecretTool(const QString &service, const QString &account)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
        { QStringLiteral("lookup"), QStringLiteral("service"), service, QStringLiteral("account"), account });
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return QByteArrayLiteral("<none>");
    // Callers compare these bytes exactly, so a test would also notice a stray newline or a
    // different text encoding.
    return tool.readAllStandardOutput();
}

// How many items another Secret Service client finds under the service and account.
int countWithSecretTool(const QString &service, const QString &account)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
        { QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"), service,
            QStringLiteral("account"), account });
    // Unlike the lookup above, a nonzero exit code is not treated as a failure here: the output is
    // still counted and gives 0 if it lists nothing. A result of -1 means the tool did not start,
    // did not finish in time or crashed, so it cannot pass for a count.
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    // Each item is listed under a heading line holding its object path in brackets, "[/…]".
    int items = 0;
    for (const QByteArray &line : tool.readAllStandardOutput().split('\n'))
        items += line.startsWith("[/") ? 1 : 0;
    return items;
}

// Each test keeps its items under a service of its own, so test processes running side by side on the one
// keyring never see each other's items.
QString privateService()
{
    // The random UUID also keeps a run apart from items that an earlier, aborted run left in the
    // keyring.
    return QStringLiteral("com.veldmark.Tessary.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

struct InMemoryKeychain : testing::Test
{
    // The store is declared before the keychain because members are built in that order and the
    // keychain takes the pointer. Both use the same object, so a test can inspect or disable the
    // store behind the service's back. The framework builds a new fixture for each test, so the
    // store starts empty.
    std::shared_ptr<InMemorySecretStore> store = std::make_shared<InMemorySecretStore>();
    KeychainService keychain { store };
};

struct EnvironmentPasswordsTest : InMemoryKeychain
{
    ProjectEnvironment environment { QStringLiteral("production"), QStringLiteral("Production"), 2 };

    // Reads through the service rather than the store, so nullopt stands for an absent item as
    // well as for one that could not be read.
    std::optional<QString> item(const QString &name) const
    {
        return keychain.getEnvironmentSecret(environment.id(), name);
    }
};

struct RealKeychain : testing::Test
{
    // Must stay above the keychain, which is built from it. The tests also hand this same name to
    // secret-tool, so both programs look in the same place.
    QString service = privateService();
    KeychainService keychain { std::make_shared<SecretServiceStore>(), service };

    void SetUp() override
    {
        // The harness provides an unlocked keyring; without it every case here must fail, not skip.
        ASSERT_EQ(keychain.readText(QStringLiteral("probe")).error().kind, SecretStoreError::Kind::notFound)
            << keychain.readText(QStringLiteral("probe")).error().message().toStdString();
    }
};

} // namespace

TEST_F(InMemoryKeychain, AccountsAreNamedExactly)
{
    // Given in lower case and in braces, while the accounts expected below carry the same digits
    // in upper case without braces. The service has to do that conversion, as QUuid itself prints
    // lower case.
    const QUuid environment = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
    EXPECT_EQ(KeychainService::environmentAccount(
                  QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"), QStringLiteral("ssh")),
        QStringLiteral("env_ssh_0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    EXPECT_TRUE(keychain.setEnvironmentSecret(QStringLiteral("db"), environment, KeychainService::databaseSecretName));
    EXPECT_TRUE(
        keychain.setEnvironmentSecret(QStringLiteral("local"), environment, KeychainService::localDatabaseSecretName));
    EXPECT_TRUE(keychain.saveGitHubToken(QStringLiteral("tok")));
    EXPECT_TRUE(keychain.setDeviceId(QStringLiteral("D")));
    // The fifth and last write; each of the five goes to an account of its own, which the item
    // count at the end relies on.
    EXPECT_TRUE(keychain.storeEncryptionKey(QByteArray(32, 'k')));

    const QString service = QStringLiteral("com.veldmark.Tessary");
    EXPECT_TRUE(store->item(service, QStringLiteral("env_database_0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")));
    EXPECT_TRUE(store->item(service, QStringLiteral("env_localdb_0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")));
    EXPECT_TRUE(store->item(service, QStringLiteral("github_token")));
    EXPECT_TRUE(store->item(service, QStringLiteral("device_id")));
    // The key is checked more closely than the text items: it must be stored as binary, since
    // arbitrary key bytes need not be valid text.
    const auto key = store->item(service, QStringLiteral("secrets_encryption_key"));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->label, QStringLiteral("Tessary secrets encryption key"));
    EXPECT_EQ(key->kind, SecretStore::ValueKind::binary);
    // Five writes, five items: a value stored a second time under some other account or service
    // would raise the count.
    EXPECT_EQ(store->itemCount(), 5);
}

TEST_F(InMemoryKeychain, ReadsGiveNothingForMissingLockedAndInvalidText)
{
    EXPECT_EQ(keychain.getItem(QStringLiteral("never")), std::nullopt);
    // Removing an absent item counts as success, so a caller can clear an item without first
    // asking whether it exists.
    EXPECT_TRUE(keychain.deleteItem(QStringLiteral("never")));
    EXPECT_EQ(keychain.loadEncryptionKey().status, KeychainService::EncryptionKeyLookup::Status::notFound);

    // The byte 0xc3 opens a two-byte UTF-8 sequence, but 0x28 is a plain "(" and cannot continue
    // it. The bytes go straight into the store because the service's text setters take a QString.
    ASSERT_TRUE(store->write(
        KeychainService::serviceName, QStringLiteral("bad"), QByteArray("\xc3\x28"), {}, SecretStore::ValueKind::text));
    EXPECT_EQ(keychain.getItem(QStringLiteral("bad")), std::nullopt);
    // This setter stores an empty string as a value, so reading it gives an empty string and not
    // nullopt. Saving an environment's passwords differs: there an empty value removes the item.
    ASSERT_TRUE(keychain.setEnvironmentSecret(QString(), QStringLiteral("E"), QStringLiteral("ssh")));
    EXPECT_EQ(
        keychain.getEnvironmentSecret(QStringLiteral("E"), QStringLiteral("ssh")), std::optional<QString>(QString()));

    // From here until the reset below every store access is refused. The key lookup must report
    // this as unavailable and not as notFound: a caller that confused the two could create a new
    // key while the old one still exists.
    store->setUnavailable(QStringLiteral("The keyring is locked"));
    const auto lookup = keychain.loadEncryptionKey();
    EXPECT_EQ(lookup.status, KeychainService::EncryptionKeyLookup::Status::unavailable);
    EXPECT_EQ(lookup.reason, QStringLiteral("The keyring is locked"));
    // A text read has no separate status, so a locked store looks the same as a missing item.
    // Writes and removals do report the failure, through their false result.
    EXPECT_EQ(keychain.getEnvironmentSecret(QStringLiteral("E"), QStringLiteral("ssh")), std::nullopt);
    EXPECT_FALSE(keychain.setEnvironmentSecret(QStringLiteral("new"), QStringLiteral("E"), QStringLiteral("ssh")));
    EXPECT_FALSE(keychain.deleteEnvironmentSecret(QStringLiteral("E"), QStringLiteral("ssh")));
    store->setUnavailable(std::nullopt);
    // The refused write and removal left the old value.
    EXPECT_EQ(
        keychain.getEnvironmentSecret(QStringLiteral("E"), QStringLiteral("ssh")), std::optional<QString>(QString()));
}

TEST_F(InMemoryKeychain, DeviceIdentifierComesFromTheSettingThenTheKeyringThenIsMade)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));

    // Neither the setting nor the keyring holds a value yet, so an identifier is made and written
    // to both places, as the next checks show.
    const QString made = resolveDeviceIdentifier(defaults, keychain);
    // A UUID without braces has 32 hexadecimal digits and 4 hyphens, which makes 36 characters.
    EXPECT_EQ(made.size(), 36);
    EXPECT_EQ(made, made.toUpper());
    EXPECT_EQ(defaults.string(QStringLiteral("deviceIdentifier")), std::optional<QString>(made));
    EXPECT_EQ(keychain.getDeviceId(), std::optional<QString>(made));
    // A later run answers from the setting without asking the keyring.
    const int calls = store->callCount();
    // The unchanged call count is the real check here; the same identifier would also come back if
    // the keyring had been asked.
    EXPECT_EQ(resolveDeviceIdentifier(defaults, keychain), made);
    EXPECT_EQ(store->callCount(), calls);

    // Settings reset: the keyring copy comes back and is written to the setting.
    defaults.remove(QStringLiteral("deviceIdentifier"));
    EXPECT_EQ(resolveDeviceIdentifier(defaults, keychain), made);
    EXPECT_EQ(defaults.string(QStringLiteral("deviceIdentifier")), std::optional<QString>(made));

    // An empty setting gives way to the keyring; an empty keyring value is an identifier all the same.
    defaults.setString(QStringLiteral("deviceIdentifier"), QString());
    // The setting is present but empty. Treating it as an answer would return an empty identifier
    // although the keyring still has the good one.
    EXPECT_EQ(resolveDeviceIdentifier(defaults, keychain), made);
    defaults.remove(QStringLiteral("deviceIdentifier"));
    keychain.setDeviceId(QString());
    // With the setting gone, the stored empty string is taken as found, so no new identifier is
    // made. QString treats null and empty strings as equal, so the comparison holds for either
    // form.
    EXPECT_EQ(resolveDeviceIdentifier(defaults, keychain), QString());

    // Neither copy readable: a new identifier all the same.
    UserDefaults fresh(dir.filePath(QStringLiteral("fresh.json")));
    // The second settings file is new and the keyring refuses to answer. The identifier made now
    // can be kept in the setting alone, which is why the setting is checked and the keyring is
    // not.
    store->setUnavailable(QStringLiteral("locked"));
    const QString another = resolveDeviceIdentifier(fresh, keychain);
    EXPECT_EQ(another.size(), 36);
    EXPECT_EQ(fresh.string(QStringLiteral("deviceIdentifier")), std::optional<QString>(another));
}

TEST_F(RealKeychain, PasswordIsWrittenReadOverwrittenAndCleared)
{
    const QUuid environment = QUuid::createUuid();
    // The account is put together here because secret-tool needs its exact name. It uses the
    // upper-case form that the service derives from a QUuid.
    const QString account = KeychainService::environmentAccount(
        environment.toString(QUuid::WithoutBraces).toUpper(), QStringLiteral("ssh"));

    // The environment is random, so nothing can be stored for it yet and the later reads can come
    // only from this test's writes.
    EXPECT_EQ(keychain.getEnvironmentSecret(environment, KeychainService::sshSecretName), std::nullopt);
    ASSERT_TRUE(
        keychain.setEnvironmentSecret(QStringLiteral("first pässword"), environment, KeychainService::sshSecretName));
    EXPECT_EQ(keychain.getEnvironmentSecret(environment, KeychainService::sshSecretName),
        std::optional<QString>(QStringLiteral("first pässword")));
    // The "ä" takes two bytes in UTF-8, so this comparison fails if the service stores the text in
    // another encoding.
    EXPECT_EQ(lookUpWithSecretTool(service, account), QStringLiteral("first pässword").toUtf8());

    ASSERT_TRUE(keychain.setEnvironmentSecret(QStringLiteral("second"), environment, KeychainService::sshSecretName));
    EXPECT_EQ(keychain.getEnvironmentSecret(environment, KeychainService::sshSecretName),
        std::optional<QString>(QStringLiteral("second")));
    EXPECT_EQ(lookUpWithSecretTool(service, account), QByteArrayLiteral("second"));
    // Reading the value back is not enough to prove an overwrite: a second item with the same
    // attributes could sit next to the old one, and a lookup would still return one of them.
    EXPECT_EQ(countWithSecretTool(service, account), 1) << "an overwrite leaves exactly one item";

    EXPECT_TRUE(keychain.deleteEnvironmentSecret(environment, KeychainService::sshSecretName));
    EXPECT_EQ(keychain.getEnvironmentSecret(environment, KeychainService::sshSecretName), std::nullopt);
    // The outside view is asked too, because the service's own nullopt could also mean that the
    // read failed.
    EXPECT_EQ(lookUpWithSecretTool(service, account), QByteArrayLiteral("<none>"));
    // A second removal finds nothing and still succeeds, as with the in-memory store.
    EXPECT_TRUE(keychain.deleteEnvironmentSecret(environment, KeychainService::sshSecretName));
}

TEST_F(RealKeychain, TokenIsTrimmedAndTheKeyIsAddedOnlyOnce)
{
    // Two leading spaces and the final newline must be gone on reading, as a token pasted with
    // them would otherwise be sent along with them.
    ASSERT_TRUE(keychain.saveGitHubToken(QStringLiteral("  ghp_abc123\n")));
    EXPECT_EQ(keychain.getGitHubToken(), std::optional<QString>(QStringLiteral("ghp_abc123")));
    EXPECT_TRUE(keychain.deleteGitHubToken());
    EXPECT_EQ(keychain.getGitHubToken(), std::nullopt);

    EXPECT_EQ(keychain.loadEncryptionKey().status, KeychainService::EncryptionKeyLookup::Status::notFound);
    QByteArray key(32, Qt::Uninitialized);
    // Gives 32 different bytes: i = 0 gives 1, i = 4 gives 149 (0x95), and i = 7 gives 260, which
    // wraps to 4. The 0x95 follows 0x70 and so is not valid UTF-8; a key passed through text on
    // its way would come back changed.
    for (int i = 0; i < 32; ++i)
        key[i] = char(i * 37 + 1); // includes zero-free binary bytes above 0x7f
    ASSERT_TRUE(keychain.storeEncryptionKey(key));
    // Unlike a password, a stored key is not overwritten. Whatever was encrypted with the first
    // key could not be read with another, so the lookup below must still return the first.
    EXPECT_FALSE(keychain.storeEncryptionKey(QByteArray(32, 'x')));
    const auto lookup = keychain.loadEncryptionKey();
    ASSERT_EQ(lookup.status, KeychainService::EncryptionKeyLookup::Status::found);
    EXPECT_EQ(lookup.key, key);
    EXPECT_TRUE(keychain.deleteItem(KeychainService::encryptionKeyAccount));
}

TEST(RealKeychainShared, UsesTheApplicationServiceName)
{
    // The real service name, with an account no other test uses.
    const QUuid environment = QUuid::createUuid();
    const QString upper = environment.toString(QUuid::WithoutBraces).toUpper();
    // The shared instance takes no service name from the test, so the lookup below has to spell
    // out the one the application uses.
    KeychainService &keychain = KeychainService::shared();
    ASSERT_TRUE(
        keychain.setEnvironmentSecret(QStringLiteral("pw"), environment, KeychainService::localDatabaseSecretName));
    EXPECT_EQ(lookUpWithSecretTool(QStringLiteral("com.veldmark.Tessary"), QStringLiteral("env_localdb_") + upper),
        QByteArrayLiteral("pw"));
    // This item lies under the application's own service name, so leaving it behind would put test
    // data among real items.
    EXPECT_TRUE(keychain.deleteEnvironmentSecret(environment, KeychainService::localDatabaseSecretName));
}

TEST_F(RealKeychain, DeviceIdentifierIsStableAcrossRuns)
{
    QTemporaryDir dir;
    // A UserDefaults object opened on a file stands for one run of the program; the file name
    // decides which settings that run sees.
    UserDefaults firstRun(dir.filePath(QStringLiteral("first.json")));
    const QString identifier = resolveDeviceIdentifier(firstRun, keychain);
    EXPECT_EQ(identifier.size(), 36);
    EXPECT_EQ(lookUpWithSecretTool(service, QStringLiteral("device_id")), identifier.toUtf8());

    // The next run reads its setting; a run whose settings were reset finds the keyring copy.
    UserDefaults secondRun(dir.filePath(QStringLiteral("first.json")));
    EXPECT_EQ(resolveDeviceIdentifier(secondRun, keychain), identifier);
    // Another file name means no stored identifier. Only the keyring can supply the same value
    // now, and it must also be copied into this file.
    UserDefaults resetRun(dir.filePath(QStringLiteral("reset.json")));
    EXPECT_EQ(resolveDeviceIdentifier(resetRun, keychain), identifier);
    EXPECT_EQ(resetRun.string(QStringLiteral("deviceIdentifier")), std::optional<QString>(identifier));
    EXPECT_TRUE(keychain.deleteItem(KeychainService::deviceIdAccount));
}

TEST(RealKeychainShared, DeviceIdentifierIsDeterminedOncePerProcess)
{
    const QString identifier = deviceIdentifier();
    EXPECT_EQ(identifier.size(), 36);
    EXPECT_EQ(deviceIdentifier(), identifier);
    // The value must also be in the standard settings, where a later process would look first.
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("deviceIdentifier")), std::optional<QString>(identifier));
}

// ---- An environment's passwords ---------------------------------------------------------------------

TEST_F(EnvironmentPasswordsTest, PasswordsAreSavedLoadedOnceAndClearedByEmptyValues)
{
    environment.setSshPassword(QStringLiteral("ssh-pw"));
    environment.setRemoteDbPassword(QStringLiteral("db-pw"));
    environment.setLocalDbPassword(QString());
    EXPECT_TRUE(keychain.savePasswords(environment));
    EXPECT_EQ(item(QStringLiteral("ssh")), QStringLiteral("ssh-pw"));
    EXPECT_EQ(item(QStringLiteral("database")), QStringLiteral("db-pw"));
    EXPECT_EQ(item(QStringLiteral("localdb")), std::nullopt) << "an empty password removes the item";
    // Looks past the service at the raw account name, which the reads above could not tell was
    // wrong as long as writing and reading agreed on it.
    EXPECT_TRUE(store->item(keychain.service(), QStringLiteral("env_ssh_") + uuidText(environment.id())).has_value());

    // Only the "database" item left: loading fills that field and keeps the others.
    environment.setSshPassword(std::nullopt);
    // A password that is not set is treated like an empty one: its item is removed.
    ASSERT_TRUE(keychain.savePasswords(environment));
    ProjectEnvironment &same = environment;
    // Shows that the ssh item is gone: if it were still there, loading would put "ssh-pw" over
    // this value. The database field is emptied next, so its value can come only from the keyring.
    same.setSshPassword(QStringLiteral("kept"));
    same.setRemoteDbPassword(std::nullopt);
    keychain.loadPasswords(same);
    EXPECT_TRUE(same.passwordsLoaded());
    EXPECT_EQ(same.sshPassword(), QStringLiteral("kept"));
    EXPECT_EQ(same.remoteDbPassword(), QStringLiteral("db-pw"));
    EXPECT_EQ(same.localDbPassword(), QString());

    // Written past the environment object, which goes on holding "db-pw". The call count is taken
    // after this write, since the write is itself a call to the store.
    ASSERT_TRUE(keychain.setEnvironmentSecret(
        QStringLiteral("changed elsewhere"), environment.id(), QStringLiteral("database")));
    const int calls = store->callCount();
    keychain.loadPasswords(same);
    EXPECT_EQ(store->callCount(), calls) << "a second load reads nothing";
    // The older value stays: once an environment is marked as loaded, a change made elsewhere does
    // not reach it through another load.
    EXPECT_EQ(same.remoteDbPassword(), QStringLiteral("db-pw"));

    EXPECT_TRUE(keychain.deletePasswords(environment));
    EXPECT_EQ(store->itemCount(), 0);
}

TEST_F(EnvironmentPasswordsTest, AFailedPasswordWriteIsReportedAndKeepsTheOldPassword)
{
    environment.setSshPassword(QStringLiteral("old"));
    ASSERT_TRUE(keychain.savePasswords(environment));
    store->setUnavailable(QStringLiteral("locked"));
    // Only the object in memory changes; the save that follows is refused, so the store must still
    // hold "old" once it is available again.
    environment.setSshPassword(QStringLiteral("new"));
    EXPECT_FALSE(keychain.savePasswords(environment));
    store->setUnavailable(std::nullopt);
    EXPECT_EQ(item(QStringLiteral("ssh")), QStringLiteral("old"));
}
