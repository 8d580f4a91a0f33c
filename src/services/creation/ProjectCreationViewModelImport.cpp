/*
 * Passes the starter theme command through to its free function and loads the git details of an
 * import folder, which finalizeProject later copies to the project.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "services/creation/history/GitService.h"
#include "services/creation/history/ImportFolderDetails.h"
#include "services/creation/history/StarterThemeScaffold.h"

#include <QPointer>

namespace tessary {

QString ProjectCreationViewModel::starterThemeCommand(const BuildConfiguration::SymlinkSettings &settings)
{
    // The qualifier is needed: without it the name would resolve to this member and recurse
    // forever.
    return tessary::starterThemeCommand(settings);
}

QCoro::Task<void> ProjectCreationViewModel::loadImportGitDetails(QUrl folder)
{
    // The model may go while git answers: hold it weakly across the wait.
    QPointer<ProjectCreationViewModel> self(this);
    const std::optional<ImportGitDetails> details
        = co_await tessary::loadImportGitDetails(folder.toLocalFile(), GitService::shared());
    if (!self)
        co_return;
    // Missing details blank the fields, so nothing stays from a folder chosen earlier.
    self->setImportGitUrl(details ? details->url : QString());
    self->setImportGitBranch(details ? details->branch : QString());
    self->setImportGitRepoPath(details ? details->repoPath : QString());
    self->setIsScanningImport(false);
}

} // namespace tessary
