/*
 * Follows a WordPress administrator password as a build draft is saved, serialised, read back and
 * restored. The JSON of the draft must not hold the password; save puts it in the keychain under
 * an account made from the draft's id, and restore fills it into the configuration that was read.
 */
#include "services/build/DraftAdministratorPassword.h"

#include "models/BuildConfiguration.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "services/secrets/KeychainService.h"

#include <gtest/gtest.h>

using namespace tessary;

TEST(DraftAdministratorPasswordTest, ThePasswordLeavesTheDraftForTheSecretStoreAndComesBack)
{
    KeychainService keychain(std::make_shared<InMemorySecretStore>());
    const QUuid draft = QUuid::createUuid();
    BuildConfiguration configuration;
    configuration.projectName = "shop";
    configuration.targetDirectory = QUrl::fromLocalFile("/tmp");
    configuration.wordpressSettings = BuildConfiguration::WordPressSettings { "admin", "kept secret", "", "" };

    ASSERT_TRUE(DraftAdministratorPassword::save(keychain, draft, configuration));
    // Leaving the password out is the work of the serialisation: the configuration in memory still
    // has it after save, as the comparison with the restored copy further down shows.
    const QByteArray stored = configuration.toJsonBytes();
    EXPECT_FALSE(stored.contains("kept secret"));
    auto read = BuildConfiguration::fromJsonBytes(stored);
    ASSERT_TRUE(read);
    EXPECT_NE(read->wordpressSettings->adminPassword, "kept secret");
    DraftAdministratorPassword::restore(keychain, draft, *read);
    EXPECT_EQ(read->wordpressSettings->adminPassword, "kept secret");
    EXPECT_EQ(*read, configuration);

    // Another draft's item is its own.
    BuildConfiguration other = *read;
    DraftAdministratorPassword::restore(keychain, QUuid::createUuid(), other);
    EXPECT_EQ(other.wordpressSettings->adminPassword, "kept secret") << "without an item the value stays";

    EXPECT_TRUE(DraftAdministratorPassword::remove(keychain, draft));
    EXPECT_EQ(keychain.getItem(DraftAdministratorPassword::account(draft)), std::nullopt);
    EXPECT_TRUE(DraftAdministratorPassword::remove(keychain, draft)) << "removing twice is fine";

    // A draft without WordPress settings has no password to keep: save still succeeds, and no item
    // exists under the draft's account.
    configuration.wordpressSettings.reset();
    ASSERT_TRUE(DraftAdministratorPassword::save(keychain, draft, configuration));
    EXPECT_EQ(keychain.getItem(DraftAdministratorPassword::account(draft)), std::nullopt);
}
