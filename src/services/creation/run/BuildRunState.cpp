/*
 * Finds or creates the per-model state and works out a step's additions by comparing two listings
 * of the existing folder. The folder must be set first, then beginStep takes the listing that
 * later queries compare against.
 */
#include "services/creation/run/BuildRunState.h"

#include "services/creation/ProjectCreationViewModel.h"

#include <QDir>

namespace tessary {

namespace {

QStringList entriesOf(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

BuildRunState::BuildRunState(QObject *parent)
    : QObject(parent)
{ }

BuildRunState &BuildRunState::of(ProjectCreationViewModel &model)
{
    if (auto *state = model.findChild<BuildRunState *>(QString(), Qt::FindDirectChildrenOnly))
        return *state;
    // Parenting it to the model lets the next call find this same object.
    return *new BuildRunState(&model);
}

void BuildRunState::setExistingFolder(const std::optional<QString> &path)
{
    m_existingFolder = path;
    // A listing of the former folder must not be compared with the new one.
    m_entriesBeforeStep.clear();
}

void BuildRunState::beginStep()
{
    if (!m_existingFolder)
        return;
    const QStringList names = entriesOf(*m_existingFolder);
    m_entriesBeforeStep = QSet<QString>(names.begin(), names.end());
}

QStringList BuildRunState::entriesAddedSinceStepBegan() const
{
    if (!m_existingFolder)
        return {};
    QStringList added;
    const QDir folder(*m_existingFolder);
    // Compares top-level names, so a change inside an entry that was already there is not
    // reported.
    for (const QString &name : entriesOf(*m_existingFolder))
        if (!m_entriesBeforeStep.contains(name))
            added.append(folder.filePath(name));
    return added;
}

} // namespace tessary
