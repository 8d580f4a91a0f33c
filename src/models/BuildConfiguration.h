#pragma once

#include "core/JsonReader.h"
#include "models/PHPVersion.h"
#include "models/StackProfile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <array>
#include <expected>
#include <optional>

namespace tessary {

// What the creation wizard fills in and the build reads. A plain value; an unfinished project keeps it
// as JSON in its draft data, so the JSON form below is a stored format: every key is the field's name,
// an absent optional is left out (never null), and a missing required key, a mistyped value or an unknown
// raw value makes the whole configuration unreadable.
struct BuildConfiguration
{
    struct GitSettings
    {
        bool initializeRepository = true;
        QString initialBranch = QStringLiteral("main");
        QString remoteURL;
        bool pushAfterCreate = true;
        bool createRepoIfNeeded = true;
        bool repoIsPrivate = true;
        std::optional<QString> gitignoreTemplate;
        bool generateGitignore = true;
        bool generateEnvFile = true;

        QJsonObject toJson() const;
        static std::expected<GitSettings, JsonDecodeError> fromJson(const QJsonObject &object);
        bool operator==(const GitSettings &) const = default;
    };

    struct HerdSettings
    {
        bool linkToHerd = true;
        bool secureWithSSL = true;
        std::optional<QString> customDomain;

        QJsonObject toJson() const;
        static std::expected<HerdSettings, JsonDecodeError> fromJson(const QJsonObject &object);
        bool operator==(const HerdSettings &) const = default;
    };

    struct WordPressSettings
    {
        QString adminUsername = QStringLiteral("admin");
        // Never part of the JSON form: a draft keeps it in the secret store instead.
        QString adminPassword = generatePassword(20);
        QString adminEmail;
        QString siteTitle;

        // `length` characters drawn uniformly, from the system's secure source, from an alphabet without
        // look-alike letters and digits.
        static QString generatePassword(int length);

        QJsonObject toJson() const;
        static std::expected<WordPressSettings, JsonDecodeError> fromJson(const QJsonObject &object);
        bool operator==(const WordPressSettings &) const = default;
    };

    // A WordPress theme whose folder under wp-content/themes links to a separate repository folder.
    struct SymlinkSettings
    {
        enum class StarterTheme { blank, bricksChild, underscores };

        bool enabled = false;
        QString themeName;
        QString repoFolderName;
        QString targetDirectory;
        StarterTheme starterTheme = StarterTheme::blank;
        bool overwriteExisting = false;

        QJsonObject toJson() const;
        static std::expected<SymlinkSettings, JsonDecodeError> fromJson(const QJsonObject &object);
        bool operator==(const SymlinkSettings &) const = default;
    };

    QString projectName;
    // The parent folder the project folder is created in; the creation view model sets it.
    QUrl targetDirectory;
    StackProfile stackProfile = StackProfile::laravelFull;
    GitSettings gitSettings;
    std::optional<HerdSettings> herdSettings = HerdSettings {};
    std::optional<WordPressSettings> wordpressSettings;
    std::optional<SymlinkSettings> symlinkSettings;
    std::optional<PHPVersion> phpVersion;
    // Standardised path of the project folder the user agreed to overwrite.
    std::optional<QString> overwriteApprovedPath;

    QJsonObject toJson() const;
    QByteArray toJsonBytes() const;
    static std::expected<BuildConfiguration, JsonDecodeError> fromJson(const QJsonObject &object);
    static std::expected<BuildConfiguration, JsonDecodeError> fromJsonBytes(const QByteArray &bytes);

    bool operator==(const BuildConfiguration &) const = default;
};

constexpr auto rawValueTable(BuildConfiguration::SymlinkSettings::StarterTheme)
{
    using T = BuildConfiguration::SymlinkSettings::StarterTheme;
    return std::to_array<RawValuePair<T>>({
        { T::blank, "Blank Theme" },
        { T::bricksChild, "Bricks Child Theme" },
        { T::underscores, "_s (Starter Theme)" },
    });
}

} // namespace tessary
