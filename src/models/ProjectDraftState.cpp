#include "models/ProjectDraftState.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tessary {

QJsonObject ProjectDraftState::Service::toJson() const
{
    return QJsonObject {
        { QStringLiteral("kind"), kind },
        { QStringLiteral("version"), version },
        { QStringLiteral("isEnabled"), isEnabled },
    };
}

auto ProjectDraftState::Service::fromJson(const QJsonObject &object) -> std::expected<Service, JsonDecodeError>
{
    JsonObjectReader reader(object, QStringLiteral("ProjectDraftState.Service"));
    Service value;
    value.kind = reader.string(QStringLiteral("kind"));
    value.version = reader.string(QStringLiteral("version"));
    value.isEnabled = reader.boolean(QStringLiteral("isEnabled"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return value;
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
    default:
        return 4;
    }
}

namespace {

// One table of the optional fields keeps the writer and the reader from drifting apart.
template <typename Visitor> void visitOptionalFields(auto &state, Visitor &&visit)
{
    visit(QStringLiteral("source"), state.source);
    visit(QStringLiteral("startMode"), state.startMode);
    visit(QStringLiteral("blankProjectType"), state.blankProjectType);
    visit(QStringLiteral("selectedRuntimeId"), state.selectedRuntimeId);
    visit(QStringLiteral("services"), state.services);
    visit(QStringLiteral("cloneBranch"), state.cloneBranch);
    visit(QStringLiteral("importFolderChosen"), state.importFolderChosen);
    visit(QStringLiteral("importDetectedType"), state.importDetectedType);
    visit(QStringLiteral("sshCopyHost"), state.sshCopyHost);
    visit(QStringLiteral("sshCopyUser"), state.sshCopyUser);
    visit(QStringLiteral("sshCopyPort"), state.sshCopyPort);
    visit(QStringLiteral("sshCopyKeyPath"), state.sshCopyKeyPath);
    visit(QStringLiteral("sshCopyJumpHost"), state.sshCopyJumpHost);
    visit(QStringLiteral("sshCopyRemotePath"), state.sshCopyRemotePath);
    visit(QStringLiteral("sshCopyExcludes"), state.sshCopyExcludes);
    visit(QStringLiteral("sshCopyInitGitRepo"), state.sshCopyInitGitRepo);
    visit(QStringLiteral("sshCopySiteURL"), state.sshCopySiteURL);
    visit(QStringLiteral("sshCopyLinksThemeRepo"), state.sshCopyLinksThemeRepo);
    visit(QStringLiteral("sshCopyThemeName"), state.sshCopyThemeName);
    visit(QStringLiteral("sshCopyPluginNames"), state.sshCopyPluginNames);
    visit(QStringLiteral("sshCopyThemeRepoDirectory"), state.sshCopyThemeRepoDirectory);
    visit(QStringLiteral("sshCopyThemeRepoFolderName"), state.sshCopyThemeRepoFolderName);
    visit(QStringLiteral("wordpressThemesToInstall"), state.wordpressThemesToInstall);
    visit(QStringLiteral("wordpressPluginsToInstall"), state.wordpressPluginsToInstall);
}

struct Writer
{
    QJsonObject &object;

    template <typename T> void operator()(const QString &key, const std::optional<T> &field)
    {
        if (field)
            object.insert(key, encode(*field));
    }

    static QJsonValue encode(const QString &value) { return value; }
    static QJsonValue encode(bool value) { return value; }
    static QJsonValue encode(int value) { return value; }
    static QJsonValue encode(const QStringList &value) { return QJsonArray::fromStringList(value); }
    static QJsonValue encode(const QList<ProjectDraftState::Service> &services)
    {
        QJsonArray array;
        for (const auto &service : services)
            array.append(service.toJson());
        return array;
    }
};

struct Reader
{
    JsonObjectReader &reader;

    void operator()(const QString &key, std::optional<QString> &field) { field = reader.optionalString(key); }
    void operator()(const QString &key, std::optional<bool> &field) { field = reader.optionalBoolean(key); }
    void operator()(const QString &key, std::optional<QStringList> &field) { field = reader.optionalStringList(key); }

    void operator()(const QString &key, std::optional<int> &field) { field = reader.optionalInt32(key); }

    void operator()(const QString &key, std::optional<QList<ProjectDraftState::Service>> &field)
    {
        field.reset();
        const auto array = reader.optionalArray(key);
        if (!array)
            return;
        QList<ProjectDraftState::Service> services;
        for (const QJsonValue &element : *array) {
            if (!element.isObject()) {
                reader.fail(key, QStringLiteral("holds an element that is not an object"));
                return;
            }
            auto service = ProjectDraftState::Service::fromJson(element.toObject());
            if (!service) {
                reader.fail(service.error());
                return;
            }
            services.append(*service);
        }
        field = std::move(services);
    }
};

} // namespace

QJsonObject ProjectDraftState::toJson() const
{
    QJsonObject object { { QStringLiteral("wizardStep"), wizardStep } };
    visitOptionalFields(*this, Writer { object });
    return object;
}

QByteArray ProjectDraftState::toJsonBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

auto ProjectDraftState::fromJson(const QJsonObject &object) -> std::expected<ProjectDraftState, JsonDecodeError>
{
    JsonObjectReader reader(object, QStringLiteral("ProjectDraftState"));
    ProjectDraftState value;
    value.wizardStep = reader.int32(QStringLiteral("wizardStep"));
    visitOptionalFields(value, Reader { reader });
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return value;
}

auto ProjectDraftState::fromJsonBytes(const QByteArray &bytes) -> std::expected<ProjectDraftState, JsonDecodeError>
{
    return decodeJsonBytes<ProjectDraftState>(bytes, QStringLiteral("ProjectDraftState"));
}

} // namespace tessary
