#pragma once

#include "core/RawValue.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <expected>
#include <optional>

namespace tessary {

// The small JSON file a build that keeps a git history holds in its project folder while it runs: which
// project and stack are being built, how many steps there are, how far the build has come and when the
// file was written. Each step commit records it as it was then; a finished build deletes it. Nothing
// reads it back.
struct BuildStateFile
{
    enum class Status { started, inProgress, completed };

    QString projectName;
    // The selected stack; none for a blank project.
    std::optional<QUuid> stackId;
    QString stackName;
    int totalSteps = 0;
    // Zero-based; -1 before any step was recorded.
    int lastCompletedStep = -1;
    Status status = Status::started;
    QDateTime timestamp;

    static inline const QString fileName = QStringLiteral(".tessary-build-state.json");
    static QString filePath(const QString &projectFolder);

    // The seven keys: "projectName", "stackId" (upper-case UUID, or ""), "stackName", "totalSteps",
    // "lastCompletedStep", "status" and "timestamp" (UTC, whole seconds, "Z").
    QJsonObject toJson() const;

    // Replaces the file with the pretty-printed object; the reason when it cannot be written.
    std::expected<void, QString> write(const QString &projectFolder) const;
    // True when no file is left there.
    static bool remove(const QString &projectFolder);
};

constexpr auto rawValueTable(BuildStateFile::Status)
{
    using S = BuildStateFile::Status;
    return std::to_array<RawValuePair<S>>({
        { S::started, "started" },
        { S::inProgress, "in_progress" },
        { S::completed, "completed" },
    });
}

} // namespace tessary
