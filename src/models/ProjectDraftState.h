#pragma once

#include "core/JsonReader.h"
#include "models/BuildState.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace tessary {

// The creation wizard's own choices that the build configuration does not hold, kept with a draft project
// so that reopening the draft brings the wizard back to the same place. Every field but `wizardStep` may
// be absent (not recorded). Closed-list values stay raw text, so an unknown text does not make the state
// unreadable; what such a text means on the way back is the wizard's decision.
//
// The server-copy password has no field on purpose: it is never written with a draft.
struct ProjectDraftState
{
    struct Service
    {
        QString kind; // "php", "node", "mysql", "mariadb", "postgres", "redis", "mailpit"
        QString version;
        bool isEnabled = false;

        QJsonObject toJson() const;
        static std::expected<Service, JsonDecodeError> fromJson(const QJsonObject &object);
        bool operator==(const Service &) const = default;
    };

    // 1 the source step, 2 the step of the chosen source, 3 configure, 4 review or any later state.
    int wizardStep = 1;
    std::optional<QString> source;
    std::optional<QString> startMode;
    std::optional<QString> blankProjectType;
    std::optional<QString> selectedRuntimeId;
    std::optional<QList<Service>> services;
    std::optional<QString> cloneBranch;
    std::optional<bool> importFolderChosen;
    std::optional<QString> importDetectedType;
    std::optional<QString> sshCopyHost;
    std::optional<QString> sshCopyUser;
    std::optional<int> sshCopyPort;
    std::optional<QString> sshCopyKeyPath;
    std::optional<QString> sshCopyJumpHost;
    std::optional<QString> sshCopyRemotePath;
    std::optional<QStringList> sshCopyExcludes;
    std::optional<bool> sshCopyInitGitRepo;
    std::optional<QString> sshCopySiteUrl;
    std::optional<bool> sshCopyLinksThemeRepo;
    std::optional<QString> sshCopyThemeName;
    std::optional<QString> sshCopyPluginNames;
    std::optional<QString> sshCopyThemeRepoDirectory;
    std::optional<QString> sshCopyThemeRepoFolderName;
    std::optional<QString> wordpressThemesToInstall;
    std::optional<QString> wordpressPluginsToInstall;

    // The wizard position a draft records for a build state.
    static int wizardStepFor(const BuildState &state);

    QJsonObject toJson() const;
    QByteArray toJsonBytes() const;
    static std::expected<ProjectDraftState, JsonDecodeError> fromJson(const QJsonObject &object);
    static std::expected<ProjectDraftState, JsonDecodeError> fromJsonBytes(const QByteArray &bytes);

    bool operator==(const ProjectDraftState &) const = default;
};

} // namespace tessary
