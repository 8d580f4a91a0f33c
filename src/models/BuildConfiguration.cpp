#include "models/BuildConfiguration.h"

#include "core/JsonFields.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtGlobal>

namespace tessary {

namespace {

using Configuration = BuildConfiguration;
using Git = BuildConfiguration::GitSettings;
using Herd = BuildConfiguration::HerdSettings;
using WordPress = BuildConfiguration::WordPressSettings;
using Symlink = BuildConfiguration::SymlinkSettings;

constexpr auto gitFields = std::make_tuple(jsonField("initializeRepository", &Git::initializeRepository),
    jsonField("initialBranch", &Git::initialBranch), jsonField("remoteURL", &Git::remoteURL),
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

} // namespace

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
    if (length < 0)
        qFatal("WordPressSettings::generatePassword called with a negative length");
    static constexpr char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr quint32 count = sizeof(alphabet) - 1;
    // Draws at or above the last whole multiple of the alphabet's size would favour its first letters.
    constexpr quint64 limit = (quint64(1) << 32) / count * count;
    QString password;
    password.reserve(length);
    auto *random = QRandomGenerator::system();
    while (password.size() < length) {
        const quint32 draw = random->generate();
        if (draw >= limit)
            continue;
        password.append(QLatin1Char(alphabet[draw % count]));
    }
    return password;
}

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
    if (reader.ok()) {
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
