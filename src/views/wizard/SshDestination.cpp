/*
 * Reads SSH connection details out of pasted text. parse() strips backticks, splits the text into
 * words with tokenize(), collects options until a second plain word appears, and then reads the
 * target as a URL or as user, host and an optional port or path. Text that yields no host gives
 * nothing, so a caller never gets a result with an empty host.
 */
#include "views/wizard/SshDestination.h"

#include <QUrl>

namespace tessary {

namespace {

// Option letters that take a value. If one were missing here, its value would be taken for the
// target.
const QString optionsWithArguments = QStringLiteral("BbcDEeFIiJLlmOoPpQRSWw");

// The whole text must be a number that fits an int; "22a" gives nothing.
std::optional<int> decimal(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Host and an optional path after its colon; a bracketed IPv6 address keeps its colons.
std::pair<QString, std::optional<QString>> splitHostAndPath(const QString &text)
{
    // For "[::1]:22" the host is "::1" and the rest is "22".
    if (text.startsWith(QLatin1Char('[')) && text.contains(QLatin1Char(']'))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        const QString host = text.mid(1, close - 1);
        if (close + 1 < text.size() && text[close + 1] == QLatin1Char(':'))
            return { host, text.mid(close + 2) };
        return { host, std::nullopt };
    }
    // Several colons without brackets mean a bare IPv6 address, which is kept whole as the host.
    if (text.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        return { text.left(colon), text.mid(colon + 1) };
    }
    return { text, std::nullopt };
}

} // namespace

// Quoted and plain pieces that touch form one word: a'b c'd gives "ab cd". The inWord flag keeps
// an empty quoted word, which an empty buffer alone could not show. A quote left open runs to the
// end of the text.
QStringList SshDestination::tokenize(const QString &text)
{
    QStringList words;
    QString current;
    bool inWord = false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text[index];
        if (character.isSpace()) {
            if (inWord)
                words.append(current);
            current.clear();
            inWord = false;
        } else if (character == QLatin1Char('\'')) {
            inWord = true;
            for (++index; index < text.size() && text[index] != QLatin1Char('\''); ++index)
                current.append(text[index]);
        } else if (character == QLatin1Char('"')) {
            inWord = true;
            for (++index; index < text.size() && text[index] != QLatin1Char('"'); ++index) {
                if (text[index] == QLatin1Char('\\') && index + 1 < text.size())
                    ++index;
                current.append(text[index]);
            }
        } else if (character == QLatin1Char('\\')) {
            inWord = true;
            if (index + 1 < text.size())
                current.append(text[++index]);
        } else {
            inWord = true;
            current.append(character);
        }
    }
    if (inWord)
        words.append(current);
    return words;
}

std::optional<SshDestination> SshDestination::parse(const QString &text, bool acceptBareTarget)
{
    QString trimmed = text.trimmed();
    // Drops the backticks around a command copied from formatted text; each pass removes at least
    // one, so the loop ends.
    while (trimmed.startsWith(QLatin1Char('`')) || trimmed.endsWith(QLatin1Char('`'))) {
        if (trimmed.startsWith(QLatin1Char('`')))
            trimmed.remove(0, 1);
        if (trimmed.endsWith(QLatin1Char('`')))
            trimmed.chop(1);
        trimmed = trimmed.trimmed();
    }
    QStringList words = tokenize(trimmed);
    if (words.isEmpty())
        return std::nullopt;
    bool isCommand = false;
    if (words.first() == QLatin1String("ssh")) {
        words.removeFirst();
        isCommand = true;
    }
    SshDestination result;
    std::optional<QString> explicitUser;
    std::optional<QString> target;
    // Handles the "key=value" form of -o, with the key in any case: "Port=2222" sets the port. A
    // missing key or value is ignored.
    const auto applyConfig = [&](const QString &value) {
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        if (equals <= 0 || equals == value.size() - 1)
            return;
        const QString key = value.left(equals).toLower();
        const QString setting = value.mid(equals + 1);
        if (key == QLatin1String("port"))
            result.port = decimal(setting);
        else if (key == QLatin1String("user"))
            explicitUser = setting;
        else if (key == QLatin1String("identityfile"))
            result.identityFile = setting;
        else if (key == QLatin1String("proxyjump"))
            result.jumpHost = setting;
    };
    while (!words.isEmpty()) {
        const QString word = words.takeFirst();
        if (word.startsWith(QLatin1Char('-')) && word.size() >= 2) {
            // Letters can be bundled: in "-tp2222" the t takes no value and p takes the rest,
            // "2222". With nothing after the letter, the next word is the value.
            for (qsizetype index = 1; index < word.size(); ++index) {
                const QChar letter = word[index];
                if (!optionsWithArguments.contains(letter))
                    continue;
                QString value = word.mid(index + 1);
                if (value.isEmpty()) {
                    if (words.isEmpty())
                        break;
                    value = words.takeFirst();
                }
                if (letter == QLatin1Char('p'))
                    result.port = decimal(value);
                else if (letter == QLatin1Char('i'))
                    result.identityFile = value;
                else if (letter == QLatin1Char('J'))
                    result.jumpHost = value;
                else if (letter == QLatin1Char('l'))
                    explicitUser = value;
                else if (letter == QLatin1Char('o'))
                    applyConfig(value);
                break;
            }
            continue;
        }
        // A second plain word starts the remote command, so in "ssh web ls -l" the -l is not read
        // as a user. Options right after the target still count.
        if (target)
            break;
        target = word;
    }
    if (!target)
        return std::nullopt;
    if (target->startsWith(QLatin1String("ssh://")) || target->startsWith(QLatin1String("sftp://"))) {
        const QUrl url(*target);
        QString host = url.host();
        // The host is stored without brackets, as splitHostAndPath() does.
        while (host.startsWith(QLatin1Char('[')))
            host.remove(0, 1);
        while (host.endsWith(QLatin1Char(']')))
            host.chop(1);
        if (!url.isValid() || host.isEmpty())
            return std::nullopt;
        result.host = host;
        result.user = url.userName().isEmpty() ? std::nullopt : std::optional<QString>(url.userName());
        if (url.port() != -1)
            result.port = url.port();
        if (const QString path = url.path(); !path.isEmpty() && path != QLatin1String("/"))
            result.remotePath = path;
    } else {
        // Without a leading "ssh", a bare target needs both the caller's consent and an "@", so a
        // simple host name is not taken for a pasted connection.
        if (!isCommand && !(acceptBareTarget && target->contains(QLatin1Char('@'))))
            return std::nullopt;
        QString rest = *target;
        // Splitting at the last "@" allows one in the user name: "me@corp@web" gives user
        // "me@corp".
        if (const qsizetype at = target->lastIndexOf(QLatin1Char('@')); at != -1) {
            if (at == 0)
                return std::nullopt;
            result.user = target->left(at);
            rest = target->mid(at + 1);
        }
        const auto [host, path] = splitHostAndPath(rest);
        if (path) {
            // A number after the colon is a port, but one given by an option wins. Other text
            // counts only as an absolute or home path; anything else is dropped and the host kept.
            if (const auto port = decimal(*path)) {
                if (!result.port)
                    result.port = port;
            } else if (path->startsWith(QLatin1Char('/')) || path->startsWith(QLatin1Char('~'))) {
                result.remotePath = *path;
            }
        }
        result.host = host;
    }
    // A user given by -l or -o replaces the one in the target.
    if (explicitUser)
        result.user = explicitUser;
    if (result.host.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace tessary
