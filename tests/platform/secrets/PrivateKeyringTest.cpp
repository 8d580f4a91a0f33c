#include "platform/UserDefaults.h"
#include "platform/secrets/SecretServiceStore.h"
#include "services/environments/SecretAccess.h"
#include "services/secrets/KeychainService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

// Locking the keyring of the shared test session would disturb every test running beside this one, so
// these cases run this program once more inside a D-Bus session of their own, under `dbus-run-session`,
// and check what happens there.

namespace {

const char *const childVariable = "TESSARY_PRIVATE_KEYRING_CASE";
const QString keyringPassword = QStringLiteral("tessary-private");
const QString service = QStringLiteral("com.veldmark.Tessary");

bool isChild(const char *caseName)
{
    return qEnvironmentVariable(childVariable) == QLatin1String(caseName);
}

// Runs the current test again in a private session; the child's failures become this test's failure.
void runInPrivateSession(const char *caseName, const QStringList &sessionOptions = {})
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QString::fromLatin1(caseName));
    // The keyring daemon keeps its control socket in the runtime folder: the child's must not meet the
    // harness's daemon there.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = sessionOptions;
    arguments << QStringLiteral("--") << QCoreApplication::applicationFilePath()
              << QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()));
    child.start(QStringLiteral("dbus-run-session"), arguments);
    ASSERT_TRUE(child.waitForStarted(10000)) << "dbus-run-session: " << child.errorString().toStdString();
    ASSERT_TRUE(child.waitForFinished(120000)) << "the private session did not finish";
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

// Starts (or, with `replace`, restarts) an unlocked gnome-keyring on the current session bus.
void startKeyring(bool replace)
{
    QProcess daemon;
    QStringList arguments { QStringLiteral("--unlock"), QStringLiteral("--components=secrets") };
    if (replace)
        arguments.prepend(QStringLiteral("--replace"));
    daemon.start(QStringLiteral("gnome-keyring-daemon"), arguments);
    ASSERT_TRUE(daemon.waitForStarted(10000)) << "gnome-keyring-daemon: " << daemon.errorString().toStdString();
    daemon.write(keyringPassword.toUtf8());
    daemon.closeWriteChannel();
    ASSERT_TRUE(daemon.waitForFinished(30000));
    ASSERT_EQ(daemon.exitCode(), 0) << daemon.readAllStandardError().constData();
}

void lockDefaultCollection()
{
    QDBusInterface secrets(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QDBusConnection::sessionBus());
    const QDBusReply<QDBusObjectPath> alias = secrets.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    ASSERT_TRUE(alias.isValid()) << alias.error().message().toStdString();
    const QList<QDBusObjectPath> collections { alias.value() };
    const QDBusMessage locked = secrets.call(QStringLiteral("Lock"), QVariant::fromValue(collections));
    ASSERT_NE(locked.type(), QDBusMessage::ErrorMessage) << locked.errorMessage().toStdString();
}

} // namespace

TEST(PrivateKeyring, LockedKeyringRefusesEverythingAndKeepsThePassword)
{
    if (!isChild("locked"))
        return runInPrivateSession("locked");

    startKeyring(false);
    SecretServiceStore store;
    KeychainService keychain(std::make_shared<SecretServiceStore>());
    const QString environment = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    ASSERT_TRUE(
        keychain.setEnvironmentSecret(QStringLiteral("old password"), environment, KeychainService::sshSecretName));

    lockDefaultCollection();
    const QString account = KeychainService::environmentAccount(environment, KeychainService::sshSecretName);
    const auto read = store.read(service, account);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, SecretStoreError::Kind::unavailable);
    EXPECT_EQ(read.error().message(), QStringLiteral("The keyring is locked"));
    EXPECT_FALSE(
        keychain.setEnvironmentSecret(QStringLiteral("new password"), environment, KeychainService::sshSecretName));
    EXPECT_FALSE(keychain.deleteEnvironmentSecret(environment, KeychainService::sshSecretName));
    EXPECT_FALSE(keychain.saveGitHubToken(QStringLiteral("ghp_x")));

    // The key is not "missing" while the keyring is locked: nothing is created, nothing can be sealed.
    const auto lookup = keychain.loadEncryptionKey();
    EXPECT_EQ(lookup.status, KeychainService::EncryptionKeyLookup::Status::unavailable);
    SecretAccess access(keychain, SecretAccess::KeySource::keychain);
    EXPECT_FALSE(access.prepareKey(false));
    const auto sealed = access.seal(QByteArrayLiteral("[]"));
    ASSERT_FALSE(sealed);
    EXPECT_EQ(sealed.error().kind, SecretError::Kind::keyUnavailable);
    EXPECT_TRUE(sealed.error().message().contains(QStringLiteral("locked"))) << sealed.error().message().toStdString();

    // Unlocked again (a fresh daemon on the same keyring file): the old password is still there, and the
    // refused calls created nothing.
    startKeyring(true);
    EXPECT_EQ(keychain.getEnvironmentSecret(environment, KeychainService::sshSecretName),
        std::optional<QString>(QStringLiteral("old password")));
    EXPECT_EQ(keychain.loadEncryptionKey().status, KeychainService::EncryptionKeyLookup::Status::notFound);
    EXPECT_EQ(keychain.getGitHubToken(), std::nullopt);
}

TEST(PrivateKeyring, WithoutASecretServiceEverythingIsUnavailableNeverMissing)
{
    if (!isChild("absent")) {
        // A session bus that starts nothing on demand, so no keyring answers.
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("session.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        file.close();
        return runInPrivateSession("absent", { QStringLiteral("--config-file=") + config });
    }

    SecretServiceStore store;
    const auto read = store.read(service, QStringLiteral("device_id"));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, SecretStoreError::Kind::unavailable);
    EXPECT_TRUE(read.error().message().startsWith(QStringLiteral("The Secret Service couldn't be reached")))
        << read.error().message().toStdString();
    EXPECT_EQ(
        store.write(service, QStringLiteral("a"), "v", QStringLiteral("a"), SecretStore::ValueKind::text).error().kind,
        SecretStoreError::Kind::unavailable);
    EXPECT_EQ(
        store.add(service, QStringLiteral("a"), "v", QStringLiteral("a"), SecretStore::ValueKind::text).error().kind,
        SecretStoreError::Kind::unavailable);
    EXPECT_EQ(store.remove(service, QStringLiteral("a")).error().kind, SecretStoreError::Kind::unavailable);

    KeychainService keychain(std::make_shared<SecretServiceStore>());
    EXPECT_EQ(keychain.loadEncryptionKey().status, KeychainService::EncryptionKeyLookup::Status::unavailable);
    SecretAccess access(keychain, SecretAccess::KeySource::keychain);
    EXPECT_FALSE(access.prepareKey(false));
    // The identifier is still made, and kept in the settings.
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    const QString identifier = resolveDeviceIdentifier(defaults, keychain);
    EXPECT_EQ(identifier.size(), 36);
    EXPECT_EQ(resolveDeviceIdentifier(defaults, keychain), identifier);
}
