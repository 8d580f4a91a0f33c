#pragma once

#include "models/ProjectSource.h"
#include "models/ProjectStartMode.h"
#include "models/ProjectType.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessary {

class GitService;
class Stack;

// The kind of project the wizard is about to create, whatever the source: a blank project's chosen
// type, the selected stack's type (the blank type while none is selected), Laravel for a clone,
// WordPress for a server copy, the detected type of an imported folder.
ProjectType effectiveProjectType(ProjectSource source, ProjectStartMode startMode, ProjectType blankProjectType,
    const Stack *selectedStack, ProjectType importDetectedType);

// The git details of a folder picked for import, as the import step shows them.
struct ImportGitDetails
{
    // The origin's address with any user name and password removed; empty without an origin.
    QString url;
    // Empty on a detached head.
    QString branch;
    // The folder itself.
    QString repoPath;

    bool operator==(const ImportGitDetails &) const = default;
};

// Nothing when the folder is not a repository or git scanning is turned off.
QCoro::Task<std::optional<ImportGitDetails>> loadImportGitDetails(QString folderPath, GitService &git);

} // namespace tessary
