/*
 * Writes build progress into the model's draft project and then saves through its model context.
 * Both entry points change the record first and share one save helper, so a failed save is logged
 * and does not stop the build.
 */
#include "services/creation/run/DraftProgress.h"

#include "core/Log.h"
#include "services/creation/ProjectCreationViewModel.h"

#include <QDateTime>

namespace tessary {

namespace {

void save(ProjectCreationViewModel &model)
{
    // Without a model context the change just stays in memory.
    if (ModelContext *context = model.modelContext()) {
        // The change stays on the record in memory; the next successful save writes it.
        if (const auto saved = context->save(); !saved)
            Log::debug(QStringLiteral("Project Creation"),
                QStringLiteral("Draft progress not saved yet: ") + saved.error().message());
    }
}

} // namespace

void DraftProgress::record(ProjectCreationViewModel &model, int completedStep)
{
    Project *draft = model.draftProject();
    if (!draft)
        return;
    draft->setLastCompletedBuildStep(completedStep);
    draft->setUpdatedAt(QDateTime::currentDateTime());
    save(model);
}

void DraftProgress::finalize(ProjectCreationViewModel &model)
{
    Project *draft = model.draftProject();
    if (!draft)
        return;
    draft->setIsDraft(false);
    // With the flag go the step, stack and stored configuration and wizard state, since a finished
    // project has no build to resume.
    draft->setLastCompletedBuildStep(std::nullopt);
    draft->setBuildStackId(std::nullopt);
    draft->setDraftConfigurationData(std::nullopt);
    draft->setDraftWizardStateData(std::nullopt);
    draft->setUpdatedAt(QDateTime::currentDateTime());
    save(model);
    Log::success(QStringLiteral("Project Creation"),
        QStringLiteral("Project '%1' finalized (no longer draft)").arg(draft->name()));
}

} // namespace tessary
