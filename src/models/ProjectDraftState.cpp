/*
 * Turns a wizard draft into JSON and back, and maps a build state to the step number kept in that
 * draft. Two constant tables pair each JSON key with a member, and the same table drives both
 * encoding and decoding, so the two directions use the same keys. The byte functions put the text
 * form around the object form. Decoding returns either a value or a JsonDecodeError, so callers
 * must check the result before using it.
 */
#include "models/ProjectDraftState.h"

#include "core/JsonFields.h"

#include <QJsonDocument>

namespace tessary {

namespace {

using State = ProjectDraftState;
using Service = ProjectDraftState::Service;

// The strings are the keys in stored drafts, and the member pointers say where each value goes.
// Renaming a member leaves old drafts readable, while changing a string means data under the old
// key is no longer found. The two need not match: in the table below, the key sshCopySiteURL fills
// sshCopySiteUrl.
constexpr auto serviceFields = std::make_tuple(jsonField("kind", &Service::kind),
    jsonField("version", &Service::version), jsonField("isEnabled", &Service::isEnabled));

// wizardStep is required; every other field is optional, so written and read only when present.
constexpr auto stateFields = std::make_tuple(jsonField("wizardStep", &State::wizardStep),
    jsonField("source", &State::source), jsonField("startMode", &State::startMode),
    jsonField("blankProjectType", &State::blankProjectType), jsonField("selectedRuntimeId", &State::selectedRuntimeId),
    jsonField("services", &State::services), jsonField("cloneBranch", &State::cloneBranch),
    jsonField("importFolderChosen", &State::importFolderChosen),
    jsonField("importDetectedType", &State::importDetectedType), jsonField("sshCopyHost", &State::sshCopyHost),
    jsonField("sshCopyUser", &State::sshCopyUser), jsonField("sshCopyPort", &State::sshCopyPort),
    jsonField("sshCopyKeyPath", &State::sshCopyKeyPath), jsonField("sshCopyJumpHost", &State::sshCopyJumpHost),
    jsonField("sshCopyRemotePath", &State::sshCopyRemotePath), jsonField("sshCopyExcludes", &State::sshCopyExcludes),
    jsonField("sshCopyInitGitRepo", &State::sshCopyInitGitRepo), jsonField("sshCopySiteURL", &State::sshCopySiteUrl),
    jsonField("sshCopyLinksThemeRepo", &State::sshCopyLinksThemeRepo),
    jsonField("sshCopyThemeName", &State::sshCopyThemeName),
    jsonField("sshCopyPluginNames", &State::sshCopyPluginNames),
    jsonField("sshCopyThemeRepoDirectory", &State::sshCopyThemeRepoDirectory),
    jsonField("sshCopyThemeRepoFolderName", &State::sshCopyThemeRepoFolderName),
    jsonField("wordpressThemesToInstall", &State::wordpressThemesToInstall),
    jsonField("wordpressPluginsToInstall", &State::wordpressPluginsToInstall));

} // namespace

QJsonObject ProjectDraftState::Service::toJson() const
{
    return encodeJsonFields(*this, serviceFields);
}

auto ProjectDraftState::Service::fromJson(const QJsonObject &object) -> std::expected<Service, JsonDecodeError>
{
    return decodeJsonFields<Service>(object, QStringLiteral("ProjectDraftState.Service"), serviceFields);
}

int ProjectDraftState::wizardStepFor(const BuildState &state)
{
    switch (state.which()) {
    case BuildState::Case::source:
        return 1;
    case BuildState::Case::choosingStack:
    case BuildState::Case::cloningRepository:
    case BuildState::Case::importingFolder:
    case BuildState::Case::copyingFromServer:
        return 2;
    case BuildState::Case::configuring:
        return 3;
    // Every case not listed above counts as step 4, including one added to BuildState later, so a
    // new case that belongs to an earlier step must be listed explicitly.
    default:
        return 4;
    }
}

QJsonObject ProjectDraftState::toJson() const
{
    return encodeJsonFields(*this, stateFields);
}

QByteArray ProjectDraftState::toJsonBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

auto ProjectDraftState::fromJson(const QJsonObject &object) -> std::expected<ProjectDraftState, JsonDecodeError>
{
    return decodeJsonFields<ProjectDraftState>(object, QStringLiteral("ProjectDraftState"), stateFields);
}

auto ProjectDraftState::fromJsonBytes(const QByteArray &bytes) -> std::expected<ProjectDraftState, JsonDecodeError>
{
    return decodeJsonBytes<ProjectDraftState>(bytes, QStringLiteral("ProjectDraftState"));
}

} // namespace tessary
