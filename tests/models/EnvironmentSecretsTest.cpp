/*
 * Checks how an environment's passwords and variables are kept. Passwords go through
 * KeychainService as separate items of a secret store, while variables stay in the record as one
 * sealed block of bytes that a SecretAccess opens with its key. The fixture tests work on an
 * in-memory store made anew for each test, so item and call counts do not carry over. The last
 * test has no fixture: it uses the shared keychain and a store folder on disk, then searches the
 * raw files for the values.
 */
#include "StoreFixture.h"

#include "services/secrets/KeychainService.h"
#include "models/ProjectEnvironment.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "services/environments/SecretAccess.h"

#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// GoogleTest builds one fixture object per test. The order of the members matters: keychain is
// initialised from store, so store has to be declared first.
struct EnvironmentSecretsTest : testing::Test
{
    std::shared_ptr<InMemorySecretStore> store = std::make_shared<InMemorySecretStore>();
    KeychainService keychain { store };
    ProjectEnvironment environment { QStringLiteral("production"), QStringLiteral("Production"), 2 };

    // Asks the keychain and not the environment's fields, so a test sees what was really written
    // rather than a value still held in memory; nullopt means there is no such item.
    std::optional<QString> item(const QString &name) const
    {
        return keychain.getEnvironmentSecret(environment.id(), name);
    }
};

// The same two entries (identities included) on every call.
QList<Secret> sampleSecrets()
{
    // The static list is filled once, by the lambda on the first call. Entries built anew on each
    // call could differ in identity, and the comparisons with secrets() would then fail.
    static const QList<Secret> secrets = [] {
        Secret key;
        key.name = QStringLiteral("APP_KEY");
        key.value = QStringLiteral("base64:s3cr3t-value");
        Secret debug;
        debug.name = QStringLiteral("APP_DEBUG");
        debug.value = QStringLiteral("false");
        debug.isVisible = true;
        return QList<Secret> { key, debug };
    }();
    return secrets;
}

} // namespace

TEST_F(EnvironmentSecretsTest, PasswordsAreSavedLoadedOnceAndClearedByEmptyValues)
{
    environment.sshPassword = QStringLiteral("ssh-pw");
    environment.remoteDbPassword = QStringLiteral("db-pw");
    environment.localDbPassword = QString();
    EXPECT_TRUE(environment.savePasswords(keychain));
    EXPECT_EQ(item(QStringLiteral("ssh")), QStringLiteral("ssh-pw"));
    EXPECT_EQ(item(QStringLiteral("database")), QStringLiteral("db-pw"));
    EXPECT_EQ(item(QStringLiteral("localdb")), std::nullopt) << "an empty password removes the item";
    // Pins the item's full name, the prefix followed by the environment's id. Stored passwords are
    // found by that name, so a change to the format would lose the ones already saved.
    EXPECT_TRUE(store->item(keychain.service(), QStringLiteral("env_ssh_") + uuidText(environment.id())).has_value());

    // Only the "database" item left: loading fills that field and keeps the others.
    environment.sshPassword = std::nullopt;
    ASSERT_TRUE(environment.savePasswords(keychain));
    // A second name for the same object, not a copy: the loaded flag and the fields set through it
    // are those of environment.
    ProjectEnvironment &same = environment;
    same.sshPassword = QStringLiteral("kept");
    same.remoteDbPassword = std::nullopt;
    same.loadPasswords(keychain);
    // The flag is set by the attempt as a whole, even though two of the three passwords had no
    // item to load.
    EXPECT_TRUE(same.passwordsLoaded);
    EXPECT_EQ(same.sshPassword, QStringLiteral("kept"));
    EXPECT_EQ(same.remoteDbPassword, QStringLiteral("db-pw"));
    EXPECT_EQ(same.localDbPassword, QString());

    // Changes the item without going through the record. A second load that read the store would
    // put this text into remoteDbPassword.
    ASSERT_TRUE(keychain.setEnvironmentSecret(
        QStringLiteral("changed elsewhere"), environment.id(), QStringLiteral("database")));
    // Counted after the write above, so that only the second load could raise the number.
    const int calls = store->callCount();
    same.loadPasswords(keychain);
    EXPECT_EQ(store->callCount(), calls) << "a second load reads nothing";
    EXPECT_EQ(same.remoteDbPassword, QStringLiteral("db-pw"));

    EXPECT_TRUE(environment.deletePasswords(keychain));
    EXPECT_EQ(store->itemCount(), 0);
}

TEST_F(EnvironmentSecretsTest, AFailedPasswordWriteIsReportedAndKeepsTheOldPassword)
{
    environment.sshPassword = QStringLiteral("old");
    ASSERT_TRUE(environment.savePasswords(keychain));
    // The store now refuses access, so the save below has to report failure instead of dropping
    // the new password silently.
    store->setUnavailable(QStringLiteral("locked"));
    environment.sshPassword = QStringLiteral("new");
    EXPECT_FALSE(environment.savePasswords(keychain));
    // The store must answer again before item() can read it. Finding "old" shows that the failed
    // write neither replaced nor removed the item.
    store->setUnavailable(std::nullopt);
    EXPECT_EQ(item(QStringLiteral("ssh")), QStringLiteral("old"));
}

TEST_F(EnvironmentSecretsTest, VariablesAreSealedAndRoundTrip)
{
    // Sealing and reading have to share this one object, because a second ephemeral access holds a
    // different key and could not open the data.
    SecretAccess access(keychain, SecretAccess::KeySource::ephemeral);
    EXPECT_TRUE(environment.secrets(access).isEmpty());
    ASSERT_TRUE(environment.setSecrets(sampleSecrets(), access).has_value());
    ASSERT_TRUE(environment.secretsData().has_value());
    EXPECT_TRUE(SecretAccess::isSealed(*environment.secretsData()));
    // Looks for a piece of APP_KEY's value in the stored bytes, so a format that merely wrapped
    // the plain text would fail here.
    EXPECT_FALSE(environment.secretsData()->contains("s3cr3t"));
    EXPECT_EQ(environment.secrets(access), sampleSecrets());
    EXPECT_FALSE(environment.secretsAreLocked(access));
}

TEST_F(EnvironmentSecretsTest, PlainVariablesOfOlderVersionsStillReadEntryByEntry)
{
    QTemporaryDir folder;
    auto *stored = new ProjectEnvironment(QStringLiteral("local"), QStringLiteral("Local"), 0);
    const QUuid id = stored->id();
    {
        // The block ends this context before the folder is opened again, so the second context
        // must read the row from the file.
        auto context = ModelContext::open(folder.path());
        ASSERT_TRUE(context.has_value());
        (*context)->insert(stored);
        ASSERT_TRUE((*context)->save().has_value());
        // Written before sealing existed: plain JSON, here with one damaged entry.
        QByteArray plain = Secret::encodeList(sampleSecrets());
        // Position 1 is just behind the opening bracket: [a,b] becomes [BROKEN,a,b]. The text is
        // still valid JSON, but its first entry has no value.
        plain.insert(1, "{\"name\":\"BROKEN\"},");
        // Plain SQL is needed to get unsealed bytes into the column, since setSecrets would seal
        // them.
        QSqlQuery update((*context)->database());
        update.prepare(QStringLiteral("UPDATE project_environments SET secretsData = ? WHERE id = ?"));
        update.bindValue(0, plain);
        update.bindValue(1, uuidText(id));
        ASSERT_TRUE(update.exec());
    }
    auto context = ModelContext::open(folder.path());
    ASSERT_TRUE(context.has_value());
    ProjectEnvironment *read = (*context)->find<ProjectEnvironment>(id);
    ASSERT_NE(read, nullptr);
    SecretAccess access(keychain, SecretAccess::KeySource::ephemeral);
    // Plain data needs no key, so it does not count as locked even for an access whose key has
    // nothing to do with it.
    EXPECT_FALSE(read->secretsAreLocked(access));
    EXPECT_EQ(read->secrets(access), sampleSecrets());
}

TEST_F(EnvironmentSecretsTest, LockedVariablesAreNeverOverwritten)
{
    SecretAccess sealing(keychain, SecretAccess::KeySource::ephemeral);
    ASSERT_TRUE(environment.setSecrets(sampleSecrets(), sealing).has_value());
    const QByteArray stored = *environment.secretsData();

    // Another key (as after the keyring was replaced): the data cannot be opened now.
    SecretAccess other(keychain, SecretAccess::KeySource::ephemeral);
    EXPECT_TRUE(environment.secretsAreLocked(other));
    EXPECT_TRUE(environment.secrets(other).isEmpty());
    // Even an empty list is refused: clearing the variables would destroy data that the right key
    // can still open.
    auto refused = environment.setSecrets({}, other);
    ASSERT_FALSE(refused.has_value());
    EXPECT_FALSE(refused.error().message().isEmpty());
    EXPECT_EQ(*environment.secretsData(), stored);
}

TEST_F(EnvironmentSecretsTest, WithoutAKeyTheWriteIsRefusedAndNothingIsStoredInTheClear)
{
    SecretAccess noKey(keychain, SecretAccess::KeySource::keychain); // the keyring holds no key
    auto refused = environment.setSecrets(sampleSecrets(), noKey);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, SecretError::Kind::keyMissing);
    // No sealed data and no plain fallback either: the field stays as absent as it was before the
    // call.
    EXPECT_EQ(environment.secretsData(), std::nullopt);
}

// The real keyring of the test session and a real store file: the passwords and the variables' values
// are nowhere in the file's bytes.
TEST(EnvironmentSecretsInStoreTest, PasswordsLiveInTheKeyringAndNeverInTheStoreFile)
{
    QTemporaryDir folder;
    auto context = ModelContext::open(folder.path());
    ASSERT_TRUE(context.has_value());
    auto *project = new Project(QStringLiteral("Vault"), QStringLiteral("/srv/vault"), ProjectType::laravel);
    auto *environment = new ProjectEnvironment(QStringLiteral("production"), QStringLiteral("Production"), 2);
    environment->setProject(project);
    environment->setSshHost(QStringLiteral("vault.example.com"));
    environment->sshPassword = QStringLiteral("ssh-Zq81-unique");
    environment->remoteDbPassword = QStringLiteral("db-Zq82-unique");
    environment->localDbPassword = QStringLiteral("local-Zq83-unique");
    ASSERT_TRUE(environment->savePasswords());
    ASSERT_TRUE(environment->setSecrets(sampleSecrets()).has_value());
    (*context)->insert(environment);
    ASSERT_TRUE((*context)->save().has_value());
    const QUuid id = environment->id();
    // Destroys the context before the files are read. The id was copied first, and the two record
    // pointers are not used after this.
    context->reset();

    // Joins every file at the top level of the folder, so a value left in a side file of the
    // database would be found too.
    QByteArray bytes;
    QDirIterator files(folder.path(), QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes += file.readAll();
    }
    // Proves that the search can find stored text at all; with no bytes read, the checks for
    // absence below would pass without meaning.
    ASSERT_TRUE(bytes.contains("vault.example.com")) << "the file holds the environment";
    for (const char *secret : { "ssh-Zq81-unique", "db-Zq82-unique", "local-Zq83-unique", "s3cr3t-value" })
        EXPECT_FALSE(bytes.contains(secret)) << secret;

    const KeychainService &keychain = KeychainService::shared();
    EXPECT_EQ(keychain.getEnvironmentSecret(id, QStringLiteral("ssh")), QStringLiteral("ssh-Zq81-unique"));
    EXPECT_EQ(keychain.getEnvironmentSecret(id, QStringLiteral("database")), QStringLiteral("db-Zq82-unique"));

    auto reopened = ModelContext::open(folder.path());
    ASSERT_TRUE(reopened.has_value());
    ProjectEnvironment *read = (*reopened)->find<ProjectEnvironment>(id);
    ASSERT_NE(read, nullptr);
    // Finding a record does not touch the keyring; the passwords stay absent until loadPasswords
    // is called.
    EXPECT_FALSE(read->passwordsLoaded);
    EXPECT_EQ(read->sshPassword, std::nullopt);
    read->loadPasswords();
    EXPECT_EQ(read->localDbPassword, QStringLiteral("local-Zq83-unique"));
    EXPECT_EQ(read->secrets(), sampleSecrets());
    // Also takes the test's items out of the session's keyring, which unlike the temporary folder
    // would outlast the test.
    EXPECT_TRUE(read->deletePasswords());
    EXPECT_EQ(keychain.getEnvironmentSecret(id, QStringLiteral("ssh")), std::nullopt);
}
