#pragma once

#include <QCoreApplication>
#include <QWidget>

class QVBoxLayout;

namespace tessary {

class ProjectCreationViewModel;
class ReviewRow;

// The review step: what will be created, and warnings for required tools that are missing or too old
// with a Recheck button. It writes nothing.
class ReviewBuildView : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(ReviewBuildView)

public:
    explicit ReviewBuildView(ProjectCreationViewModel &viewModel, QWidget *parent = nullptr);

    // The host of a clone address, without account, port or path ("repository" when nothing is left).
    static QString cloneHost(const QString &remoteUrl);
    // The entries of an install list, a path or address shown by its last component.
    static QString installListSummary(const QString &list);
    // The Domain row: the custom domain while the site is linked and one is set, else slug and ".test".
    static QString domain(const ProjectCreationViewModel &viewModel);
    static QString branch(const ProjectCreationViewModel &viewModel);

    QList<ReviewRow *> rows() const;
    // The value text of the row with this label, empty when there is none.
    QString rowText(const QString &label) const;
    QStringList warningTitles() const;
    // The listed build steps, numbered ("1. Create project folder").
    QStringList stepNames() const;

private:
    void rebuild();

    ProjectCreationViewModel &m_viewModel;
    QVBoxLayout *m_warnings;
    QVBoxLayout *m_summary;
};

} // namespace tessary
