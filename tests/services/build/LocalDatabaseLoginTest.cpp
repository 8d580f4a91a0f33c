/*
 * Stores a local database login in two places, the user name in the settings file and the password
 * in the keychain, and turns a login into the variables for a build's steps. With nothing stored
 * the login is root with an empty password.
 */
#include "services/build/LocalDatabaseLogin.h"

#include "platform/UserDefaults.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "services/secrets/KeychainService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

TEST(LocalDatabaseLoginTest, TheLoginComesFromTheSettingAndTheSecretStore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    UserDefaults defaults(folder.filePath("defaults.json"));
    auto store = std::make_shared<InMemorySecretStore>();
    KeychainService keychain(store);
    LocalDatabaseLogin login(defaults, keychain);

    EXPECT_EQ(login.login(), (LocalDatabaseLogin::Login { "root", "" })) << "what a fresh local server accepts";
    // The spaces around the user name are trimmed, so " dev " comes back as "dev", while the space
    // inside the password is kept.
    ASSERT_TRUE(login.setLogin({ " dev ", "pa ss" }));
    EXPECT_EQ(login.login(), (LocalDatabaseLogin::Login { "dev", "pa ss" }));
    EXPECT_EQ(keychain.getItem(LocalDatabaseLogin::passwordAccount), "pa ss");
    EXPECT_FALSE(defaults.string(LocalDatabaseLogin::userKey).value_or("").contains("pa ss"))
        << "the password is never in the settings";

    // An empty user name brings back the default root, and an empty password leaves no keychain
    // item behind instead of an item with empty text.
    ASSERT_TRUE(login.setLogin({ "", "" }));
    EXPECT_EQ(login.login(), (LocalDatabaseLogin::Login { "root", "" }));
    EXPECT_EQ(keychain.getItem(LocalDatabaseLogin::passwordAccount), std::nullopt);

    const auto variables = LocalDatabaseLogin::environment({ "dev", "x" }, true);
    EXPECT_EQ(variables.value("TESSARY_LOCAL_DB_USER"), "dev");
    EXPECT_EQ(variables.value("TESSARY_LOCAL_DB_PASSWORD"), "x");
    EXPECT_EQ(variables.value("TESSARY_OVERWRITE_APPROVED"), "1");
    EXPECT_EQ(LocalDatabaseLogin::environment({ "dev", "x" }, false).value("TESSARY_OVERWRITE_APPROVED"), "0");
}
