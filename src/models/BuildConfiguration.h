#pragma once

#include "core/JsonReader.h"
#include "models/PHPVersion.h"
#include "models/StackProfile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>

#include <array>
#include <expected>
#include <optional>

namespace tessary {

// The slug of a project name: lower case, blanks and "_" as "-", only letters and digits of any script
// and "-", no "-" twice in a row or at either end; "project" when nothing is left.
QString slugify(const QString &text);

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
        QString remoteUrl;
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

        // The new site's local domain: a non-empty custom domain exactly as typed, else the slug of the
        // project name and ".test" (whatever top-level domain the host is set up with).
        QString domain(const QString &projectName) const;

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

        // The username trimmed, "admin" when that leaves nothing; the e-mail trimmed, "admin@" + the
        // project name + ".test" when that leaves nothing.
        QString resolvedAdminUsername() const;
        QString resolvedAdminEmail(const QString &projectName) const;
        // What is wrong with the username or e-mail, or nothing when both can be used.
        std::optional<QString> validationMessage(const QString &projectName) const;
        // The four child-process variables the WordPress install step reads, so that none of the values
        // stands in a command: TESSARY_WP_TITLE, TESSARY_WP_ADMIN_USER, TESSARY_WP_ADMIN_PASSWORD and
        // TESSARY_WP_ADMIN_EMAIL.
        QMap<QString, QString> environment(const QString &projectName) const;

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

        // "wp-content/themes/" + the theme's name; empty without a name.
        QString themeRelativePath() const;
        // The theme repository's folder: the target folder joined with the repository folder's name, or
        // the theme's when that is empty; empty without a target folder or without both names.
        QString linkPath() const;
        // Letters, marks and digits of any script, "-" and "_", at least one.
        bool isThemeNameValid() const;
        // Always when off; when on, a valid theme name, a target folder and a repository folder name that
        // is empty or made of the same characters.
        bool isValid() const;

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

    // The project folder: the target folder joined with the project name, standardised.
    QString projectFolderPath() const;
    // The recorded approval is for this very project folder; changing the name or the folder withdraws
    // it without touching the field.
    bool isOverwriteApproved() const;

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
