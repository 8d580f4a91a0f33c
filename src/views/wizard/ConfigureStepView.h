#pragma once

#include "models/ServiceSpec.h"
#include <QCoreApplication>

#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tessary {

class BrowseInput;
class ProjectCreationViewModel;
class SegmentedPills;
class WordPressSiteFields;

// The configure step: the project's name, its location and address, the runtime and the services,
// and for a WordPress stack the site fields. Every field writes straight into the view model.
class ConfigureStepView : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(ConfigureStepView)

public:
    explicit ConfigureStepView(ProjectCreationViewModel &viewModel, QWidget *parent = nullptr);

    // The address shown after "Served at": the custom domain while the site is linked and one is set,
    // else the slug of the name (or "your-name") and ".test".
    static QString servedAtDomain(const ProjectCreationViewModel &viewModel);
    // The version choices of a service kind.
    static QStringList versionOptions(ServiceSpec::Kind kind, const ProjectCreationViewModel &viewModel);
    // Whether the name breaks the rule (letters, marks, numbers, "-" and "_"); an empty name does not.
    static bool breaksNameRule(const QString &name);
    // The note under the runtime pills naming every runtime that cannot be chosen, or none.
    static std::optional<QString> unavailableNote();
    // Moves a selection that names an unavailable runtime to the first available one.
    static void ensureAvailableSelection(ProjectCreationViewModel &viewModel);

    QLineEdit *nameField() const { return m_name; }
    BrowseInput *locationInput() const { return m_location; }
    SegmentedPills *runtimePills() const { return m_runtime; }
    QLabel *servedAtLabel() const { return m_servedAt; }
    // The name warning or the import help line; null when none shows.
    QLabel *nameMessage() const;
    QLabel *locationMessage() const;
    QWidget *servicesBox() const { return m_services; }
    WordPressSiteFields *wordPressFields() const { return m_wordPress; }
    void chooseLocation();

private:
    void refreshNameAndLocation();
    void refreshRuntime();
    void rebuildServices();
    void runtimeChanged();

    ProjectCreationViewModel &m_viewModel;
    QLineEdit *m_name;
    QVBoxLayout *m_nameMessageBox;
    QWidget *m_locationSection;
    BrowseInput *m_location;
    QVBoxLayout *m_locationMessageBox;
    QLabel *m_servedAt;
    SegmentedPills *m_runtime;
    QLabel *m_runtimeNote;
    QWidget *m_services;
    QVBoxLayout *m_servicesLayout;
    WordPressSiteFields *m_wordPress = nullptr;
};

} // namespace tessary
