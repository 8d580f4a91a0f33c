#pragma once

#include <QMap>
#include <QString>

namespace tessary {

class KeychainService;
class UserDefaults;

// The login new projects use for the local database server: the user from the setting
// "localDatabaseUser", the password from the secret store. Nothing is built in: the defaults, "root" and
// no password, are what a fresh local server accepts. The built-in stacks' WordPress steps read the
// login from child-process variables, never from their command line.
class LocalDatabaseLogin
{
public:
    struct Login
    {
        QString user;
        QString password;
        bool operator==(const Login &) const = default;
    };

    static inline const QString userKey = QStringLiteral("localDatabaseUser");
    static inline const QString defaultUser = QStringLiteral("root");
    static inline const QString passwordAccount = QStringLiteral("local_database_password");

    // The variables the WordPress steps read: the login, and "1" in TESSARY_OVERWRITE_APPROVED when the
    // user agreed to overwrite the project (only then may an existing database be emptied).
    static inline const QString userVariable = QStringLiteral("TESSARY_LOCAL_DB_USER");
    static inline const QString passwordVariable = QStringLiteral("TESSARY_LOCAL_DB_PASSWORD");
    static inline const QString overwriteVariable = QStringLiteral("TESSARY_OVERWRITE_APPROVED");

    LocalDatabaseLogin(UserDefaults &defaults, const KeychainService &keychain);
    static LocalDatabaseLogin &shared();

    // Read afresh each time: the user, trimmed, or the default when unset or blank; the password, or none.
    Login login() const;
    // Stores the user and the password; an empty password removes the secret-store item. False when the
    // secret store refused.
    bool setLogin(const Login &login) const;

    static QMap<QString, QString> environment(const Login &login, bool overwriteApproved);

private:
    UserDefaults &m_defaults;
    const KeychainService &m_keychain;
};

} // namespace tessary
