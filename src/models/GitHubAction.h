#pragma once

#include "core/JsonReader.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <expected>

namespace tessary {

// One GitHub Actions workflow file a stack adds to a new project, under ".github/workflows/". A value,
// stored inside its stack's workflow list; two workflows are equal only when every field is.
struct GitHubAction
{
    QUuid id;
    QString name;
    QString filename;
    QString content;
    bool isEnabled = true;

    // Every key is written, and every key is required when read; other keys are ignored.
    QJsonObject toJson() const;
    static std::expected<GitHubAction, JsonDecodeError> fromJson(const QJsonObject &object);

    bool operator==(const GitHubAction &) const = default;
};

size_t qHash(const GitHubAction &action, size_t seed = 0);

} // namespace tessary
