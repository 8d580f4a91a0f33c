/*
 * Turns the current state of the project creation model into a summary page: boxes for missing or
 * outdated tools on top, then label and value rows split by dividers. The constructor makes two
 * empty layouts, and rebuild() clears and refills both, once at the start and again when one of
 * four model fields changes. Static helpers derive the clone host, install list, domain and branch
 * texts. The accessors hold no copy of the data: they read it back from the live widgets, found by
 * type or object name, so those names must match the ones set while building.
 */
#include "views/wizard/ReviewBuildView.h"

#include "core/FireAndForget.h"
#include "core/ListParsing.h"
#include "core/RawValue.h"
#include "models/Stack.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "services/runtime/RuntimeProvider.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "ui/components/Badge.h"
#include "ui/components/BadgeStyle.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/Divider.h"
#include "ui/components/PathHoverChip.h"
#include "ui/components/SymbolView.h"
#include "ui/styles/SmallPillButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/StatusTones.h"
#include "views/wizard/ReviewRow.h"
#include "views/wizard/WizardStepHeading.h"
#include "views/wizard/WizardStyle.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tessary {

namespace {

// Pairs an icon with a text for the Source row. The label's object name is what lets rowText()
// find the text inside this container.
QWidget *iconAndText(const QString &symbol, const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = WizardStyle::row(6);
    box->setLayout(layout);
    layout->addWidget(new SymbolView(symbol, 14, ComponentStyle::secondary(), box));
    QLabel *label = WizardStyle::label(text, 14, ComponentStyle::primary(), false, box);
    label->setObjectName(QStringLiteral("rowText"));
    layout->addWidget(label);
    // The stretch takes the spare width, so icon and text stay together at the left.
    layout->addStretch(1);
    return box;
}

// Makes a normal or monospaced value label under the same object name as in iconAndText(), so
// rowText() also finds it when it sits inside a container, as in the Services and Repository rows.
QLabel *plain(const QString &text, qreal size, const QColor &color, QWidget *parent, bool mono = false)
{
    QLabel *label = mono ? WizardStyle::monoLabel(text, size, color, parent)
                         : WizardStyle::label(text, size, color, true, parent);
    label->setObjectName(QStringLiteral("rowText"));
    return label;
}

} // namespace

ReviewBuildView::ReviewBuildView(ProjectCreationViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setAccessibleName(tr("Review and create"));
    auto *layout = WizardStyle::column(this, 16);
    layout->addWidget(new WizardStepHeading(tr("Review & create"),
        tr("Confirm the setup. Tessary will provision everything and start the project."), this));
    // Both layouts must exist before the first rebuild(), which clears them before it adds
    // anything.
    m_warnings = WizardStyle::column(16);
    layout->addLayout(m_warnings);
    m_summary = WizardStyle::column(0);
    layout->addLayout(m_summary);
    connect(&m_viewModel, &ProjectCreationViewModel::changed, this, [this](ProjectCreationViewModel::Field field) {
        using F = ProjectCreationViewModel::Field;
        // Changes to other fields leave the page as it stands; a row that reads one of them is
        // redrawn only when one of these four reports a change.
        if (field == F::availablePlugins || field == F::configuration || field == F::services || field == F::steps)
            rebuild();
    });
    rebuild();
}

// Cuts the address down in steps. For "git@forge:team/site.git" the prefix goes first, the part
// before the first slash is "forge:team", and the part before the colon leaves "forge".
QString ReviewBuildView::cloneHost(const QString &remoteUrl)
{
    QString text = remoteUrl.trimmed();
    // Each prefix is tried on the text the previous one left, so an address with a scheme followed
    // by "git@" loses both.
    for (const QString &prefix :
        { QStringLiteral("https://"), QStringLiteral("http://"), QStringLiteral("ssh://"), QStringLiteral("git@") }) {
        if (text.startsWith(prefix))
            text = text.mid(prefix.size());
    }
    // An account before the host ("user@host") is dropped too.
    const QStringList slashParts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    text = slashParts.isEmpty() ? text : slashParts.first();
    if (const qsizetype at = text.lastIndexOf(QLatin1Char('@')); at != -1)
        text = text.mid(at + 1);
    const QStringList colonParts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    text = colonParts.isEmpty() ? text : colonParts.first();
    return text.isEmpty() ? QStringLiteral("repository") : text;
}

// Shortens only entries that contain a slash; a plain name is shown as it is. "files/acme.zip?v=2"
// becomes "acme.zip", and the results are joined with commas in list order.
QString ReviewBuildView::installListSummary(const QString &list)
{
    QStringList shown;
    for (const QString &entry : parseWordPressInstallList(list)) {
        if (!entry.contains(QLatin1Char('/'))) {
            shown.append(entry);
            continue;
        }
        // The query is cut off before the path is split, since a slash inside it would otherwise
        // supply the last component.
        const QStringList pieces = entry.split(QLatin1Char('?'), Qt::SkipEmptyParts);
        const QString path = pieces.isEmpty() ? entry : pieces.first();
        const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        shown.append(components.isEmpty() ? path : components.last());
    }
    return shown.join(QStringLiteral(", "));
}

// A custom domain counts only if settings exist, linking is on and the value is more than spaces.
// In all other cases the project name decides, so a slug of "my-shop" gives "my-shop.test".
QString ReviewBuildView::domain(const ProjectCreationViewModel &viewModel)
{
    const BuildConfiguration &configuration = viewModel.configuration();
    if (configuration.herdSettings && configuration.herdSettings->linkToHerd && configuration.herdSettings->customDomain
        && !configuration.herdSettings->customDomain->trimmed().isEmpty())
        return *configuration.herdSettings->customDomain;
    return slugify(configuration.projectName) + QStringLiteral(".test");
}

// Picks the branch text by source. A blank clone branch is shown as "main", while a server copy
// without a new repository and an import with no known branch get a dash.
QString ReviewBuildView::branch(const ProjectCreationViewModel &viewModel)
{
    switch (viewModel.source()) {
    case ProjectSource::clone: {
        const QString trimmed = viewModel.cloneBranch().trimmed();
        return trimmed.isEmpty() ? QStringLiteral("main") : trimmed;
    }
    case ProjectSource::copyFromServer:
        return viewModel.sshCopyInitGitRepo() ? viewModel.configuration().gitSettings.initialBranch
                                              : QStringLiteral("—");
    case ProjectSource::importFolder:
        return viewModel.importGitBranch().isEmpty() ? QStringLiteral("—") : viewModel.importGitBranch();
    // A stack project leaves the switch and uses the initial branch from the git settings below.
    case ProjectSource::stack:
        break;
    }
    return viewModel.configuration().gitSettings.initialBranch;
}

// ReviewRow has no meta-object of its own, so Qt's findChildren could not tell it from other
// widgets; the helper does the search by type instead.
QList<ReviewRow *> ReviewBuildView::rows() const
{
    return WizardStyle::descendants<ReviewRow>(this);
}

// Takes the first row whose label equals the given text, which must be in the displayed language
// because the rows are built with translated labels. Labels, badges and a path chip are joined
// with spaces, so enabled services "A" and "B" read "A B". Step lines carry another object name
// and are read by stepNames().
QString ReviewBuildView::rowText(const QString &label) const
{
    for (const ReviewRow *row : rows()) {
        if (row->label() != label)
            continue;
        QStringList texts;
        for (const QLabel *text : row->value()->findChildren<QLabel *>(QStringLiteral("rowText")))
            texts.append(text->text());
        // findChildren looks only below the widget, so a value that is itself a label, as in the
        // Name row, has to be read separately.
        if (const auto *own = qobject_cast<const QLabel *>(row->value()))
            texts.prepend(own->text());
        for (const Badge *badge : row->value()->findChildren<Badge *>())
            texts.append(badge->title());
        if (const auto *chip = qobject_cast<const PathHoverChip *>(row->value()))
            texts.append(chip->path());
        return texts.join(QLatin1Char(' '));
    }
    return {};
}

QStringList ReviewBuildView::warningTitles() const
{
    QStringList titles;
    for (const QLabel *label : findChildren<QLabel *>(QStringLiteral("warningTitle")))
        titles.append(label->text());
    return titles;
}

void ReviewBuildView::rebuild()
{
    WizardStyle::clear(m_warnings);
    WizardStyle::clear(m_summary);

    // Builds one tinted box with a heading, a message and its own Recheck button. With both
    // missing and outdated tools there are two boxes, and either button starts the same detection.
    const auto warningBox = [this](const QString &title, const QString &message) {
        auto *box = new QFrame(this);
        box->setObjectName(QStringLiteral("toolWarning"));
        QColor tint = Theme::warningTint().resolved();
        tint.setAlphaF(0.1f);
        // The selector names the frame, so the background does not spread to the labels and button
        // inside it. HexArgb keeps the alpha in the colour string; the default format would drop
        // it and paint the tint solid.
        box->setStyleSheet(
            QStringLiteral("#toolWarning { background: %1; border-radius: 8px; }").arg(tint.name(QColor::HexArgb)));
        auto *layout = WizardStyle::row(8);
        layout->setContentsMargins(12, 12, 12, 12);
        box->setLayout(layout);
        layout->addWidget(
            new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 14, WizardStyle::warningColor(), box), 0,
            Qt::AlignTop);
        auto *texts = WizardStyle::column(4);
        QLabel *heading = WizardStyle::label(title, 13, ComponentStyle::primary(), true, box);
        heading->setObjectName(QStringLiteral("warningTitle"));
        texts->addWidget(heading);
        texts->addWidget(WizardStyle::label(message, 11, ComponentStyle::secondary(), true, box));
        layout->addLayout(texts, 1);
        auto *recheck
            = new StyledButton(tr("Recheck"), SmallPillButtonStyle(DynamicColor(ComponentStyle::primary())), box);
        recheck->setObjectName(QStringLiteral("recheck"));
        recheck->setSymbol(QStringLiteral("arrow.clockwise"), 11);
        // In a QDialog an auto-default button can be triggered by Enter, which would start a
        // detection the user did not ask for.
        recheck->setAutoDefault(false);
        // The click does not wait for the detection to finish; the page is redrawn once the model
        // reports one of the fields the constructor listens for.
        QPointer<ProjectCreationViewModel> model(&m_viewModel);
        connect(recheck, &QAbstractButton::clicked, this, [model] {
            if (model)
                fireAndForget(model->detectTools());
        });
        layout->addWidget(recheck, 0, Qt::AlignTop);
        m_warnings->addWidget(box);
    };
    if (const QList<ResolvedPlugin> missing = m_viewModel.missingRequiredTools(); !missing.isEmpty()) {
        QStringList names;
        for (const ResolvedPlugin &tool : missing)
            names.append(tool.plugin.name);
        warningBox(tr("Missing required tools"),
            tr("Install ") + names.join(QStringLiteral(", ")) + tr(" to build this stack."));
    }
    // Each entry names the installed and the required version, for example "Tool 1.2 (needs 2.0)",
    // with "?" for a version that is not known. The translated pieces carry their own spaces,
    // which a translation has to keep.
    if (const QList<ResolvedPlugin> outdated = m_viewModel.outdatedRequiredTools(); !outdated.isEmpty()) {
        QStringList entries;
        for (const ResolvedPlugin &tool : outdated)
            entries.append(tool.plugin.name + QLatin1Char(' ')
                + tool.state.installedVersion.value_or(QStringLiteral("?")) + tr(" (needs ")
                + tool.plugin.minimumVersion.value_or(QStringLiteral("?")) + QLatin1Char(')'));
        warningBox(tr("Required tools are out of date"),
            entries.join(QStringLiteral(", ")) + tr(". Update them in Tools, or the build may fail."));
    }

    const BuildConfiguration &configuration = m_viewModel.configuration();
    bool first = true;
    // Puts a divider before each row except the first, so optional rows can be left out without a
    // stray line at either end. It captures a local flag by reference and must not outlive this
    // call.
    const auto add = [this, &first](const QString &label, QWidget *value) {
        if (!first)
            m_summary->addWidget(new Divider(this));
        first = false;
        m_summary->addWidget(new ReviewRow(label, value, this));
    };
    add(tr("Name"), plain(configuration.projectName, 14, ComponentStyle::primary(), this));
    add(tr("Domain"), plain(domain(m_viewModel), 13, WizardStyle::accent(), this, true));
    add(tr("Folder"),
        new PathHoverChip(configuration.projectFolderPath(), tr("No path"), true, false, false, {}, this));

    // Each case has to set this pointer, because ReviewRow uses its value widget without a null
    // check. A new project source therefore needs a case here.
    QWidget *source = nullptr;
    switch (m_viewModel.source()) {
    case ProjectSource::stack:
        // A blank start shows the project type and otherwise the chosen stack's name; with no
        // stack chosen yet, the plain word "Stack" keeps the row filled.
        if (m_viewModel.startMode() == ProjectStartMode::blank) {
            const ProjectType type = m_viewModel.blankProjectType();
            source = iconAndText(
                QStringLiteral("doc"), type == ProjectType::staticSite ? tr("Static Site") : rawValue(type), this);
        } else if (const Stack *stack = m_viewModel.selectedStack()) {
            source = iconAndText(QStringLiteral("square.stack.3d.up"), stack->name(), this);
        } else {
            source = plain(tr("Stack"), 14, ComponentStyle::primary(), this);
        }
        break;
    case ProjectSource::clone:
        source = iconAndText(QStringLiteral("arrow.triangle.branch"),
            tr("Clone · ") + cloneHost(configuration.gitSettings.remoteUrl), this);
        break;
    case ProjectSource::copyFromServer:
        source = iconAndText(QStringLiteral("server.rack"),
            tr("Server · ") + m_viewModel.sshCopyUser() + QLatin1Char('@') + m_viewModel.sshCopyHost(), this);
        break;
    case ProjectSource::importFolder:
        source = iconAndText(QStringLiteral("folder"), tr("Import · ") + configuration.projectName, this);
        break;
    }
    add(tr("Source"), source);

    RuntimeProviderRegistry &registry = RuntimeProviderRegistry::shared();
    // An id the registry does not know gives null, and the row then shows the name of the Herd
    // provider.
    const RuntimeProvider *runtime = registry.providerWithId(m_viewModel.selectedRuntimeId());
    add(tr("Runtime"),
        plain((runtime ? runtime : &registry.herd())->displayName(), 14, ComponentStyle::primary(), this));

    auto *services = new QWidget(this);
    auto *badges = WizardStyle::row(6);
    services->setLayout(badges);
    for (const ServiceSpec &service : m_viewModel.services()) {
        if (service.isEnabled)
            badges->addWidget(
                new Badge(service.displayName(), QString(), BadgeStyle::fixed(BadgeStyle::Kind::secondary), services));
    }
    // The count has to be checked before the stretch is added, since a stretch is a layout item
    // too and would hide the empty case.
    if (badges->count() == 0)
        badges->addWidget(plain(QStringLiteral("—"), 14, ComponentStyle::secondary(), services));
    badges->addStretch(1);
    add(tr("Services"), services);
    add(tr("Branch"), plain(branch(m_viewModel), 13, ComponentStyle::primary(), this, true));

    // These two rows appear only when there is something to install, unlike Services and Branch,
    // which show a dash instead.
    if (m_viewModel.isWordPressStack()) {
        if (const QString themes = installListSummary(m_viewModel.wordpressThemesToInstall()); !themes.isEmpty())
            add(tr("Themes"), plain(themes, 14, ComponentStyle::primary(), this));
        if (const QString plugins = installListSummary(m_viewModel.wordpressPluginsToInstall()); !plugins.isEmpty())
            add(tr("Plugins"), plain(plugins, 14, ComponentStyle::primary(), this));
    }
    // The first line is the repository's path and each linked theme or plugin adds a line with its
    // place in the install, which depends on the chosen WordPress layout.
    if (m_viewModel.keepsLinkedRepo()) {
        auto *repository = new QWidget(this);
        auto *lines = WizardStyle::column(repository, 2);
        lines->addWidget(plain(
            WizardStyle::withTilde(m_viewModel.linkedRepoPath()), 13, ComponentStyle::primary(), repository, true));
        const WordPressLayout layout = m_viewModel.wordpressLayout();
        for (const WordPressLinkedFolder &folder :
            WordPressLinkedFolder::folders(parseCommaList(m_viewModel.sshCopyLinkedThemeNames()),
                parseCommaList(m_viewModel.sshCopyLinkedPluginNames())))
            lines->addWidget(
                plain(tr("Linked at ") + WordPressLinkedFolder::installRelativePath(folder.kind, folder.name, layout),
                    11, ComponentStyle::secondary(), repository));
        add(tr("Repository"), repository);
    }

    // The generated build steps, in the order they will run.
    if (!m_viewModel.steps().isEmpty()) {
        auto *steps = new QWidget(this);
        steps->setObjectName(QStringLiteral("stepList"));
        auto *lines = WizardStyle::column(steps, 4);
        int number = 1;
        for (const BuildStep &step : m_viewModel.steps()) {
            // The number is filled in before the name, so a step name that contains "%1" is shown
            // unchanged.
            QLabel *line = WizardStyle::label(
                QStringLiteral("%1. %2").arg(number++).arg(step.name), 13, ComponentStyle::primary(), true, steps);
            line->setObjectName(QStringLiteral("stepName"));
            lines->addWidget(line);
        }
        add(tr("Steps"), steps);
    }
}

// Reads the numbered lines back from the Steps row; the list is empty when the model has no steps,
// because that row is then left out.
QStringList ReviewBuildView::stepNames() const
{
    QStringList names;
    for (const QLabel *label : findChildren<QLabel *>(QStringLiteral("stepName")))
        names.append(label->text());
    return names;
}

} // namespace tessary
