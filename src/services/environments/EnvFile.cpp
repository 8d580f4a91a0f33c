#include "services/environments/EnvFile.h"

#include "models/ProjectEnvironment.h"
#include "services/environments/EnvFileStorage.h"
#include "services/environments/SecretAccess.h"
#include "services/shell/PermissionsService.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace tessary {

namespace {

const QString exportPrefix = QStringLiteral("export ");

// Tabs and space separators only: line feeds and carriage returns belong to the line.
bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text.at(begin)))
        ++begin;
    while (end > begin && isHorizontalSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Name to value in list order; a later entry of the same name wins.
QHash<QString, QString> valueMap(const QList<Secret> &secrets)
{
    QHash<QString, QString> map;
    for (const Secret &secret : secrets)
        map.insert(secret.name, secret.value);
    return map;
}

// What a change of a variable list does to a .env: keys that go, and new values in the order of the
// current list.
struct EnvChanges
{
    QSet<QString> removed;
    QList<QPair<QString, QString>> changed;

    bool isEmpty() const { return removed.isEmpty() && changed.isEmpty(); }
};

EnvChanges envChanges(const QList<Secret> &previous, const QList<Secret> &current)
{
    const QHash<QString, QString> before = valueMap(previous);
    const QHash<QString, QString> after = valueMap(current);
    EnvChanges changes;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changes.removed.insert(it.key());
    QSet<QString> listed;
    for (const Secret &secret : current) {
        const QString &value = after[secret.name];
        const auto old = before.constFind(secret.name);
        if ((old == before.cend() || *old != value) && !listed.contains(secret.name)) {
            listed.insert(secret.name);
            changes.changed.append({ secret.name, value });
        }
    }
    return changes;
}

// One line as phpdotenv cuts the text: at "\r\n", "\n" or a lone "\r".
struct PhpLine
{
    qsizetype begin = 0;
    qsizetype length = 0; // without the line break
    qsizetype breakLength = 0; // 0 for a last line without one
};

QList<PhpLine> phpLines(const QString &text)
{
    QList<PhpLine> lines;
    qsizetype begin = 0;
    while (begin < text.size()) {
        qsizetype end = begin;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        qsizetype breakLength = 0;
        if (end < text.size())
            breakLength
                = text.at(end) == QLatin1Char('\r') && end + 1 < text.size() && text.at(end + 1) == QLatin1Char('\n')
                ? 2
                : 1;
        lines.append({ begin, end - begin, breakLength });
        begin = end + breakLength;
    }
    return lines;
}

// phpdotenv's own test for the line that ends a multi-line value, kept as it is so that a line counts as
// part of a value exactly when PHP takes it so: after dropping doubled backslashes, the double quotes that
// follow a character other than a backslash; more than one on the opening line, any on a later one.
bool endsQuotedValue(QStringView line, bool isOpeningLine)
{
    if (line == u"\"")
        return true;
    QString rest = line.toString();
    rest.replace(QLatin1String("\\\\"), QString());
    qsizetype quotes = 0;
    for (qsizetype i = 1; i < rest.size(); ++i)
        if (rest.at(i) == QLatin1Char('"') && rest.at(i - 1) != QLatin1Char('\\'))
            ++quotes;
    return isOpeningLine ? quotes > 1 : quotes >= 1;
}

bool opensQuotedValue(QStringView line)
{
    return line.contains(u"=\"") && !endsQuotedValue(line, true);
}

// One entry of the text as phpdotenv groups it: a line, or the lines of a multi-line value.
struct EnvEntry
{
    qsizetype begin = 0;
    qsizetype end = 0; // after the line break of its last line
    QString firstLine;
    bool endsWithBreak = false;
};

std::expected<QList<EnvEntry>, EnvFileWriteError> envEntries(const QString &text)
{
    const QList<PhpLine> lines = phpLines(text);
    QList<EnvEntry> entries;
    qsizetype opening = -1; // the first line of an unfinished multi-line value
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = QStringView(text).mid(lines.at(i).begin, lines.at(i).length);
        // As in PHP, a line that opens a value inside another one neither ends it nor starts a new one.
        const bool opens = opensQuotedValue(line);
        if (opening < 0 && !opens) {
            entries.append({ lines.at(i).begin, lines.at(i).begin + lines.at(i).length + lines.at(i).breakLength,
                line.toString(), lines.at(i).breakLength > 0 });
            continue;
        }
        if (opening < 0)
            opening = i;
        if (endsQuotedValue(line, opens)) {
            const PhpLine &first = lines.at(opening);
            entries.append({ first.begin, lines.at(i).begin + lines.at(i).length + lines.at(i).breakLength,
                text.mid(first.begin, first.length), lines.at(i).breakLength > 0 });
            opening = -1;
        }
    }
    // PHP drops such a value and everything after it without a word; writing into the file would change
    // nothing it reads, or make the whole file unreadable.
    if (opening >= 0)
        return std::unexpected(EnvFileWriteError { QString(),
            QStringLiteral("Line %1 of .env opens a quote that no later line closes, so PHP ignores it and "
                           "everything after it. Close that quote; Tessary left the file as it was.")
                .arg(opening + 1) });
    return entries;
}

bool endsWithLineBreak(const QString &text)
{
    return text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
}

// phpdotenv refuses a whole file over one name outside this set.
bool isPhpReadableName(const QString &key)
{
    return !key.isEmpty() && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('.');
    });
}

// The one line editor of .env texts: drops the entries of removed keys, rewrites those of keys given a
// value and appends the keys the text lacks. The values are checked first, so a refused change leaves
// the text as it was.
std::expected<QString, EnvFileWriteError> editedEnvText(
    const QString &text, const QSet<QString> &removed, const QList<QPair<QString, QString>> &values)
{
    QHash<QString, QString> quoted;
    QStringList order;
    for (const auto &[key, value] : values) {
        if (!isPhpReadableName(key))
            return std::unexpected(EnvFileWriteError { QString(),
                QStringLiteral("\"%1\" can't be written to .env: PHP reads only names made of the letters A to Z "
                               "in either case, digits, \"_\" and \".\".")
                    .arg(key) });
        if (!value.isValidUtf16())
            return std::unexpected(EnvFileWriteError { QString(),
                QStringLiteral("The value of %1 holds a broken character (half of a UTF-16 surrogate pair) "
                               "and can't be written to .env.")
                    .arg(key) });
        if (!quoted.contains(key))
            order.append(key);
        quoted.insert(key, quoteEnvValue(value));
    }
    const auto entries = envEntries(text);
    if (!entries)
        return std::unexpected(entries.error());

    QString result;
    result.reserve(text.size());
    QSet<QString> seen;
    for (const EnvEntry &entry : *entries) {
        const auto parsed = parseEnvLine(entry.firstLine);
        if (parsed)
            seen.insert(parsed->key);
        if (parsed && removed.contains(parsed->key))
            continue;
        const auto value = parsed ? quoted.constFind(parsed->key) : quoted.cend();
        if (value == quoted.cend()) {
            result += QStringView(text).mid(entry.begin, entry.end - entry.begin);
            continue;
        }
        result += parsed->prefix + parsed->key + QLatin1Char('=') + *value;
        if (entry.endsWithBreak)
            result += QLatin1Char('\n');
    }
    bool appended = false;
    for (const QString &key : std::as_const(order)) {
        if (seen.contains(key))
            continue;
        if (!result.isEmpty() && !endsWithLineBreak(result))
            result += QLatin1Char('\n');
        result += key + QLatin1Char('=') + quoted.value(key) + QLatin1Char('\n');
        appended = true;
    }
    // A text without a final line break gains one only with an appended line, also when its last line went.
    if (!appended && !endsWithLineBreak(text) && endsWithLineBreak(result))
        result.chop(result.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    return result;
}

} // namespace

std::optional<EnvLineKey> parseEnvLine(const QString &line)
{
    const QString trimmed = trimHorizontal(line);
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;
    QString prefix;
    QString rest = trimmed;
    if (trimmed.startsWith(exportPrefix)) {
        prefix = exportPrefix;
        rest = trimHorizontal(trimmed.mid(exportPrefix.size()));
    }
    const qsizetype equals = rest.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    const QString key = trimHorizontal(rest.left(equals));
    if (key.isEmpty() || key.contains(QLatin1Char(' ')))
        return std::nullopt;
    return EnvLineKey { prefix, key };
}

QString quoteEnvValue(const QString &value)
{
    QString quoted;
    quoted.reserve(value.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            quoted += QLatin1String("\\\\");
            break;
        case u'"':
            quoted += QLatin1String("\\\"");
            break;
        case u'\n':
            quoted += QLatin1String("\\n");
            break;
        case u'\r':
            quoted += QLatin1String("\\r");
            break;
        default:
            quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

std::expected<QString, EnvFileWriteError> envFileReplacingValues(
    const QList<QPair<QString, QString>> &values, const QString &text)
{
    return editedEnvText(text, {}, values);
}

std::expected<std::optional<QString>, EnvFileWriteError> mergeEnvFile(
    const QList<Secret> &previous, const QList<Secret> &current, const QString &text)
{
    const EnvChanges changes = envChanges(previous, current);
    if (changes.isEmpty())
        return std::nullopt;
    auto edited = editedEnvText(text, changes.removed, changes.changed);
    if (!edited)
        return std::unexpected(edited.error());
    if (*edited == text)
        return std::nullopt;
    return *edited;
}

std::expected<bool, EnvFileWriteError> syncEnvFile(
    const QList<Secret> &previous, const QList<Secret> &current, const QString &projectPath)
{
    // Without a change the file is not even looked at.
    if (projectPath.isEmpty() || envChanges(previous, current).isEmpty())
        return false;
    const auto edit
        = editProjectEnvFile(projectPath, [&](const QString &text) { return mergeEnvFile(previous, current, text); });
    if (!edit)
        return std::unexpected(edit.error());
    return *edit == EnvFileEdit::rewritten;
}

std::expected<bool, EnvFileWriteError> syncLocalEnvFile(const QList<Secret> &previous, const QList<Secret> &current,
    const QString &environmentName, bool secretsAreLocked, const QString &projectPath)
{
    if (environmentName != QLatin1String("local") || !PermissionsService::isFolderAccessEnabled() || secretsAreLocked)
        return false;
    return syncEnvFile(previous, current, projectPath);
}

std::expected<bool, EnvFileWriteError> syncLocalEnvFile(const QList<Secret> &previous, const QList<Secret> &current,
    const ProjectEnvironment &environment, const QString &projectPath)
{
    // The name is checked first so other environments never cost an attempt to open their variables.
    if (environment.name() != QLatin1String("local"))
        return false;
    return syncLocalEnvFile(
        previous, current, environment.name(), SecretAccess::shared().secretsAreLocked(environment), projectPath);
}

} // namespace tessary
