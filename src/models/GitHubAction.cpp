/*
 * Converts an action to and from JSON with a single table of keys and members, which keeps the two
 * directions in step.
 */
#include "models/GitHubAction.h"

#include "core/JsonFields.h"

#include <QHashFunctions>

namespace tessary {

namespace {

// A member left out of this table would be neither written nor read back.
constexpr auto actionFields = std::make_tuple(jsonField("id", &GitHubAction::id),
    jsonField("name", &GitHubAction::name), jsonField("filename", &GitHubAction::filename),
    jsonField("content", &GitHubAction::content), jsonField("isEnabled", &GitHubAction::isEnabled));

} // namespace

QJsonObject GitHubAction::toJson() const
{
    return encodeJsonFields(*this, actionFields);
}

std::expected<GitHubAction, JsonDecodeError> GitHubAction::fromJson(const QJsonObject &object)
{
    return decodeJsonFields<GitHubAction>(object, QStringLiteral("GitHubAction"), actionFields);
}

size_t qHash(const GitHubAction &action, size_t seed)
{
    // Equal content under different identifiers gives different hash input, because the identifier
    // is mixed in too.
    return qHashMulti(seed, action.id, action.name, action.filename, action.content, action.isEnabled);
}

} // namespace tessary
