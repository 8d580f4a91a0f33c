/*
 * Holds the rules behind a project's build settings: names and addresses derived from what was
 * typed, checks on them, and the JSON form. Derived values are worked out on each call from the
 * stored fields, so an empty field falls back to a default without being changed. Each settings
 * group has a field table that its toJson and fromJson share, and the outer configuration nests
 * the groups through its own table. The target folder and the administrator's password are handled
 * outside the tables.
 */
#include "models/BuildConfiguration.h"

#include "core/JsonFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtGlobal>

#include <algorithm>

namespace tessary {

namespace {

using Configuration = BuildConfiguration;
using Git = BuildConfiguration::GitSettings;
using Herd = BuildConfiguration::HerdSettings;
using WordPress = BuildConfiguration::WordPressSettings;
using Symlink = BuildConfiguration::SymlinkSettings;

// Both toJson and fromJson go through this table, so a changed key alters what is written and also
// what is looked for in forms already stored.
constexpr auto gitFields = std::make_tuple(jsonField("initializeRepository", &Git::initializeRepository),
    jsonField("initialBranch", &Git::initialBranch), jsonField("remoteURL", &Git::remoteUrl),
    jsonField("pushAfterCreate", &Git::pushAfterCreate), jsonField("createRepoIfNeeded", &Git::createRepoIfNeeded),
    jsonField("repoIsPrivate", &Git::repoIsPrivate), jsonField("gitignoreTemplate", &Git::gitignoreTemplate),
    jsonField("generateGitignore", &Git::generateGitignore), jsonField("generateEnvFile", &Git::generateEnvFile));

constexpr auto herdFields = std::make_tuple(jsonField("linkToHerd", &Herd::linkToHerd),
    jsonField("secureWithSSL", &Herd::secureWithSSL), jsonField("customDomain", &Herd::customDomain));

// The administrator's password is not in the table: it is never written (a draft keeps it in the secret
// store), and read only when an older stored form still carries it.
constexpr auto wordPressFields = std::make_tuple(jsonField("adminUsername", &WordPress::adminUsername),
    jsonField("adminEmail", &WordPress::adminEmail), jsonField("siteTitle", &WordPress::siteTitle));

constexpr auto symlinkFields
    = std::make_tuple(jsonField("enabled", &Symlink::enabled), jsonField("themeName", &Symlink::themeName),
        jsonField("repoFolderName", &Symlink::repoFolderName), jsonField("targetDirectory", &Symlink::targetDirectory),
        jsonField("starterTheme", &Symlink::starterTheme), jsonField("overwriteExisting", &Symlink::overwriteExisting));

// Everything but the target folder, which is stored as its file URL text.
constexpr auto configurationFields = std::make_tuple(jsonField("projectName", &Configuration::projectName),
    jsonField("stackProfile", &Configuration::stackProfile), jsonField("gitSettings", &Configuration::gitSettings),
    jsonField("herdSettings", &Configuration::herdSettings),
    jsonField("wordpressSettings", &Configuration::wordpressSettings),
    jsonField("symlinkSettings", &Configuration::symlinkSettings), jsonField("phpVersion", &Configuration::phpVersion),
    jsonField("overwriteApprovedPath", &Configuration::overwriteApprovedPath));

// Takes a whole code point, not a UTF-16 unit, so letters outside the basic plane count as
// letters. Dots, slashes and blanks are refused, which keeps a name to a single path component.
bool isNameCharacter(char32_t c)
{
    // The two range tests rely on the order of the QChar::Category enumerators: the marks stand
    // next to each other, and so do the letters.
    const QChar::Category category = QChar::category(c);
    const bool letterMarkOrDigit = (category >= QChar::Mark_NonSpacing && category <= QChar::Mark_Enclosing)
        || (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other)
        || category == QChar::Number_DecimalDigit;
    return letterMarkOrDigit || c == U'-' || c == U'_';
}

// True for empty text, since there is no character to object to. Callers that need a name must
// test for emptiness themselves.
bool isMadeOfNameCharacters(const QString &text)
{
    const auto scalars = text.toUcs4();
    return std::all_of(scalars.cbegin(), scalars.cend(), [](char32_t c) { return isNameCharacter(c); });
}

// Upper case at the start of each word, lower case elsewhere. A word runs over letters, marks, digits,
// "_" and an apostrophe inside it; a hyphen or any other mark ends it, so "my-site" gives "My-Site".
QString capitalizedWords(const QString &text)
{
    QString result;
    bool inWord = false;
    const auto scalars = text.toUcs4();
    for (qsizetype i = 0; i < scalars.size(); ++i) {
        const char32_t c = scalars[i];
        // An apostrophe counts only between a word character and a letter: "it's" stays one word
        // and gives "It's", while the one in "dogs' bed" ends the word.
        const bool wordCharacter = QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'_'
            || (c == U'\'' && inWord && i + 1 < scalars.size() && QChar::isLetter(scalars[i + 1]));
        const char32_t mapped = !wordCharacter ? c : inWord ? QChar::toLower(c) : QChar::toTitleCase(c);
        result += QString::fromUcs4(&mapped, 1);
        // Set after the mapping, because the mapping needs to know whether the character before
        // this one belonged to a word.
        inWord = wordCharacter;
    }
    return result;
}

} // namespace

// Lowers the case, turns blanks and underscores into hyphens, drops what is not a letter, number,
// mark or hyphen, then tidies the hyphens. "My_Site & Co." becomes "my-site-&-co.", then
// "my-site--co", and ends as "my-site-co".
QString slugify(const QString &text)
{
    QString lowered = text.toLower();
    lowered.replace(QLatin1Char(' '), QLatin1Char('-'));
    lowered.replace(QLatin1Char('_'), QLatin1Char('-'));
    QString kept;
    for (const char32_t c : lowered.toUcs4()) {
        if (c == U'-' || QChar::isLetterOrNumber(c) || QChar::isMark(c))
            kept += QString::fromUcs4(&c, 1);
    }
    // One replace pass only halves a run ("----" gives "--"), so it repeats until no pair is left.
    // This must follow the filter above, which can bring hyphens together.
    while (kept.contains(QStringLiteral("--")))
        kept.replace(QStringLiteral("--"), QStringLiteral("-"));
    while (kept.startsWith(QLatin1Char('-')))
        kept.remove(0, 1);
    while (kept.endsWith(QLatin1Char('-')))
        kept.chop(1);
    // Text such as "!!!" loses every character; the fallback keeps the result from being empty, so
    // a domain built on it still has a name.
    return kept.isEmpty() ? QStringLiteral("project") : kept;
}

QString BuildConfiguration::HerdSettings::domain(const QString &projectName) const
{
    // A custom domain is used exactly as entered; only the derived one goes through slugify.
    if (customDomain && !customDomain->isEmpty())
        return *customDomain;
    return slugify(projectName) + QStringLiteral(".test");
}

QString BuildConfiguration::WordPressSettings::resolvedAdminUsername() const
{
    const QString trimmed = adminUsername.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("admin") : trimmed;
}

QString BuildConfiguration::WordPressSettings::resolvedAdminEmail(const QString &projectName) const
{
    const QString trimmed = adminEmail.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("admin@") + projectName + QStringLiteral(".test") : trimmed;
}

// Returns the message for the first problem found, the username before the email, or nothing when
// both pass. It tests the resolved values, so an empty username is checked as "admin" and passes.
std::optional<QString> BuildConfiguration::WordPressSettings::validationMessage(const QString &projectName) const
{
    // Matches a single unwanted character, so finding it anywhere in the name is enough to refuse
    // it.
    static const QRegularExpression forbidden(QStringLiteral("[^A-Za-z0-9 _.@-]"));
    static const QRegularExpression email(QStringLiteral("\\A[^@\\s]+@[^@\\s]+\\.[^@\\s]+\\z"));
    const QString username = resolvedAdminUsername();
    if (username.contains(forbidden) || username.size() > 60)
        return QCoreApplication::translate(
            "WordPressSettings", "Use only letters, numbers, spaces and _ . - @ in the username.");
    // The pattern is anchored at both ends and wants one @ with a dot somewhere after it, and no
    // white space. The project name matters here only when the email field is blank.
    if (!email.match(resolvedAdminEmail(projectName)).hasMatch())
        return QCoreApplication::translate("WordPressSettings", "Enter an email address like admin@example.com.");
    return std::nullopt;
}

QMap<QString, QString> BuildConfiguration::WordPressSettings::environment(const QString &projectName) const
{
    QString title = siteTitle.trimmed();
    if (title.isEmpty()) {
        // Capitals are set before the separators turn into blanks. A hyphen ends a word and an
        // underscore does not, so "my-site" gives "My Site" but "my_site" gives "My site".
        title = capitalizedWords(projectName);
        title.replace(QLatin1Char('-'), QLatin1Char(' '));
        title.replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    // The title, username and email have had their defaults filled in by now; the password goes in
    // as it stands.
    return {
        { QStringLiteral("TESSARY_WP_TITLE"), title },
        { QStringLiteral("TESSARY_WP_ADMIN_USER"), resolvedAdminUsername() },
        { QStringLiteral("TESSARY_WP_ADMIN_PASSWORD"), adminPassword },
        { QStringLiteral("TESSARY_WP_ADMIN_EMAIL"), resolvedAdminEmail(projectName) },
    };
}

QString BuildConfiguration::SymlinkSettings::themeRelativePath() const
{
    return themeName.isEmpty() ? QString() : QStringLiteral("wp-content/themes/") + themeName;
}

QString BuildConfiguration::SymlinkSettings::linkPath() const
{
    // Without a folder name of its own the link takes the theme's name: target "/srv/themes" and
    // theme "acme" give "/srv/themes/acme". The result is empty while either half is missing.
    const QString folderName = repoFolderName.isEmpty() ? themeName : repoFolderName;
    if (targetDirectory.isEmpty() || folderName.isEmpty())
        return {};
    return QDir(targetDirectory).filePath(folderName);
}

bool BuildConfiguration::SymlinkSettings::isThemeNameValid() const
{
    return !themeName.isEmpty() && isMadeOfNameCharacters(themeName);
}

bool BuildConfiguration::SymlinkSettings::isValid() const
{
    // Settings that are switched off never block a build, whatever was left in the other fields.
    if (!enabled)
        return true;
    // An empty repoFolderName passes, because linkPath then uses the theme name.
    return !themeName.isEmpty() && !targetDirectory.isEmpty() && isThemeNameValid()
        && isMadeOfNameCharacters(repoFolderName);
}

QString BuildConfiguration::projectFolderPath() const
{
    // Cleaning folds doubled slashes, so a target with or without a trailing slash gives the same
    // path: "/home/me/" and "shop" make "/home/me/shop". isOverwriteApproved depends on this, as
    // it compares plain text.
    return QDir::cleanPath(targetDirectory.toLocalFile() + QLatin1Char('/') + projectName);
}

bool BuildConfiguration::isOverwriteApproved() const
{
    // The approval is tied to one path. Changing the project name or target folder so that the
    // path differs voids it without anything having to be reset.
    return overwriteApprovedPath && *overwriteApprovedPath == projectFolderPath();
}

QJsonObject BuildConfiguration::GitSettings::toJson() const
{
    return encodeJsonFields(*this, gitFields);
}

auto BuildConfiguration::GitSettings::fromJson(const QJsonObject &object) -> std::expected<GitSettings, JsonDecodeError>
{
    return decodeJsonFields<GitSettings>(object, QStringLiteral("GitSettings"), gitFields);
}

QJsonObject BuildConfiguration::HerdSettings::toJson() const
{
    return encodeJsonFields(*this, herdFields);
}

auto BuildConfiguration::HerdSettings::fromJson(const QJsonObject &object)
    -> std::expected<HerdSettings, JsonDecodeError>
{
    return decodeJsonFields<HerdSettings>(object, QStringLiteral("HerdSettings"), herdFields);
}

QString BuildConfiguration::WordPressSettings::generatePassword(int length)
{
    // A negative length is a programming error and ends the process; zero gives an empty password.
    if (length < 0)
        qFatal("WordPressSettings::generatePassword called with a negative length");
    // Leaves out i, l, o, I, O, 0 and 1, characters that are easily mistaken for one another.
    static constexpr char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // The array also holds the terminating null, which must not be drawn; that leaves 55
    // characters.
    constexpr quint32 count = sizeof(alphabet) - 1;
    // Draws at or above the last whole multiple of the alphabet's size would favour its first letters.
    constexpr quint64 limit = (quint64(1) << 32) / count * count;
    QString password;
    password.reserve(length);
    // Draws from the operating system's random source, which suits passwords, unlike a generator
    // started from a fixed seed.
    auto *random = QRandomGenerator::system();
    while (password.size() < length) {
        const quint32 draw = random->generate();
        // For 55 characters the limit is 4294967270, so just the top 26 of the 2^32 possible draws
        // are thrown away and a retry is very rare.
        if (draw >= limit)
            continue;
        password.append(QLatin1Char(alphabet[draw % count]));
    }
    return password;
}

// The password is lost on a round trip through toJson and fromJson, so a caller that needs the
// same one has to carry it across separately.
QJsonObject BuildConfiguration::WordPressSettings::toJson() const
{
    return encodeJsonFields(*this, wordPressFields);
}

auto BuildConfiguration::WordPressSettings::fromJson(const QJsonObject &object)
    -> std::expected<WordPressSettings, JsonDecodeError>
{
    JsonObjectReader reader(object, QStringLiteral("WordPressSettings"));
    WordPressSettings value;
    readJsonFields(reader, value, wordPressFields);
    // Older stored forms carried the password; when present it is used, else the fresh default stays.
    if (auto password = reader.optionalString(QStringLiteral("adminPassword")))
        value.adminPassword = *password;
    // The reader collects errors while the fields are read, so one test at the end covers them all
    // and a half-filled value is never returned.
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return value;
}

QJsonObject BuildConfiguration::SymlinkSettings::toJson() const
{
    return encodeJsonFields(*this, symlinkFields);
}

auto BuildConfiguration::SymlinkSettings::fromJson(const QJsonObject &object)
    -> std::expected<SymlinkSettings, JsonDecodeError>
{
    return decodeJsonFields<SymlinkSettings>(object, QStringLiteral("SymlinkSettings"), symlinkFields);
}

QJsonObject BuildConfiguration::toJson() const
{
    QJsonObject object = encodeJsonFields(*this, configurationFields);
    // The fully encoded form writes a blank as %20 and uses only ASCII, so the strict parse in
    // fromJson accepts it.
    object.insert(QStringLiteral("targetDirectory"), targetDirectory.toString(QUrl::FullyEncoded));
    return object;
}

QByteArray BuildConfiguration::toJsonBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

auto BuildConfiguration::fromJson(const QJsonObject &object) -> std::expected<BuildConfiguration, JsonDecodeError>
{
    JsonObjectReader reader(object, QStringLiteral("BuildConfiguration"));
    BuildConfiguration value;
    readJsonFields(reader, value, configurationFields);
    const QString target = reader.string(QStringLiteral("targetDirectory"));
    // The URL is examined only when every read so far has succeeded, so an earlier error is not
    // followed by a second one about the target.
    if (reader.ok()) {
        // Strict mode refuses malformed text, where the default tolerant mode would try to repair
        // it and could yield another folder.
        value.targetDirectory = QUrl(target, QUrl::StrictMode);
        if (target.isEmpty() || !value.targetDirectory.isValid())
            reader.fail(QStringLiteral("targetDirectory"), QStringLiteral("is not a URL"));
    }
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return value;
}

auto BuildConfiguration::fromJsonBytes(const QByteArray &bytes) -> std::expected<BuildConfiguration, JsonDecodeError>
{
    return decodeJsonBytes<BuildConfiguration>(bytes, QStringLiteral("BuildConfiguration"));
}

} // namespace tessary
