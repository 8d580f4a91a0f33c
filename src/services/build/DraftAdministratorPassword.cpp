/*
 * Uses one secret-store item per draft, found again through the account name built from the
 * project's UUID, so save, restore and remove must all go through account().
 */
#include "services/build/DraftAdministratorPassword.h"

#include "core/UuidText.h"
#include "models/BuildConfiguration.h"
#include "services/secrets/KeychainService.h"

namespace tessary {

QString DraftAdministratorPassword::account(const QUuid &draftProjectId)
{
    return QStringLiteral("draft_wp_admin_") + uuidText(draftProjectId);
}

bool DraftAdministratorPassword::save(
    const KeychainService &keychain, const QUuid &draftProjectId, const BuildConfiguration &configuration)
{
    // An emptied password deletes the item; otherwise a later restore would bring the old one
    // back.
    if (!configuration.wordpressSettings || configuration.wordpressSettings->adminPassword.isEmpty())
        return remove(keychain, draftProjectId);
    return keychain.writeText(account(draftProjectId), configuration.wordpressSettings->adminPassword).has_value();
}

void DraftAdministratorPassword::restore(
    const KeychainService &keychain, const QUuid &draftProjectId, BuildConfiguration &configuration)
{
    // Restoring never creates WordPress settings: a configuration without them is left alone, and
    // the store is not read.
    if (!configuration.wordpressSettings)
        return;
    if (const std::optional<QString> kept = keychain.getItem(account(draftProjectId)))
        configuration.wordpressSettings->adminPassword = *kept;
}

bool DraftAdministratorPassword::remove(const KeychainService &keychain, const QUuid &draftProjectId)
{
    return keychain.deleteItem(account(draftProjectId));
}

} // namespace tessary
