#include "services/creation/history/ImportFolderDetails.h"

#include "models/Stack.h"
#include "services/creation/history/GitService.h"
#include "services/creation/history/RemoteUrlDisplay.h"

namespace tessary {

ProjectType effectiveProjectType(ProjectSource source, ProjectStartMode startMode, ProjectType blankProjectType,
    const Stack *selectedStack, ProjectType importDetectedType)
{
    switch (source) {
    case ProjectSource::stack:
        if (startMode == ProjectStartMode::blank || !selectedStack)
            return blankProjectType;
        return selectedStack->projectType();
    case ProjectSource::clone:
        return ProjectType::laravel;
    case ProjectSource::copyFromServer:
        return ProjectType::wordpress;
    case ProjectSource::importFolder:
        return importDetectedType;
    }
    return blankProjectType;
}

QCoro::Task<std::optional<ImportGitDetails>> loadImportGitDetails(QString folderPath, GitService &git)
{
    const std::optional<GitInfo> info = co_await git.getGitInfo(folderPath);
    if (!info)
        co_return std::nullopt;
    // The import step shows the address and may keep it with the project: never a password in it.
    ImportGitDetails details;
    details.url = info->remoteUrl ? remoteUrlForDisplay(*info->remoteUrl) : QString();
    details.branch = info->currentBranch.value_or(QString());
    details.repoPath = folderPath;
    co_return details;
}

} // namespace tessary
