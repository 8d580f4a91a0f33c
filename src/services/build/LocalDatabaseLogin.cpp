/*
 * Splits the login between two stores: the user name goes to the settings and the password to the
 * secret store. login() joins them, and environment() turns a login into the variables for a child
 * process.
 */
#include "services/build/LocalDatabaseLogin.h"

#include "core/SharedInstance.h"
#include "platform/UserDefaults.h"
#include "services/secrets/KeychainService.h"

namespace tessary {

LocalDatabaseLogin::LocalDatabaseLogin(UserDefaults &defaults, const KeychainService &keychain)
    : m_defaults(defaults)
    , m_keychain(keychain)
{ }

LocalDatabaseLogin &LocalDatabaseLogin::shared()
{
    return SharedInstance<LocalDatabaseLogin>::get();
}

LocalDatabaseLogin::Login LocalDatabaseLogin::login() const
{
    const QString user = m_defaults.string(userKey).value_or(QString()).trimmed();
    return { user.isEmpty() ? defaultUser : user, m_keychain.getItem(passwordAccount).value_or(QString()) };
}

bool LocalDatabaseLogin::setLogin(const Login &login) const
{
    const QString user = login.user.trimmed();
    // The default is stored as an absent key, so " root " and a blank name both clear the setting,
    // and login() reads either back as "root".
    if (user.isEmpty() || user == defaultUser)
        m_defaults.remove(userKey);
    else
        m_defaults.setString(userKey, user);
    if (login.password.isEmpty())
        return m_keychain.deleteItem(passwordAccount);
    return m_keychain.writeText(passwordAccount, login.password).has_value();
}

QMap<QString, QString> LocalDatabaseLogin::environment(const Login &login, bool overwriteApproved)
{
    // Consent is written out as "0" too, so the variable is set in both cases.
    return {
        { userVariable, login.user },
        { passwordVariable, login.password },
        { overwriteVariable, overwriteApproved ? QStringLiteral("1") : QStringLiteral("0") },
    };
}

} // namespace tessary
