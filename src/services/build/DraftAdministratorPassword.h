#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tessary {

struct BuildConfiguration;
class KeychainService;

// While a project is a draft, the WordPress administrator's password of its build configuration lives in
// the secret store, in an item tied to the draft project, never in the draft's JSON: the draft's saving
// keeps it there, reading the draft puts it back, and the item goes once the project is no longer a draft
// or is deleted.
class DraftAdministratorPassword
{
public:
    // "draft_wp_admin_" + the project's upper-case UUID.
    static QString account(const QUuid &draftProjectId);

    // Keeps the configuration's password (removes the item when it has no WordPress settings or an
    // empty password). False when the secret store refused.
    static bool save(
        const KeychainService &keychain, const QUuid &draftProjectId, const BuildConfiguration &configuration);
    // Puts the kept password into a configuration read from the draft; one without an item keeps what it has.
    static void restore(
        const KeychainService &keychain, const QUuid &draftProjectId, BuildConfiguration &configuration);
    static bool remove(const KeychainService &keychain, const QUuid &draftProjectId);
};

} // namespace tessary
