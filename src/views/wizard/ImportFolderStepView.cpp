/*
 * Shows the import step of the wizard: a folder field, and below it a row that reports what was
 * found in the chosen folder. Choosing a folder only hands its URL to the view model; the view
 * keeps no copy of the result. The view model's change signal then leads back to refresh(), which
 * redraws both the field and the row from the model's current values. Anything new shown here must
 * therefore also have its field in the signal filter.
 */
#include "views/wizard/ImportFolderStepView.h"

#include "core/RawValue.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "ui/components/Badge.h"
#include "ui/components/BadgeStyle.h"
#include "ui/components/BrowseInput.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/ThinkingSpinner.h"
#include "views/wizard/WizardFilePanels.h"
#include "views/wizard/WizardStepHeading.h"
#include "views/wizard/WizardStyle.h"

#include <QDir>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tessary {

namespace {

// Only the static site type gets a translated label; other types show their raw value unchanged.
QString typeLabel(ProjectType type)
{
    if (type == ProjectType::staticSite)
        return QObject::tr("Static Site");
    return rawValue(type);
}

} // namespace

ImportFolderStepView::ImportFolderStepView(ProjectCreationViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setAccessibleName(tr("Import a local folder"));
    auto *layout = WizardStyle::column(this, 16);
    layout->addWidget(new WizardStepHeading(tr("Import a local folder"),
        tr("Choose a project already on disk. Tessary links it without moving any files."), this));
    auto *folderBlock = WizardStyle::column(6);
    folderBlock->addWidget(WizardStyle::sectionLabel(tr("Folder"), this));
    // The zero timer opens the panel from the event loop, after the button's click handler has
    // returned. With this view as the timer's context, a pending call is dropped if the view is
    // destroyed first.
    m_folder = new BrowseInput(
        QString(), QStringLiteral("~/Sites/my-project"), QStringLiteral("folder"),
        [this] { QTimer::singleShot(0, this, [this] { chooseFolder(); }); }, this);
    // Its button keeps its full height when the column around it is short of room.
    m_folder->setMinimumHeight(m_folder->minimumSizeHint().height());
    folderBlock->addWidget(m_folder);
    layout->addLayout(folderBlock);
    m_detection = new QWidget(this);
    m_detection->setObjectName(QStringLiteral("importDetection"));
    m_detectionLayout = WizardStyle::row(8);
    m_detection->setLayout(m_detectionLayout);
    layout->addWidget(m_detection);
    // The configuration field is in the filter because the displayed path is computed from the
    // configuration. Passing this view as context ends the connection with the view, which matters
    // because the wizard replaces step views while the model lives on.
    connect(&m_viewModel, &ProjectCreationViewModel::changed, this, [this](ProjectCreationViewModel::Field field) {
        using F = ProjectCreationViewModel::Field;
        if (field == F::importFolderChosen || field == F::isScanningImport || field == F::importDetectedType
            || field == F::importGitBranch || field == F::configuration)
            refresh();
    });
    refresh();
}

void ImportFolderStepView::chooseFolder()
{
    WizardFilePanels::Request request;
    request.chooseFolders = true;
    request.message = tr("Choose the project folder to import");
    request.startFolder = m_viewModel.configuration().targetDirectory.toLocalFile();
    const QStringList chosen = WizardFilePanels::choose(request);
    // An empty result leaves the earlier choice untouched. If several paths come back, the first
    // one is used.
    if (!chosen.isEmpty())
        m_viewModel.chooseImportFolder(QUrl::fromLocalFile(chosen.first()));
}

// Rebuilds the detection row from nothing on each call, so it can run any number of times and in
// any state. The row has three forms: hidden without a folder, a spinner while scanning, otherwise
// the type badge with a branch badge if the branch name isn't empty.
void ImportFolderStepView::refresh()
{
    const bool chosen = m_viewModel.importFolderChosen();
    m_folder->setPath(chosen ? m_viewModel.configuration().projectFolderPath() : QString());
    WizardStyle::clear(m_detectionLayout);
    m_detection->setVisible(chosen);
    if (!chosen)
        return;
    if (m_viewModel.isScanningImport()) {
        m_detectionLayout->addWidget(new ThinkingSpinner(16, 2, QColor::fromHsvF(0.6111f, 0.03f, 0.72f), m_detection));
        m_detectionLayout->addWidget(
            WizardStyle::label(tr("Detecting framework…"), 11, ComponentStyle::secondary(), false, m_detection));
    } else {
        auto *type = new Badge(typeLabel(m_viewModel.importDetectedType()), QString(),
            BadgeStyle::fixed(BadgeStyle::Kind::info), m_detection);
        type->setObjectName(QStringLiteral("detectedType"));
        m_detectionLayout->addWidget(type);
        if (!m_viewModel.importGitBranch().isEmpty()) {
            auto *branch = new Badge(m_viewModel.importGitBranch(), QStringLiteral("arrow.triangle.branch"),
                BadgeStyle::fixed(BadgeStyle::Kind::secondary), m_detection);
            branch->setObjectName(QStringLiteral("gitBranch"));
            m_detectionLayout->addWidget(branch);
        }
    }
    // The trailing stretch takes the spare width, so the badges stay together at the leading edge.
    m_detectionLayout->addStretch(1);
}

} // namespace tessary
