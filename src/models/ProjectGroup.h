#pragma once

#include "models/Record.h"
#include "models/RecordSchema.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tessary {

class Project;

// A named collection of projects. A project belongs to at most one group (Project::group); deleting a
// group leaves its projects in the store without a group.
class ProjectGroup final : public Record
{
    Q_OBJECT

public:
    ProjectGroup(const QUuid &id, const QString &name, qint64 sortOrder, const QDateTime &createdAt);

    static const RecordSchema &entity();
    const RecordSchema &schema() const override { return entity(); }

    QString name() const { return m_name; }
    void setName(const QString &name) { set(m_name, name, "name"); }
    std::optional<QString> icon() const { return m_icon; }
    void setIcon(const std::optional<QString> &icon) { set(m_icon, icon, "icon"); }
    std::optional<QString> color() const { return m_color; }
    void setColor(const std::optional<QString> &color) { set(m_color, color, "color"); }
    qint64 sortOrder() const { return m_sortOrder; }
    void setSortOrder(qint64 sortOrder) { set(m_sortOrder, sortOrder, "sortOrder"); }
    QDateTime createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &createdAt) { set(m_createdAt, createdAt, "createdAt"); }

    // The member projects, in the store's order (the inverse of Project::group). Empty while the group
    // is in no store context.
    QList<Project *> projects() const;

private:
    ProjectGroup() = default; // for rows read from the store

    QString m_name;
    std::optional<QString> m_icon;
    std::optional<QString> m_color;
    qint64 m_sortOrder = 0;
    QDateTime m_createdAt;
};

} // namespace tessary
