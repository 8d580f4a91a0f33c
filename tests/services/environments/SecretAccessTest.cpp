/*
 * Tests how an environment's variables are encrypted, where the key comes from and what happens
 * when it is absent or wrong. SecretAccess obtains a key, either from the keyring through
 * KeychainService or as one that lives in memory, and seals JSON into a marker followed by a box
 * from SecretsCrypto; ProjectEnvironment holds the sealed bytes. With a keyring key, prepareKey
 * has to succeed once before anything can be sealed, whereas an in-memory key appears on demand.
 * Tests built on the fixtures use a fake store that counts calls and can be made unavailable; two
 * others talk to the session's real keyring and remove the entries they check there.
 */
#include "services/environments/SecretAccess.h"
#include "core/UuidText.h"
#include "models/ModelContext.h"
#include "models/ProjectEnvironment.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "platform/secrets/SecretServiceStore.h"
#include "services/environments/SecretsCrypto.h"
#include "services/secrets/KeychainService.h"

#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Qt skips characters that are not hex digits without an error, so a typo in a constant shows up
// as wrong bytes, not as a failed conversion.
QByteArray fromHex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

// GoogleTest builds a new fixture object for each test, so a test starts with an empty store and
// no key.
struct KeychainFixture : testing::Test
{
    // Declared before the keychain because members are initialised in declaration order and the
    // keychain is built from this pointer. Tests keep it to look behind the keychain's back.
    std::shared_ptr<InMemorySecretStore> store = std::make_shared<InMemorySecretStore>();
    KeychainService keychain { store };
    const QByteArray json = QByteArrayLiteral(
        R"([{"id":"6F1C1D0E-1A52-4E0B-9E57-0D5C0A6C2B11","isVisible":false,"name":"DB_PASSWORD","value":"s3cret"}])");

    // Reads the key straight from the store, past any copy held in memory; empty when no key is
    // stored.
    QByteArray storedKey() const
    {
        const auto item = store->item(KeychainService::serviceName, KeychainService::encryptionKeyAccount);
        return item ? item->value : QByteArray();
    }
};

// The environment lives in memory and belongs to no database, so these tests see just what sealing
// does to it.
struct EnvironmentSecretsTest : KeychainFixture
{
    ProjectEnvironment environment { QStringLiteral("production"), QStringLiteral("Production"), 2 };
};

// The same two entries (identities included) on every call.
QList<Secret> sampleSecrets()
{
    // The lambda runs on the first call and later calls return the same list, so a decoded list
    // can be compared with a new call for exact equality.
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

// A published AES-256-GCM answer (no associated data): boxes written elsewhere with the same key open here.
TEST(SecretsCryptoTest, OpensAKnownAnswerBox)
{
    const QByteArray key = fromHex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    const QByteArray nonce = fromHex("cafebabefacedbaddecaf888");
    const QByteArray plain = fromHex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                                     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
    const QByteArray cipher = fromHex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                                      "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad");
    const QByteArray tag = fromHex("b094dac5d93471bdec1a502270e3cc6c");

    // The box is nonce, then ciphertext, then tag: 12 + 64 + 16 bytes. Only opening is compared
    // with fixed bytes, since sealing picks a new nonce and can't reproduce a given box.
    EXPECT_EQ(SecretsCrypto::openBox(key, nonce + cipher + tag), std::optional<QByteArray>(plain));
}

TEST(SecretsCryptoTest, RefusesWrongKeyDamageAndShortBoxes)
{
    const QByteArray key = *SecretsCrypto::randomKey();
    const QByteArray other = *SecretsCrypto::randomKey();
    const QByteArray box = *SecretsCrypto::sealBox(key, QByteArrayLiteral("hello"));
    // The ciphertext is as long as the text, so a box is 5 bytes plus 28 for nonce and tag, 33 in
    // all.
    ASSERT_EQ(box.size(), 5 + SecretsCrypto::boxOverhead);

    EXPECT_EQ(SecretsCrypto::openBox(other, box), std::nullopt);
    // One byte less than nonce and tag need, so the length alone rules the box out.
    EXPECT_EQ(SecretsCrypto::openBox(key, box.left(SecretsCrypto::boxOverhead - 1)), std::nullopt);
    EXPECT_EQ(SecretsCrypto::openBox(key, box.chopped(1)), std::nullopt);
    // 16 bytes would be a valid AES-128 key; it must be refused rather than switch the cipher.
    EXPECT_EQ(SecretsCrypto::openBox(key.left(16), box), std::nullopt);
    // Every byte counts: nonce, ciphertext and tag.
    for (qsizetype at = 0; at < box.size(); ++at) {
        // A new copy for each position, so one flipped bit is the sole damage. Positions 0 to 11
        // hit the nonce, 12 to 16 the ciphertext and 17 to 32 the tag.
        QByteArray damaged = box;
        damaged[at] = char(damaged[at] ^ 0x01);
        EXPECT_EQ(SecretsCrypto::openBox(key, damaged), std::nullopt) << "byte " << at;
    }
    // The empty text seals to a bare nonce and tag and opens again.
    const QByteArray empty = *SecretsCrypto::sealBox(key, {});
    EXPECT_EQ(empty.size(), SecretsCrypto::boxOverhead);
    // An optional holding an empty array means "opened, and the text was empty", which differs
    // from nullopt for "could not open".
    EXPECT_EQ(SecretsCrypto::openBox(key, empty), std::optional<QByteArray>(QByteArray()));
}

TEST_F(KeychainFixture, SealsWithFreshNoncesAndOpensAgain)
{
    SecretAccess access(keychain, SecretAccess::KeySource::keychain);
    // The argument tells whether sealed data already exists. With false a missing key may be
    // created, which is what happens here with the empty store.
    ASSERT_TRUE(access.prepareKey(false));

    const auto first = access.seal(json);
    const auto second = access.seal(json);
    ASSERT_TRUE(first && second);
    // Equal texts must not give equal bytes: the nonce is drawn anew for each box.
    EXPECT_NE(*first, *second);
    for (const QByteArray &sealed : { *first, *second }) {
        EXPECT_TRUE(sealed.startsWith("TSSEC1"));
        // 34 is the 6-byte marker plus the 28 bytes of nonce and tag.
        EXPECT_EQ(sealed.size(), json.size() + 34);
        EXPECT_TRUE(SecretAccess::isSealed(sealed));
        EXPECT_TRUE(access.canOpen(sealed));
        EXPECT_EQ(access.openSealed(sealed), std::optional<QByteArray>(json));
    }
    EXPECT_FALSE(first->contains("s3cret"));
}

TEST_F(KeychainFixture, PlainValuesPassThroughWithoutAKey)
{
    // No key anywhere: the store is empty and nobody prepares one.
    SecretAccess access(keychain, SecretAccess::KeySource::keychain);
    // "TSSE" is the beginning of the marker without the rest, so it must count as plain. Empty
    // data is plain too.
    const QList<QByteArray> plainValues = { json, QByteArray(), QByteArrayLiteral("TSSE"), QByteArrayLiteral("[]") };
    for (const QByteArray &value : plainValues) {
        EXPECT_FALSE(SecretAccess::isSealed(value));
        // Unsealed data needs no key, so it counts as openable and comes back unchanged below.
        EXPECT_TRUE(access.canOpen(value));
        EXPECT_EQ(access.openSealed(value), std::optional<QByteArray>(value));
    }
}

TEST_F(KeychainFixture, SealingWithoutAKeyFailsAndNamesTheCause)
{
    SecretAccess access(keychain, SecretAccess::KeySource::keychain);
    // Sealing looks for a key but doesn't create one; that is left to prepareKey.
    const auto missing = access.seal(json);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, SecretError::Kind::keyMissing);

    store->setUnavailable(QStringLiteral("The keyring is locked"));
    // The same object now reports another cause, so a failed lookup is not remembered: it asks the
    // keyring again on the next attempt.
    const auto locked = access.seal(json);
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().kind, SecretError::Kind::keyUnavailable);
    EXPECT_TRUE(locked.error().message().contains(QStringLiteral("The keyring is locked")))
        << locked.error().message().toStdString();
}

TEST_F(KeychainFixture, WrongKeyDamagedTagAndTruncatedBlobAreRefusedWithoutChangingThem)
{
    SecretAccess writer(keychain, SecretAccess::KeySource::keychain);
    ASSERT_TRUE(writer.prepareKey(false));
    const QByteArray sealed = *writer.seal(json);

    // Another key in the keyring: a process that loads it cannot open what the first key sealed.
    auto otherStore = std::make_shared<InMemorySecretStore>();
    // A store of its own makes the stranger create a different key instead of finding the
    // writer's.
    KeychainService otherKeychain(otherStore);
    SecretAccess stranger(otherKeychain, SecretAccess::KeySource::keychain);
    ASSERT_TRUE(stranger.prepareKey(false));

    QByteArray damagedTag = sealed;
    // The tag is at the end of the box, so this flips one bit of its last byte.
    damagedTag[damagedTag.size() - 1] = char(damagedTag.back() ^ 0x80);
    // The marker and 27 bytes, one short of the 28 that nonce and tag take up.
    const QByteArray truncated = sealed.left(6 + 27);
    const QByteArray markerOnly = SecretAccess::sealedMarker;

    struct Case
    {
        const char *what;
        // Points to one of the local objects above, which outlive the table.
        SecretAccess *access;
        QByteArray value;
    };
    const std::vector<Case> cases = {
        { "wrong key", &stranger, sealed },
        { "damaged tag", &writer, damagedTag },
        { "truncated blob", &writer, truncated },
        { "marker alone", &writer, markerOnly },
    };
    for (const Case &c : cases) {
        // A separate copy to compare with afterwards: a failed attempt must leave the data as it
        // was, because another key may still open it.
        const QByteArray before = c.value;
        EXPECT_FALSE(c.access->canOpen(c.value)) << c.what;
        EXPECT_EQ(c.access->openSealed(c.value), std::nullopt) << c.what;
        EXPECT_EQ(c.value, before) << c.what;
    }
    // The original still opens with its own key.
    EXPECT_EQ(writer.openSealed(sealed), std::optional<QByteArray>(json));
}

TEST_F(KeychainFixture, TheKeyIsReadOnceAndThenServedFromMemory)
{
    SecretAccess first(keychain, SecretAccess::KeySource::keychain);
    ASSERT_TRUE(first.prepareKey(false));
    const QByteArray sealed = *first.seal(json);

    // A new instance without prepareKey: it fetches the key when it first needs it.
    SecretAccess later(keychain, SecretAccess::KeySource::keychain);
    // Counted after the constructor has run, so the number below covers the three operations
    // alone.
    const int before = store->callCount();
    EXPECT_EQ(later.openSealed(sealed), std::optional<QByteArray>(json));
    EXPECT_TRUE(later.seal(json).has_value());
    EXPECT_TRUE(later.canOpen(sealed));
    // Opening, sealing and checking together cost one keyring call.
    EXPECT_EQ(store->callCount(), before + 1);

    // A key that disappears from the keyring stays usable until the process ends.
    store->setUnavailable(QStringLiteral("locked"));
    EXPECT_EQ(later.openSealed(sealed), std::optional<QByteArray>(json));
}

TEST_F(KeychainFixture, PrepareKeyCreatesOnlyWhenTheKeyringSaysThereIsNone)
{
    // Sealed data waiting for a lost key: no new key.
    {
        SecretAccess access(keychain, SecretAccess::KeySource::keychain);
        // With true, a missing key means the data was sealed with a key that is gone. A new one
        // couldn't open it, so prepareKey fails instead.
        EXPECT_FALSE(access.prepareKey(true));
        EXPECT_EQ(store->itemCount(), 0);
    }
    // A locked keyring may hold the real key: nothing is created.
    {
        store->setUnavailable(QStringLiteral("The keyring is locked"));
        SecretAccess access(keychain, SecretAccess::KeySource::keychain);
        EXPECT_FALSE(access.prepareKey(false));
        // Makes the store reachable again before counting, so the zero is a real answer about its
        // contents.
        store->setUnavailable(std::nullopt);
        EXPECT_EQ(store->itemCount(), 0);
    }
    // Missing: created once, 32 bytes, labelled; every later instance reuses it.
    {
        SecretAccess access(keychain, SecretAccess::KeySource::keychain);
        EXPECT_TRUE(access.prepareKey(false));
        const auto item = store->item(KeychainService::serviceName, KeychainService::encryptionKeyAccount);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->value.size(), 32);
        EXPECT_EQ(item->label, QStringLiteral("Tessary secrets encryption key"));
    }
    const QByteArray key = storedKey();
    // A new instance has no key in memory and must take the stored one.
    SecretAccess again(keychain, SecretAccess::KeySource::keychain);
    EXPECT_TRUE(again.prepareKey(false));
    // Existing sealed data forbids creating a key, not using the one that is there.
    EXPECT_TRUE(again.prepareKey(true));
    EXPECT_EQ(storedKey(), key);
    EXPECT_EQ(store->itemCount(), 1);
}

TEST_F(KeychainFixture, EphemeralKeysNeverReachTheKeyringNorOutliveTheProcess)
{
    SecretAccess access(keychain, SecretAccess::KeySource::ephemeral);
    EXPECT_TRUE(access.prepareKey(false));
    const QByteArray sealed = *access.seal(json);
    EXPECT_EQ(access.openSealed(sealed), std::optional<QByteArray>(json));
    // No keyring call at all: with this source the keyring is not even asked whether it holds a
    // key.
    EXPECT_EQ(store->callCount(), 0);

    SecretAccess nextRun(keychain, SecretAccess::KeySource::ephemeral);
    // The second instance stands for the next run. It has another key, so the earlier data stays
    // closed to it.
    EXPECT_EQ(nextRun.openSealed(sealed), std::nullopt);
    EXPECT_EQ(store->callCount(), 0);
}

// Against the keyring of the test session, under a service of this test's own.
TEST(SecretAccessRealKeyring, TheKeyIsCreatedOnceAndReusedByLaterRuns)
{
    // The random part keeps this test away from real entries and from those of other runs, which
    // the "not found" check below depends on.
    const QString service
        = QStringLiteral("com.veldmark.Tessary.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeychainService keychain(std::make_shared<SecretServiceStore>(), service);
    ASSERT_EQ(keychain.loadEncryptionKey().status, KeychainService::EncryptionKeyLookup::Status::notFound)
        << keychain.loadEncryptionKey().reason.toStdString();
    const QByteArray json = QByteArrayLiteral(
        R"([{"id":"6F1C1D0E-1A52-4E0B-9E57-0D5C0A6C2B11","isVisible":false,"name":"A","value":"1"}])");

    // Two instances stand for two program runs; what they share is the keyring.
    SecretAccess firstRun(keychain, SecretAccess::KeySource::keychain);
    ASSERT_TRUE(firstRun.prepareKey(false));
    const auto created = keychain.loadEncryptionKey();
    ASSERT_EQ(created.status, KeychainService::EncryptionKeyLookup::Status::found);
    EXPECT_EQ(created.key.size(), 32);
    const QByteArray sealed = *firstRun.seal(json);

    SecretAccess secondRun(keychain, SecretAccess::KeySource::keychain);
    // Passing true proves that the key was found, because with that argument a missing key would
    // make the call fail.
    EXPECT_TRUE(secondRun.prepareKey(true));
    EXPECT_EQ(keychain.loadEncryptionKey().key, created.key);
    EXPECT_EQ(secondRun.openSealed(sealed), std::optional<QByteArray>(json));

    // The keyring outlives the process, so the test takes its entry out again.
    EXPECT_TRUE(keychain.deleteItem(KeychainService::encryptionKeyAccount));
}

// ---- An environment's stored variables ---------------------------------------------------------------

TEST_F(EnvironmentSecretsTest, VariablesAreSealedAndRoundTrip)
{
    SecretAccess access(keychain, SecretAccess::KeySource::ephemeral);
    // An environment that has stored nothing reads as an empty list, not as an error.
    EXPECT_TRUE(access.secrets(environment).isEmpty());
    // No prepareKey call comes before this: the in-memory key is made when sealing needs it.
    ASSERT_TRUE(access.setSecrets(environment, sampleSecrets()).has_value());
    ASSERT_TRUE(environment.secretsData().has_value());
    EXPECT_TRUE(SecretAccess::isSealed(*environment.secretsData()));
    EXPECT_FALSE(environment.secretsData()->contains("s3cr3t"));
    EXPECT_EQ(access.secrets(environment), sampleSecrets());
    EXPECT_FALSE(access.secretsAreLocked(environment));
}

TEST_F(EnvironmentSecretsTest, PlainVariablesOfOlderVersionsStillReadEntryByEntry)
{
    QTemporaryDir folder;
    auto *stored = new ProjectEnvironment(QStringLiteral("local"), QStringLiteral("Local"), 0);
    // Copied now, because the object is looked up by id again after its context has been closed.
    const QUuid id = stored->id();
    {
        // The inner block closes this context before the second one opens, so the later read comes
        // from the file and not from objects in memory.
        auto context = ModelContext::open(folder.path());
        ASSERT_TRUE(context.has_value());
        (*context)->insert(stored);
        ASSERT_TRUE((*context)->save().has_value());
        // Written before sealing existed: plain JSON, here with one damaged entry.
        QByteArray plain = Secret::encodeList(sampleSecrets());
        // Position 1 is just behind the opening bracket, so the broken entry becomes the first
        // element, ahead of the two good ones. It has a name and nothing else.
        plain.insert(1, "{\"name\":\"BROKEN\"},");
        QSqlQuery update((*context)->database());
        // Goes around setSecrets, which would seal the data; plain JSON can be put in the column
        // only by direct SQL.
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
    EXPECT_FALSE(access.secretsAreLocked(*read));
    // The entry that can't be decoded is dropped and the others survive; it doesn't cost the whole
    // list.
    EXPECT_EQ(access.secrets(*read), sampleSecrets());
}

TEST_F(EnvironmentSecretsTest, LockedVariablesAreNeverOverwritten)
{
    SecretAccess sealing(keychain, SecretAccess::KeySource::ephemeral);
    ASSERT_TRUE(sealing.setSecrets(environment, sampleSecrets()).has_value());
    const QByteArray stored = *environment.secretsData();

    // Another key (as after the keyring was replaced): the data cannot be opened now.
    SecretAccess other(keychain, SecretAccess::KeySource::ephemeral);
    EXPECT_TRUE(other.secretsAreLocked(environment));
    // A locked environment also reads as empty, so an empty list alone doesn't prove that nothing
    // is stored. secretsAreLocked tells the two apart.
    EXPECT_TRUE(other.secrets(environment).isEmpty());
    // Saving even an empty list is refused, because it would erase data that the right key could
    // still open.
    auto refused = other.setSecrets(environment, {});
    ASSERT_FALSE(refused.has_value());
    EXPECT_FALSE(refused.error().message().isEmpty());
    EXPECT_EQ(*environment.secretsData(), stored);
}

TEST_F(EnvironmentSecretsTest, WithoutAKeyTheWriteIsRefusedAndNothingIsStoredInTheClear)
{
    SecretAccess noKey(keychain, SecretAccess::KeySource::keychain); // the keyring holds no key
    auto refused = noKey.setSecrets(environment, sampleSecrets());
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, SecretError::Kind::keyMissing);
    // The field stays unset: a missing key doesn't lead to storing the plain JSON instead.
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
    // Distinctive texts, so a match in the file's bytes couldn't be a coincidence.
    environment->setSshPassword(QStringLiteral("ssh-Zq81-unique"));
    environment->setRemoteDbPassword(QStringLiteral("db-Zq82-unique"));
    environment->setLocalDbPassword(QStringLiteral("local-Zq83-unique"));
    const KeychainService &keychain = KeychainService::shared();
    // Puts the passwords in the keyring under the environment's id, which is how they are fetched
    // again after reopening.
    ASSERT_TRUE(keychain.savePasswords(*environment));
    ASSERT_TRUE(SecretAccess::shared().setSecrets(*environment, sampleSecrets()).has_value());
    (*context)->insert(environment);
    ASSERT_TRUE((*context)->save().has_value());
    // Taken before the reset below, after which the environment pointer is no longer used.
    const QUuid id = environment->id();
    // Resets the pointer inside the result, which destroys the context and closes the database, so
    // that the bytes read next are the finished file.
    context->reset();

    QByteArray bytes;
    // Covers all files directly in the folder, so anything the database keeps beside its main file
    // is searched as well.
    QDirIterator files(folder.path(), QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes += file.readAll();
    }
    // The host name is stored in the clear and must be found. Without this check, an empty or
    // wrong folder would pass the search for secrets below.
    ASSERT_TRUE(bytes.contains("vault.example.com")) << "the file holds the environment";
    for (const char *secret : { "ssh-Zq81-unique", "db-Zq82-unique", "local-Zq83-unique", "s3cr3t-value" })
        EXPECT_FALSE(bytes.contains(secret)) << secret;

    EXPECT_EQ(keychain.getEnvironmentSecret(id, QStringLiteral("ssh")), QStringLiteral("ssh-Zq81-unique"));
    EXPECT_EQ(keychain.getEnvironmentSecret(id, QStringLiteral("database")), QStringLiteral("db-Zq82-unique"));

    auto reopened = ModelContext::open(folder.path());
    ASSERT_TRUE(reopened.has_value());
    ProjectEnvironment *read = (*reopened)->find<ProjectEnvironment>(id);
    ASSERT_NE(read, nullptr);
    // Loading an environment from the store doesn't touch the keyring: its passwords read as
    // nullopt until loadPasswords is called.
    EXPECT_FALSE(read->passwordsLoaded());
    EXPECT_EQ(read->sshPassword(), std::nullopt);
    keychain.loadPasswords(*read);
    EXPECT_EQ(read->localDbPassword(), QStringLiteral("local-Zq83-unique"));
    // The variables come from the store file and are opened with the key the shared instance used
    // to seal them.
    EXPECT_EQ(SecretAccess::shared().secrets(*read), sampleSecrets());
    // Clears the entries from the session's keyring, and the lookup below confirms it for the SSH
    // password.
    EXPECT_TRUE(keychain.deletePasswords(*read));
    EXPECT_EQ(keychain.getEnvironmentSecret(id, QStringLiteral("ssh")), std::nullopt);
}
