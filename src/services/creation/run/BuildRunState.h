#pragma once

#include "services/creation/run/BuildOutputLog.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessary {

class ProjectCreationViewModel;

// What the build run keeps about one creation beside the view model's own fields: the transcript's
// running count, and the project folder when it was already there before the build (an empty one, or
// one holding only hidden entries). Such a folder is the user's and is never removed; what each step
// adds to it is recorded among the created paths instead, and what the running step has added so far
// can be told from the folder's listing when the step began. Lives as a child of the view model and
// goes with it.
class BuildRunState : public QObject
{
    Q_OBJECT

public:
    // The view model's state, made on first use.
    static BuildRunState &of(ProjectCreationViewModel &model);

    BuildOutputLog transcript;

    void setExistingFolder(const std::optional<QString> &path);
    bool isExistingFolder(const QString &path) const { return m_existingFolder == path; }
    // Lists the existing folder as the step finds it; does nothing without one.
    void beginStep();
    // Full paths of the entries that are in the existing folder now but were not when the step began.
    QStringList entriesAddedSinceStepBegan() const;

private:
    explicit BuildRunState(QObject *parent);

    std::optional<QString> m_existingFolder;
    QSet<QString> m_entriesBeforeStep;
};

} // namespace tessary
