/*
 * Judges from a variable's name and value whether it holds a secret. The checks run in order and
 * the first that applies decides, so their order is part of the rule. The exceptions near the end
 * excuse only key-like names: VITE_API_TOKEN is secret despite its public prefix, because TOKEN
 * has already matched, while VITE_API_KEY is not.
 */
#include "models/SecretDetection.h"

#include <QRegularExpression>
#include <QStringList>

namespace tessary {

const QSet<QString> &wordPressSaltNames()
{
    static const QSet<QString> names {
        QStringLiteral("AUTH_KEY"),
        QStringLiteral("SECURE_AUTH_KEY"),
        QStringLiteral("LOGGED_IN_KEY"),
        QStringLiteral("NONCE_KEY"),
        QStringLiteral("AUTH_SALT"),
        QStringLiteral("SECURE_AUTH_SALT"),
        QStringLiteral("LOGGED_IN_SALT"),
        QStringLiteral("NONCE_SALT"),
    };
    return names;
}

const QSet<QString> &publicClientKeyNames()
{
    static const QSet<QString> names { QStringLiteral("PUSHER_APP_KEY"), QStringLiteral("REVERB_APP_KEY") };
    return names;
}

bool isSecretLike(const QString &name, const QString &value)
{
    static const QRegularExpression credentialUrl(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.\-]*://[^/\s:@]*:[^/\s@]+@)"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QStringList secretTokens {
        QStringLiteral("SECRET"),
        QStringLiteral("PASSWORD"),
        QStringLiteral("PASSWD"),
        QStringLiteral("PASSPHRASE"),
        QStringLiteral("SALT"),
        QStringLiteral("TOKEN"),
        QStringLiteral("PWD"),
        QStringLiteral("PRIVATE_KEY"),
        QStringLiteral("CREDENTIAL"),
    };
    static const QStringList publicPrefixes {
        QStringLiteral("VITE_"),
        QStringLiteral("MIX_"),
        QStringLiteral("NEXT_PUBLIC_"),
        QStringLiteral("NUXT_PUBLIC_"),
        QStringLiteral("PUBLIC_"),
        QStringLiteral("REACT_APP_"),
        QStringLiteral("EXPO_PUBLIC_"),
        QStringLiteral("GATSBY_"),
    };

    const QString lowered = value.toLower();
    // Runs before the name checks, so that a switch such as PASSWORD_RESET_ENABLED=true is not
    // taken for a secret.
    if (lowered == QLatin1String("true") || lowered == QLatin1String("false"))
        return false;
    if (credentialUrl.match(value).hasMatch())
        return true;

    const QString upper = name.toUpper();
    if (wordPressSaltNames().contains(upper))
        return true;
    for (const QString &token : secretTokens)
        if (upper.contains(token))
            return true;

    const QStringList parts = upper.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    // KEY may end a longer part, so APIKEY counts, but PASS and DSN must be whole parts: DB_PASS
    // is key-like and BYPASS_CACHE is not.
    const bool keyLike = std::any_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return part.endsWith(QLatin1String("KEY")) || part == QLatin1String("PASS") || part == QLatin1String("DSN");
    });
    if (!keyLike)
        return false;
    for (const QString &prefix : publicPrefixes)
        if (upper.startsWith(prefix))
            return false;
    if (publicClientKeyNames().contains(upper) || parts.contains(QLatin1String("PUBLIC"))
        || parts.contains(QLatin1String("PUBLISHABLE")))
        return false;
    if (upper.endsWith(QLatin1String("SITE_KEY")))
        return false;
    // There is at least one part here, since keyLike needed one. A closing ID, PATH or FILE marks
    // a reference to a key, as in ACCESS_KEY_ID.
    const QString &last = parts.last();
    if (last == QLatin1String("ID") || last == QLatin1String("PATH") || last == QLatin1String("FILE"))
        return false;
    if (value.startsWith(QLatin1String("pk_")))
        return false;
    return true;
}

} // namespace tessary
