#pragma once

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace tessary {

class ProjectCreationViewModel;

// The project being built: the stack's icon, the project name, its local ".test" domain when the site
// is linked to the local host, and a "Building…" badge at the trailing edge.
class BuildProjectHeader : public QWidget
{
    Q_OBJECT

public:
    explicit BuildProjectHeader(ProjectCreationViewModel &model, QWidget *parent = nullptr);

    void refresh();

    // The slug of the project name and ".test" while the site is linked; a custom domain does not
    // change it.
    static std::optional<QString> localDomain(const ProjectCreationViewModel &model);

    QString nameText() const;
    QString domainText() const;
    bool showsIcon() const;

private:
    ProjectCreationViewModel &m_model;
    QHBoxLayout *m_row;
    QWidget *m_icon = nullptr;
    QLabel *m_name;
    QLabel *m_domain;
};

} // namespace tessary
