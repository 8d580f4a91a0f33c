#pragma once

#include "services/creation/run/BuildOutputLog.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace tessary {

class ProjectCreationViewModel;

// What the build run keeps about one creation from one attempt to the next, beside the view model's
// own fields: the transcript's running count, and the project folder that was already there when the
// build started (an empty one, or one holding only hidden entries), with what it held then, so that
// a clean-up or a retry takes out only what the build added to it. Lives as a child of the view
// model and goes with it.
class BuildRunState : public QObject
{
    Q_OBJECT

public:
    struct ExistingFolder
    {
        QString path;
        QSet<QString> entries;
    };

    // The view model's state, made on first use.
    static BuildRunState &of(ProjectCreationViewModel &model);

    BuildOutputLog transcript;
    std::optional<ExistingFolder> existingFolder;

    // Records the folder as found before the build's first step, unless an earlier attempt already
    // recorded it (whose listing is the one from before the build).
    void rememberExistingFolder(const QString &path);
    bool isExistingFolder(const QString &path) const { return existingFolder && existingFolder->path == path; }
    // The entries the build added to the existing folder, as full paths, newest name last.
    QStringList addedEntries() const;

private:
    explicit BuildRunState(QObject *parent);
};

} // namespace tessary
