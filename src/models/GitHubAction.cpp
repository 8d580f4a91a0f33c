#include "models/GitHubAction.h"

#include "core/UuidText.h"

#include <QHashFunctions>

namespace tessary {

QJsonObject GitHubAction::toJson() const
{
    return QJsonObject {
        { QStringLiteral("id"), uuidText(id) },
        { QStringLiteral("name"), name },
        { QStringLiteral("filename"), filename },
        { QStringLiteral("content"), content },
        { QStringLiteral("isEnabled"), isEnabled },
    };
}

std::expected<GitHubAction, JsonDecodeError> GitHubAction::fromJson(const QJsonObject &object)
{
    JsonObjectReader reader(object, QStringLiteral("GitHubAction"));
    GitHubAction action;
    action.id = reader.uuid(QStringLiteral("id"));
    action.name = reader.string(QStringLiteral("name"));
    action.filename = reader.string(QStringLiteral("filename"));
    action.content = reader.string(QStringLiteral("content"));
    action.isEnabled = reader.boolean(QStringLiteral("isEnabled"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return action;
}

size_t qHash(const GitHubAction &action, size_t seed)
{
    return qHashMulti(seed, action.id, action.name, action.filename, action.content, action.isEnabled);
}

} // namespace tessary
