/*
 * Defines the stored columns of a project group and finds its member projects through the store,
 * since the group itself keeps no list of them.
 */
#include "models/ProjectGroup.h"

#include "models/ModelContext.h"
#include "models/Project.h"

namespace tessary {

ProjectGroup::ProjectGroup(const QUuid &id, const QString &name, qint64 sortOrder, const QDateTime &createdAt)
    : Record(id)
    , m_name(name)
    , m_sortOrder(sortOrder)
    , m_createdAt(createdAt)
{ }

const RecordSchema &ProjectGroup::entity()
{
    static const RecordSchema schema(QStringLiteral("ProjectGroup"), QStringLiteral("project_groups"),
        [] { return new ProjectGroup; },
        {
            column("name", &ProjectGroup::m_name),
            column("icon", &ProjectGroup::m_icon),
            column("color", &ProjectGroup::m_color),
            column("sortOrder", &ProjectGroup::m_sortOrder),
            column("createdAt", &ProjectGroup::m_createdAt),
        });
    return schema;
}

QList<Project *> ProjectGroup::projects() const
{
    // The text names the reference on the Project side, so renaming that reference means changing
    // it here too.
    return relatedRecords<Project>(QStringLiteral("group"));
}

} // namespace tessary
