/*
 * Reads a copied site's .env into a key/value map, works out from it which database the site uses,
 * and rewrites the file for local use. readEnvFile fills the map and detect looks its keys up
 * through envValue. The two rewrites go back to the file's text instead of the map, so comments
 * and unrelated lines survive. Nothing is shared between calls, so detect has to see the values
 * before rewriteEnvDatabaseSettings replaces them in the file.
 */
#include "services/creation/servercopy/CopiedDatabaseSettings.h"

#include "services/environments/EnvFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace tessary {

namespace {

// Strips spaces and tabs only; line breaks stay, unlike with QString::trimmed. The start < end
// checks make a text of nothing but blanks come out empty.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text.at(start) == QLatin1Char(' ') || text.at(start) == QLatin1Char('\t')))
        ++start;
    while (end > start && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
        --end;
    return text.mid(start, end - start);
}

// None means the file could not be opened; an empty file gives an empty string, which the callers
// treat as readable.
std::optional<QString> readUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

bool writeAtomically(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result of write needs no check here: QSaveFile remembers a write error, and commit then
    // returns false and leaves the old file in place.
    file.write(text.toUtf8());
    return file.commit();
}

// Whether the line assigns the key, with or without "export ".
bool assigns(const QString &line, const QString &key)
{
    // The "=" belongs to the prefix, so looking for DB_URL does not hit a line that sets
    // DB_URL_OLD. A commented-out assignment starts with "#" and does not match either.
    const QString trimmed = trimBlanks(line);
    return trimmed.startsWith(key + QLatin1Char('='))
        || trimmed.startsWith(QStringLiteral("export ") + key + QLatin1Char('='));
}

} // namespace

CopiedDatabaseSettings::EnvValues CopiedDatabaseSettings::readEnvFile(const QString &path)
{
    EnvValues values;
    const std::optional<QString> text = readUtf8(path);
    if (!text)
        return values;
    // Splitting at either character handles both kinds of line ending; the empty piece that "\r\n"
    // leaves in between has no "=" and is skipped below.
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n]"));
    for (const QString &raw : text->split(lineBreak)) {
        QString line = trimBlanks(raw);
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("export ")))
            line = trimBlanks(line.mid(7));
        // Only the first "=" separates key from value, so A=b=c gives the key A and the value b=c.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = trimBlanks(line.left(equals));
        QString value = trimBlanks(line.mid(equals + 1));
        // The size check keeps a value that is a single quote character from counting as both its
        // opening and its closing quote.
        const bool quoted = value.size() > 1
            && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))));
        // A fully quoted value keeps a " #" inside it. Unquoted, the comment needs the blank
        // before it: "abc # note" gives abc, while "abc#1" stays whole.
        if (quoted)
            value = value.mid(1, value.size() - 2);
        else if (const qsizetype comment = value.indexOf(QLatin1String(" #")); comment >= 0)
            value = trimBlanks(value.left(comment));
        values.insert(key, value);
    }
    return values;
}

std::optional<QString> CopiedDatabaseSettings::envValue(const QString &key, const EnvValues &values)
{
    const auto it = values.constFind(key);
    if (it == values.cend())
        return std::nullopt;
    const QString value = trimBlanks(*it);
    // An empty assignment counts as missing, so a line such as DB_HOST= lets detect go on to its
    // next source.
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

QString CopiedDatabaseSettings::connectionName(const QString &scheme)
{
    const QString lower = scheme.toLower();
    if (lower == QLatin1String("postgres") || lower == QLatin1String("postgresql"))
        return QStringLiteral("pgsql");
    if (lower == QLatin1String("mssql"))
        return QStringLiteral("sqlsrv");
    // Other schemes become the connection name as they are, in lower case, so mariadb stays
    // mariadb.
    return lower;
}

// Takes each setting from the database URL first, then from its own DB_ key, then from a default
// where there is one. A URL with host db, port 3307 and path /shop gives host db, port 3307 and
// database shop, whatever DB_HOST, DB_PORT and DB_DATABASE say.
std::optional<CopiedDatabaseSettings> CopiedDatabaseSettings::detect(const EnvValues &values)
{
    std::optional<QUrl> url;
    // DATABASE_URL is looked at only when DB_URL is missing or empty; a DB_URL that does not parse
    // leads to the DB_ keys instead.
    if (const std::optional<QString> text = envValue(QStringLiteral("DB_URL"), values).or_else([&] {
            return envValue(QStringLiteral("DATABASE_URL"), values);
        })) {
        const QUrl parsed(*text, QUrl::TolerantMode);
        if (parsed.isValid())
            url = parsed;
    }
    CopiedDatabaseSettings settings;
    if (url && !url->scheme().isEmpty())
        settings.connection = connectionName(url->scheme());
    else
        settings.connection
            = envValue(QStringLiteral("DB_CONNECTION"), values).value_or(QStringLiteral("mysql")).toLower();

    if (url) {
        // The URL's path starts with the slash that follows the host, which is not part of the
        // database name.
        QString path = url->path();
        while (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        settings.database = path;
    }
    if (settings.database.isEmpty())
        settings.database = envValue(QStringLiteral("DB_DATABASE"), values).value_or(QString());
    if (settings.database.isEmpty() && settings.connection != QLatin1String("sqlite"))
        return std::nullopt;

    // A part the URL leaves out comes back as none, so the or_else chains below can fall through:
    // a URL without a user takes DB_USERNAME, then root.
    const auto fromUrl = [&](const QString &part) -> std::optional<QString> {
        if (part.isEmpty())
            return std::nullopt;
        return part;
    };
    settings.host = (url ? fromUrl(url->host()) : std::nullopt)
                        .or_else([&] { return envValue(QStringLiteral("DB_HOST"), values); })
                        .value_or(QStringLiteral("127.0.0.1"));
    // QUrl::port() is -1 when the URL names no port. Unlike the host and the user name, the port
    // gets no default and may stay unset.
    settings.port
        = (url && url->port() >= 0 ? std::optional<QString>(QString::number(url->port())) : std::nullopt).or_else([&] {
              return envValue(QStringLiteral("DB_PORT"), values);
          });
    settings.username = (url ? fromUrl(url->userName()) : std::nullopt)
                            .or_else([&] { return envValue(QStringLiteral("DB_USERNAME"), values); })
                            .value_or(QStringLiteral("root"));
    settings.password = (url ? fromUrl(url->password()) : std::nullopt)
                            .or_else([&] { return envValue(QStringLiteral("DB_PASSWORD"), values); })
                            .value_or(QString());
    return settings;
}

bool CopiedDatabaseSettings::rewriteEnvDatabaseSettings(const QString &path, const QString &databaseName,
    const QString &connection, const QString &user, const QString &password)
{
    const std::optional<QString> text = readUtf8(path);
    if (!text)
        return false;
    // Every connection other than pgsql and sqlsrv gets the MySQL port, so mysql and mariadb share
    // 3306.
    const QString port = connection == QLatin1String("pgsql") ? QStringLiteral("5432")
        : connection == QLatin1String("sqlsrv")               ? QStringLiteral("1433")
                                                              : QStringLiteral("3306");
    // A password may hold blanks, "#" or quotes: it is written quoted so that it reads back unchanged.
    const QList<std::pair<QString, QString>> values { { QStringLiteral("DB_CONNECTION"), connection },
        { QStringLiteral("DB_HOST"), QStringLiteral("127.0.0.1") }, { QStringLiteral("DB_PORT"), port },
        { QStringLiteral("DB_DATABASE"), databaseName }, { QStringLiteral("DB_USERNAME"), user },
        { QStringLiteral("DB_PASSWORD"), password.isEmpty() ? QString() : quoteEnvValue(password) } };

    QStringList lines = text->split(QLatin1Char('\n'));
    // detect prefers a URL to the DB_ keys, so one left in place would still name the server's
    // database. Emptied, it counts as missing.
    for (const QString &key : { QStringLiteral("DB_URL"), QStringLiteral("DATABASE_URL") }) {
        for (QString &line : lines) {
            if (assigns(line, key))
                line = key + QLatin1Char('=');
        }
    }
    // An assignment already there is replaced where it stands, dropping any "export "; a missing
    // key is added at the end. An empty file splits into one empty line, so the keys go in before
    // it.
    for (const auto &[key, value] : values) {
        const auto found
            = std::find_if(lines.begin(), lines.end(), [&](const QString &line) { return assigns(line, key); });
        const QString assignment = key + QLatin1Char('=') + value;
        if (found != lines.end())
            *found = assignment;
        else if (!lines.isEmpty() && lines.last().isEmpty())
            lines.insert(lines.size() - 1, assignment); // the file keeps its final line break
        else
            lines.append(assignment);
    }
    return writeAtomically(path, lines.join(QLatin1Char('\n')));
}

bool CopiedDatabaseSettings::rewriteBedrockSiteUrl(const QString &path, const QString &siteUrl)
{
    const std::optional<QString> text = readUtf8(path);
    if (!text)
        return false;
    QList<QPair<QString, QString>> values { { QStringLiteral("WP_HOME"), siteUrl },
        { QStringLiteral("WP_ENV"), QStringLiteral("development") } };
    const QStringList lines = text->split(QLatin1Char('\n'));
    // A WP_SITEURL built on ${WP_HOME} follows the new address by itself and keeps its own path.
    // Any other value would go on naming the old site, so it is replaced below.
    const bool derivesSiteUrl = std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return assigns(line, QStringLiteral("WP_SITEURL")) && line.contains(QLatin1String("${WP_HOME}"));
    });
    if (!derivesSiteUrl)
        values.append({ QStringLiteral("WP_SITEURL"), QStringLiteral("${WP_HOME}/wp") });
    const auto replaced = envFileReplacingValues(values, *text);
    // Without a replaced text nothing is written, and the file stays as it was.
    if (!replaced)
        return false;
    return writeAtomically(path, *replaced);
}

} // namespace tessary
