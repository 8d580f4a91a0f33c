#pragma once

#include "core/JsonReader.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <expected>

namespace tessary {

// One build step of a stack: a shell command line, which may hold the "{name}" placeholder that the
// creation pipeline fills in. A value, stored inside its stack's step list; two steps are equal only
// when every field is.
struct StackStep
{
    QUuid id;
    QString name;
    QString icon;
    QString stepDescription;
    QString command;
    bool isOptional = false;
    bool isEnabled = true;
    qint64 sortOrder = 0;

    // Every key is written, and every key is required when read; other keys are ignored.
    QJsonObject toJson() const;
    static std::expected<StackStep, JsonDecodeError> fromJson(const QJsonObject &object);

    bool operator==(const StackStep &) const = default;
};

size_t qHash(const StackStep &step, size_t seed = 0);

} // namespace tessary
