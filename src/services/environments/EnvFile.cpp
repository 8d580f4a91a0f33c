#include "services/environments/EnvFile.h"

#include "services/shell/PermissionsService.h"
#include "models/ProjectEnvironment.h"
#include "services/environments/SecretAccess.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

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
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value;
    }
    static const QString special = QStringLiteral("#\"'$\\`");
    const bool plain
        = std::none_of(value.cbegin(), value.cend(), [](QChar c) { return c.isSpace() || special.contains(c); });
    if (plain)
        return value;
    if (!value.contains(QLatin1Char('\'')) && !value.contains(QLatin1Char('\n')))
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

std::optional<QString> mergeEnvFile(const QList<Secret> &previous, const QList<Secret> &current, const QString &text)
{
    const QHash<QString, QString> before = valueMap(previous);
    const QHash<QString, QString> after = valueMap(current);

    QSet<QString> removed;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            removed.insert(it.key());
    QHash<QString, QString> changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.cend() || *old != it.value())
            changed.insert(it.key(), it.value());
    }
    if (removed.isEmpty() && changed.isEmpty())
        return std::nullopt;

    QStringList lines = text.split(QLatin1Char('\n'));
    const bool endedWithNewline = text.endsWith(QLatin1Char('\n'));
    if (endedWithNewline)
        lines.removeLast();

    QSet<QString> seen;
    QStringList output;
    output.reserve(lines.size());
    for (const QString &line : std::as_const(lines)) {
        const auto parsed = parseEnvLine(line);
        if (!parsed) {
            output.append(line);
            continue;
        }
        seen.insert(parsed->key);
        if (removed.contains(parsed->key))
            continue;
        const auto newValue = changed.constFind(parsed->key);
        if (newValue != changed.cend())
            output.append(parsed->prefix + parsed->key + QLatin1Char('=') + quoteEnvValue(*newValue));
        else
            output.append(line);
    }

    QSet<QString> appended;
    for (const Secret &secret : current) {
        const auto newValue = changed.constFind(secret.name);
        if (newValue == changed.cend() || seen.contains(secret.name) || appended.contains(secret.name))
            continue;
        appended.insert(secret.name);
        output.append(secret.name + QLatin1Char('=') + quoteEnvValue(*newValue));
    }

    QString result = output.join(QLatin1Char('\n'));
    if (endedWithNewline || !appended.isEmpty())
        result += QLatin1Char('\n');
    if (result == text)
        return std::nullopt;
    return result;
}

QString EnvFileWriteError::message() const
{
    return description;
}

std::expected<bool, EnvFileWriteError> syncEnvFile(
    const QList<Secret> &previous, const QList<Secret> &current, const QString &projectPath)
{
    if (projectPath.isEmpty())
        return false;
    const QString path = projectPath + QStringLiteral("/.env");

    // The sync never creates a .env file, and leaves one it cannot read as text alone.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();
    // A byte-order mark is kept as a character so it is written back as it was, but it is not part of
    // the first line: its key would never match a variable.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    const QString byteOrderMark = text.startsWith(QChar::ByteOrderMark) ? text.left(1) : QString();
    text.remove(0, byteOrderMark.size());

    auto merged = mergeEnvFile(previous, current, text);
    if (!merged)
        return false;
    merged->prepend(byteOrderMark);

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return std::unexpected(EnvFileWriteError { path, out.errorString() });
    const QByteArray encoded = merged->toUtf8();
    if (out.write(encoded) != encoded.size() || !out.commit())
        return std::unexpected(EnvFileWriteError { path, out.errorString() });
    return true;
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
