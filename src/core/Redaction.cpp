#include "core/Redaction.h"

#include <QRegularExpression>
#include <QStringList>

namespace tessary {

namespace {

const QString kMask = QStringLiteral("\u2022\u2022\u2022");

// Replaces the `maskedGroup` of every match that `accept` takes for a secret with `mask(match)`.
template<typename Accept, typename Mask>
QString maskMatches(const QString &text, const QRegularExpression &pattern, int maskedGroup, Accept accept, Mask mask)
{
    QString result;
    qsizetype copied = 0;
    bool changed = false;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!accept(match))
            continue;
        changed = true;
        result += QStringView(text).mid(copied, match.capturedStart(maskedGroup) - copied);
        result += mask(match);
        copied = match.capturedEnd(maskedGroup);
    }
    if (!changed)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

// A value as the shell reads one word: quoted pieces (the quotes included), escaped characters and
// plain characters, as many as follow one another, so a password holding a quote (-p'it'\''s') is
// masked whole. `plainStops` are further characters that end a plain piece.
QString shellWord(const QString &plainStops)
{
    return QStringLiteral(R"re((?:'[^']*'|"(?:[^"\\]|\\.)*"|\\.|[^\s'")re") + plainStops + QStringLiteral("])+");
}

QString plainMask(const QRegularExpressionMatch &)
{
    return kMask;
}

// Splits a key name into its words: at "_", "-", "." and where a lower-case letter meets an upper-case
// one ("clientSecret" -> client, secret).
QStringList nameWords(const QString &name)
{
    QStringList words;
    QString current;
    QChar previous;
    for (const QChar c : name) {
        if (c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            if (!current.isEmpty())
                words.append(current.toLower());
            current.clear();
        } else {
            if (c.isUpper() && previous.isLower() && !current.isEmpty()) {
                words.append(current.toLower());
                current.clear();
            }
            current.append(c);
        }
        previous = c;
    }
    if (!current.isEmpty())
        words.append(current.toLower());
    return words;
}

// Words that make a name secret wherever they appear in it (PGPASSWORD, clientsecret, accesstoken).
bool hasStrongSecretWord(const QString &lowerName)
{
    static const char *const strong[] = {"password", "passwd", "passphrase", "secret", "token", "apikey",
        "privatekey", "credential"};
    for (const char *word : strong)
        if (lowerName.contains(QLatin1String(word)))
            return true;
    return false;
}

// A name looks secret when it holds one of the strong words, or when one of its words is exactly one
// of the short ones (DB_PASS, MYSQL_PWD, API_KEY, auth) - "monkey" or "author" are not secret.
bool isSecretName(const QString &name)
{
    if (hasStrongSecretWord(name.toLower()))
        return true;
    static const QStringList shortWords = {QStringLiteral("pass"), QStringLiteral("pwd"), QStringLiteral("key"),
        QStringLiteral("auth"), QStringLiteral("pw")};
    const QStringList words = nameWords(name);
    for (const QString &word : words)
        if (shortWords.contains(word))
            return true;
    return false;
}

bool containsAnyInsensitive(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words)
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString redactSecrets(const QString &message)
{
    // The expressions are compiled once; QRegularExpression matching is safe from several threads.
    static const QRegularExpression urlCredentials(
        QStringLiteral(R"re((?<scheme>[A-Za-z][A-Za-z0-9+.\-]*:\/\/)[^\/\s@]+@)re"));
    static const QRegularExpression passwordArgument(
        QStringLiteral(R"re((?<flag>--password[= ]|[a-z_]*password=|\s-p)(?<value>)re") + shellWord(QString())
            + QLatin1Char(')'),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression authorizationHeader(
        QStringLiteral(R"re(((?:proxy-)?authorization"?\s*[:=]\s*"?)([^\r\n"']+))re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression assignment(
        QStringLiteral(R"re((?<![A-Za-z0-9_.\-])([A-Za-z][A-Za-z0-9_.\-]*=)()re") + shellWord(QStringLiteral("&;,"))
        + QLatin1Char(')'));
    static const QRegularExpression jsonMember(
        QStringLiteral(R"re(("([A-Za-z][A-Za-z0-9_.\-]*)"\s*:\s*)("(?:[^"\\]|\\.)*"|[^\s,}\]]+))re"));
    static const QRegularExpression colonValue(
        QStringLiteral(R"re((?<![A-Za-z0-9_.\-"])(([A-Za-z][A-Za-z0-9_.\-]*):[ \t]*)('[^']*'|"[^"]*"|[^\s'",;}]+))re"));

    QString text = message;

    // URL credentials and password arguments.
    if (text.contains(QLatin1Char('@')) || text.contains(QLatin1String("pass"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("-p"))) {
        text.replace(urlCredentials, QStringLiteral("\\1") + kMask + QLatin1Char('@'));
        text.replace(passwordArgument, QStringLiteral("\\1") + kMask);
    }

    // Values of keys that look secret, and authorization headers.
    const bool hasSeparator = text.contains(QLatin1Char('=')) || text.contains(QLatin1Char(':'));
    if (hasSeparator
        && containsAnyInsensitive(text, {"pass", "pwd", "pw", "secret", "token", "key", "auth", "credential"})) {
        text.replace(authorizationHeader, QStringLiteral("\\1") + kMask);
        text = maskMatches(
            text, assignment, 2,
            [](const QRegularExpressionMatch &match) {
                return isSecretName(match.captured(1).chopped(1)) && match.captured(2) != kMask;
            },
            plainMask);
        // JSON members keep their quotes so the text stays readable as JSON.
        text = maskMatches(
            text, jsonMember, 3,
            [](const QRegularExpressionMatch &match) {
                return isSecretName(match.captured(2)) && !match.captured(3).contains(kMask);
            },
            [](const QRegularExpressionMatch &match) {
                return match.captured(3).startsWith(QLatin1Char('"')) ? QLatin1Char('"') + kMask + QLatin1Char('"')
                                                                       : kMask;
            });
        // An unquoted "name: value" masks only for strong words, so "SSH key: /path" stays readable.
        text = maskMatches(
            text, colonValue, 3,
            [](const QRegularExpressionMatch &match) {
                return hasStrongSecretWord(match.captured(2).toLower()) && !match.captured(3).contains(kMask);
            },
            plainMask);
    }
    return text;
}

} // namespace tessary
