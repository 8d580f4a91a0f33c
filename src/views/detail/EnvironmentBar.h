#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace tessary {

class ProjectEnvironment;

// One pill per environment of the project (sorted by their order) in a shared track, the selected one
// raised, and "Add" after them. A pill's status dot says how far the environment is set up.
class EnvironmentBar : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(ProjectEnvironment *)> onSelect;
        std::function<void(ProjectEnvironment *)> onConfigure;
        std::function<void(ProjectEnvironment *)> onDelete; // never offered for "local"
        std::function<void()> onAdd;
    };

    EnvironmentBar(const QList<ProjectEnvironment *> &environments, const ProjectEnvironment *selected, Actions actions,
        QWidget *parent = nullptr);

    QList<QAbstractButton *> pills() const { return m_pills; }
    QAbstractButton *addButton() const { return m_add; }
    // The actions a pill offers besides selecting it: "Configure", and "Delete Environment" for
    // every environment not named exactly "local".
    static QStringList menuTitles(const ProjectEnvironment &environment);

private:
    QList<QAbstractButton *> m_pills;
    QAbstractButton *m_add = nullptr;
};

} // namespace tessary
