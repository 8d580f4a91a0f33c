#include "models/BuildConfiguration.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtGlobal>

namespace tessary {

namespace {

void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

} // namespace

// GitSettings

QJsonObject BuildConfiguration::GitSettings::toJson() const
{
    QJsonObject object {
        { QStringLiteral("initializeRepository"), initializeRepository },
        { QStringLiteral("initialBranch"), initialBranch },
        { QStringLiteral("remoteURL"), remoteURL },
        { QStringLiteral("pushAfterCreate"), pushAfterCreate },
        { QStringLiteral("createRepoIfNeeded"), createRepoIfNeeded },
        { QStringLiteral("repoIsPrivate"), repoIsPrivate },
        { QStringLiteral("generateGitignore"), generateGitignore },
        { QStringLiteral("generateEnvFile"), generateEnvFile },
    };
    insertIfPresent(object, QStringLiteral("gitignoreTemplate"), gitignoreTemplate);
    return object;
}

auto BuildConfiguration::GitSettings::fromJson(const QJsonObject &object) -> std::expected<GitSettings, JsonDecodeError>
{
    JsonObjectReader reader(object, QStringLiteral("GitSettings"));
    GitSettings value;
    value.initializeRepository = reader.boolean(QStringLiteral("initializeRepository"));
    value.initialBranch = reader.string(QStringLiteral("initialBranch"));
    value.remoteURL = reader.string(QStringLiteral("remoteURL"));
    value.pushAfterCreate = reader.boolean(QStringLiteral("pushAfterCreate"));
    value.createRepoIfNeeded = reader.boolean(QStringLiteral("createRepoIfNeeded"));
    value.repoIsPrivate = reader.boolean(QStringLiteral("repoIsPrivate"));
    value.gitignoreTemplate = reader.optionalString(QStringLiteral("gitignoreTemplate"));
    value.generateGitignore = reader.boolean(QStringLiteral("generateGitignore"));
    value.generateEnvFile = reader.boolean(QStringLiteral("generateEnvFile"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return value;
}

// HerdSettings

QJsonObject BuildConfiguration::HerdSettings::toJson() const
{
    QJsonObject object {
        { QStringLiteral("linkToHerd"), linkToHerd },
        { QStringLiteral("secureWithSSL"), secureWithSSL },
    };
    insertIfPresent(object, QStringLiteral("customDomain"), customDomain);
    return object;
}

auto BuildConfiguration::HerdSettings::fromJson(const QJsonObject &object)
    -> std::expected<HerdSettings, JsonDecodeError>
{
    JsonObjectReader reader(object, QStringLiteral("HerdSettings"));
    HerdSettings value;
    value.linkToHerd = reader.boolean(QStringLiteral("linkToHerd"));
    value.secureWithSSL = reader.boolean(QStringLiteral("secureWithSSL"));
    value.customDomain = reader.optionalString(QStringLiteral("customDomain"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return value;
}

// WordPressSettings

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
    return QJsonObject {
        { QStringLiteral("adminUsername"), adminUsername },
        { QStringLiteral("adminEmail"), adminEmail },
        { QStringLiteral("siteTitle"), siteTitle },
    };
}

auto BuildConfiguration::WordPressSettings::fromJson(const QJsonObject &object)
    -> std::expected<WordPressSettings, JsonDecodeError>
{
    JsonObjectReader reader(object, QStringLiteral("WordPressSettings"));
    WordPressSettings value;
    value.adminUsername = reader.string(QStringLiteral("adminUsername"));
    // Older stored forms carried the password; when present it is used, else the fresh default stays.
    if (auto password = reader.optionalString(QStringLiteral("adminPassword")))
        value.adminPassword = *password;
    value.adminEmail = reader.string(QStringLiteral("adminEmail"));
    value.siteTitle = reader.string(QStringLiteral("siteTitle"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return value;
}

// SymlinkSettings

QJsonObject BuildConfiguration::SymlinkSettings::toJson() const
{
    return QJsonObject {
        { QStringLiteral("enabled"), enabled },
        { QStringLiteral("themeName"), themeName },
        { QStringLiteral("repoFolderName"), repoFolderName },
        { QStringLiteral("targetDirectory"), targetDirectory },
        { QStringLiteral("starterTheme"), rawValue(starterTheme) },
        { QStringLiteral("overwriteExisting"), overwriteExisting },
    };
}

auto BuildConfiguration::SymlinkSettings::fromJson(const QJsonObject &object)
    -> std::expected<SymlinkSettings, JsonDecodeError>
{
    JsonObjectReader reader(object, QStringLiteral("SymlinkSettings"));
    SymlinkSettings value;
    value.enabled = reader.boolean(QStringLiteral("enabled"));
    value.themeName = reader.string(QStringLiteral("themeName"));
    value.repoFolderName = reader.string(QStringLiteral("repoFolderName"));
    value.targetDirectory = reader.string(QStringLiteral("targetDirectory"));
    value.starterTheme = reader.raw<StarterTheme>(QStringLiteral("starterTheme"));
    value.overwriteExisting = reader.boolean(QStringLiteral("overwriteExisting"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return value;
}

// BuildConfiguration

QJsonObject BuildConfiguration::toJson() const
{
    QJsonObject object {
        { QStringLiteral("projectName"), projectName },
        { QStringLiteral("targetDirectory"), targetDirectory.toString(QUrl::FullyEncoded) },
        { QStringLiteral("stackProfile"), rawValue(stackProfile) },
        { QStringLiteral("gitSettings"), gitSettings.toJson() },
    };
    if (herdSettings)
        object.insert(QStringLiteral("herdSettings"), herdSettings->toJson());
    if (wordpressSettings)
        object.insert(QStringLiteral("wordpressSettings"), wordpressSettings->toJson());
    if (symlinkSettings)
        object.insert(QStringLiteral("symlinkSettings"), symlinkSettings->toJson());
    if (phpVersion)
        object.insert(QStringLiteral("phpVersion"), phpVersion->toJson());
    insertIfPresent(object, QStringLiteral("overwriteApprovedPath"), overwriteApprovedPath);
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
    value.projectName = reader.string(QStringLiteral("projectName"));
    const QString target = reader.string(QStringLiteral("targetDirectory"));
    if (reader.ok()) {
        value.targetDirectory = QUrl(target, QUrl::StrictMode);
        if (target.isEmpty() || !value.targetDirectory.isValid())
            reader.fail(QStringLiteral("targetDirectory"), QStringLiteral("is not a URL"));
    }
    value.stackProfile = reader.raw<StackProfile>(QStringLiteral("stackProfile"));
    value.gitSettings = reader.decode<GitSettings>(QStringLiteral("gitSettings"));
    value.herdSettings = reader.decodeIfPresent<HerdSettings>(QStringLiteral("herdSettings"));
    value.wordpressSettings = reader.decodeIfPresent<WordPressSettings>(QStringLiteral("wordpressSettings"));
    value.symlinkSettings = reader.decodeIfPresent<SymlinkSettings>(QStringLiteral("symlinkSettings"));
    value.phpVersion = reader.decodeIfPresent<PHPVersion>(QStringLiteral("phpVersion"));
    value.overwriteApprovedPath = reader.optionalString(QStringLiteral("overwriteApprovedPath"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return value;
}

auto BuildConfiguration::fromJsonBytes(const QByteArray &bytes) -> std::expected<BuildConfiguration, JsonDecodeError>
{
    return decodeJsonBytes<BuildConfiguration>(bytes, QStringLiteral("BuildConfiguration"));
}

} // namespace tessary
