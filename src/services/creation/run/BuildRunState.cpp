#include "services/creation/run/BuildRunState.h"

#include "services/creation/ProjectCreationViewModel.h"

#include <QDir>

namespace tessary {

namespace {

QSet<QString> entriesOf(const QString &path)
{
    const QStringList names
        = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return QSet<QString>(names.begin(), names.end());
}

} // namespace

BuildRunState::BuildRunState(QObject *parent)
    : QObject(parent)
{ }

BuildRunState &BuildRunState::of(ProjectCreationViewModel &model)
{
    if (auto *state = model.findChild<BuildRunState *>(QString(), Qt::FindDirectChildrenOnly))
        return *state;
    return *new BuildRunState(&model);
}

void BuildRunState::rememberExistingFolder(const QString &path)
{
    if (isExistingFolder(path))
        return;
    existingFolder = ExistingFolder { path, entriesOf(path) };
}

QStringList BuildRunState::addedEntries() const
{
    if (!existingFolder)
        return {};
    QStringList added;
    const QDir folder(existingFolder->path);
    for (const QString &name :
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (!existingFolder->entries.contains(name))
            added.append(folder.filePath(name));
    return added;
}

} // namespace tessary
