/*
 * Builds the project configuration form and keeps it in step with the view model. Input is written
 * to the view model, whose changed signal drives the matching refresh: the configuration renews
 * name, location and address, a new runtime id starts a lookup of PHP versions followed by a
 * services reset, and new services or PHP versions rebuild the service rows. The constructor
 * creates the widgets before it connects that signal, because the refresh methods use them without
 * null checks.
 */
#include "views/wizard/ConfigureStepView.h"

#include "core/FireAndForget.h"
#include "core/RawValue.h"
#include "services/build/BuildConfigurationChecks.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "services/runtime/RuntimeProvider.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "ui/components/BrowseInput.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/RowHover.h"
#include "ui/components/SegmentedPills.h"
#include "ui/components/SymbolView.h"
#include "ui/pickers/FloatingMenuPicker.h"
#include "ui/pickers/FloatingMenuPickerContent.h"
#include "views/wizard/WizardFilePanels.h"
#include "views/wizard/WizardStepHeading.h"
#include "views/wizard/WizardStyle.h"
#include "views/wizard/WordPressSiteFields.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tessary {

namespace {

// Counts runtime changes on the view model itself, so only the newest change's reset lands even when
// the step is rebuilt in between.
constexpr const char *runtimeGenerationProperty = "wizardRuntimeChangeGeneration";

// PHP and Node belong to the site and get a version picker. Every other kind, including one added
// later, counts as shared.
bool isShared(ServiceSpec::Kind kind)
{
    return kind != ServiceSpec::Kind::php && kind != ServiceSpec::Kind::node;
}

// The switch has no default, so a compiler can warn when a new kind is not handled. Mailpit breaks
// out of it and takes the envelope below.
QString symbolOf(ServiceSpec::Kind kind)
{
    using K = ServiceSpec::Kind;
    switch (kind) {
    case K::php:
        return QStringLiteral("server.rack");
    case K::node:
        return QStringLiteral("shippingbox");
    case K::mysql:
    case K::mariadb:
        return QStringLiteral("cylinder");
    case K::postgres:
        return QStringLiteral("cylinder.split.1x2");
    case K::redis:
        return QStringLiteral("bolt.horizontal");
    case K::mailpit:
        break;
    }
    return QStringLiteral("envelope");
}

// The container runtime is recognised by address, not by id, so the caller must pass the
// registry's own object. A free function has no tr() of its own, so these texts are translated in
// the QObject context.
QString unavailableMessage(const RuntimeProvider &provider)
{
    if (&provider == &RuntimeProviderRegistry::shared().container())
        return QObject::tr("%1 needs the podman command — not detected on this computer.").arg(provider.displayName());
    return QObject::tr("%1 isn't installed on this computer.").arg(provider.displayName());
}

// An id that matches neither the container nor ferncastle() gets the server rack, so new runtimes
// need no entry here.
QString pillSymbol(const QString &id)
{
    RuntimeProviderRegistry &registry = RuntimeProviderRegistry::shared();
    if (id == registry.container().id())
        return QStringLiteral("shippingbox");
    if (id == registry.ferncastle().id())
        return QStringLiteral("steeringwheel");
    return QStringLiteral("server.rack");
}

// One service: its symbol and name, and a version picker for PHP and Node or the shared version.
QWidget *serviceRow(
    const ServiceSpec &service, const QStringList &versions, std::function<void(QString)> onVersion, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("serviceRow"));
    row->setProperty("serviceKind", rawValue(service.kind));
    auto *layout = WizardStyle::row(12);
    layout->setContentsMargins(0, 8, 0, 8);
    row->setLayout(layout);
    // Decides the form of the row: a shared kind gets muted colours and a fixed text, and leaves
    // `versions` and `onVersion` unused.
    const bool shared = isShared(service.kind);
    auto *symbol = new SymbolView(
        symbolOf(service.kind), 14, shared ? QColor::fromHsvF(0.611f, 0.03f, 0.72f) : WizardStyle::accent(), row);
    symbol->setFixedWidth(22);
    layout->addWidget(symbol);
    const QString name = ServiceSpec::label(service.kind);
    layout->addWidget(
        WizardStyle::label(name, 13, shared ? ComponentStyle::secondary() : ComponentStyle::primary(), false, row));
    layout->addStretch(1);
    if (shared) {
        // Reads "8 · Shared" for version 8, and just "Shared" when no version is set.
        const QString text = service.version.isEmpty()
            ? QObject::tr("Shared")
            : service.version + QStringLiteral(" · ") + QObject::tr("Shared");
        QLabel *version = WizardStyle::label(text, 11, ComponentStyle::tertiary(), false, row);
        version->setObjectName(QStringLiteral("sharedVersion"));
        layout->addWidget(version);
    } else {
        QList<PickerOption> options;
        for (const QString &version : versions)
            options.append(
                PickerOption { version, name + QLatin1Char(' ') + version, std::nullopt, std::nullopt, {}, {} });
        // A stored version missing from the choices is put first, so the picker can still show it:
        // choices 22, 20, 18 and a stored 16 give 16, 22, 20, 18.
        if (!service.version.isEmpty() && !versions.contains(service.version))
            options.prepend(PickerOption {
                service.version, name + QLatin1Char(' ') + service.version, std::nullopt, std::nullopt, {}, {} });
        auto *picker = new FloatingMenuPicker(QString(), std::nullopt, options, service.version, 12, row);
        picker->setObjectName(QStringLiteral("versionPicker"));
        QObject::connect(
            picker, &FloatingMenuPicker::selectionChanged, row, [onVersion](const QString &id) { onVersion(id); });
        layout->addWidget(picker);
    }
    new RowHover(row, 8, 8, true);
    return row;
}

// Refers only to the view model, never to the step, so it can finish after the step is gone. Both
// parameters are taken by value and live in the coroutine frame; a reference could dangle once the
// caller has returned.
QCoro::Task<void> resetServicesAfterLookup(QPointer<ProjectCreationViewModel> target, int generation)
{
    if (!target)
        co_return;
    co_await target->refreshAvailablePHPVersions();
    // Both checks are needed after the wait: the view model may have been destroyed, or a later
    // runtime change may have raised the number. After two quick changes numbered 1 and 2, the
    // first lookup finds 2 and stops, and only the second resets the services.
    if (!target || target->property(runtimeGenerationProperty).toInt() != generation)
        co_return;
    target->refreshServices();
}

} // namespace

ConfigureStepView::ConfigureStepView(ProjectCreationViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setAccessibleName(tr("Configure project"));
    auto *layout = WizardStyle::column(this, 16);
    layout->addWidget(new WizardStepHeading(
        tr("Configure"), tr("Name the project, pick a runtime, and choose what gets wired in."), this));

    // Read once: whether the name is locked and the location hidden stays fixed for the life of
    // this step.
    const bool importing = m_viewModel.source() == ProjectSource::importFolder;
    auto *nameSection = WizardStyle::column(8);
    nameSection->addWidget(WizardStyle::sectionLabel(tr("Project name"), this));
    m_name = WizardStyle::textField(QStringLiteral("storefront"), this);
    m_name->setObjectName(QStringLiteral("projectName"));
    m_name->setText(m_viewModel.configuration().projectName);
    m_name->setEnabled(!importing);
    if (importing) {
        auto *dim = new QGraphicsOpacityEffect(m_name);
        dim->setOpacity(0.7);
        m_name->setGraphicsEffect(dim);
    }
    nameSection->addWidget(m_name);
    // Starts empty; refreshNameAndLocation() fills or clears it, so messages come and go without
    // rebuilding the section.
    m_nameMessageBox = WizardStyle::column(0);
    nameSection->addLayout(m_nameMessageBox);

    // A widget of its own, so that heading, field and warning hide together, and locationMessage()
    // can limit its search to it.
    m_locationSection = new QWidget(this);
    auto *location = WizardStyle::column(m_locationSection, 6);
    location->addWidget(WizardStyle::sectionLabel(tr("Location"), m_locationSection));
    // The panel opens on the next turn of the event loop, after the click has been handled. With
    // `this` as context, the call is dropped if the step is destroyed first.
    m_location = new BrowseInput(
        QString(), tr("Choose where to create the project"), QStringLiteral("folder"),
        [this] { QTimer::singleShot(0, this, [this] { chooseLocation(); }); }, m_locationSection);
    // Its button keeps its full height when the column around it is short of room.
    m_location->setMinimumHeight(m_location->minimumSizeHint().height());
    location->addWidget(m_location);
    m_locationMessageBox = WizardStyle::column(0);
    location->addLayout(m_locationMessageBox);
    m_locationSection->setVisible(!importing);
    nameSection->addWidget(m_locationSection);

    auto *address = WizardStyle::row(6);
    address->addWidget(new SymbolView(QStringLiteral("globe"), 11, ComponentStyle::secondary(), this));
    address->addWidget(WizardStyle::label(tr("Served at"), 11, ComponentStyle::secondary(), false, this));
    m_servedAt = WizardStyle::monoLabel(QString(), 12, WizardStyle::accent(), this);
    m_servedAt->setObjectName(QStringLiteral("servedAt"));
    address->addWidget(m_servedAt);
    address->addStretch(1);
    nameSection->addLayout(address);
    layout->addLayout(nameSection);

    auto *runtime = WizardStyle::column(8);
    runtime->addWidget(WizardStyle::sectionLabel(tr("Runtime"), this));
    // Must run before the pills are built, so that they start on the corrected id. The changed
    // signal is not connected yet, so this correction does not make this step start a services
    // reset.
    ensureAvailableSelection(m_viewModel);
    QList<SegmentedPills::Option> pills;
    for (const RuntimeProvider *provider : RuntimeProviderRegistry::shared().providers())
        pills.append({ provider->id(), provider->displayName(), pillSymbol(provider->id()), provider->isAvailable() });
    m_runtime = new SegmentedPills(pills, m_viewModel.selectedRuntimeId(), SegmentedPills::Style::regular, this);
    m_runtime->setMaximumWidth(480);
    // Only the view model is written here; runtimeChanged() does the rest when the change is
    // reported back.
    connect(m_runtime, &SegmentedPills::selectionWritten, this,
        [this](const QString &id) { m_viewModel.setSelectedRuntimeId(id); });
    runtime->addWidget(m_runtime, 0, Qt::AlignLeft);
    // Availability is read during construction only, for the pills and for this note; neither
    // follows a runtime that is installed while the step is open.
    const std::optional<QString> note = unavailableNote();
    m_runtimeNote = WizardStyle::helpLine(note.value_or(QString()), 11, this);
    m_runtimeNote->setObjectName(QStringLiteral("runtimeNote"));
    m_runtimeNote->setMaximumWidth(480);
    m_runtimeNote->setVisible(note.has_value());
    runtime->addWidget(m_runtimeNote);
    layout->addLayout(runtime);

    auto *services = WizardStyle::column(8);
    services->addWidget(WizardStyle::sectionLabel(tr("Services"), this));
    m_services = new QWidget(this);
    m_servicesLayout = WizardStyle::column(m_services, 0);
    services->addWidget(m_services);
    layout->addLayout(services);

    // Decided once; for other stacks m_wordPress stays null, and so does the result of
    // wordPressFields().
    if (m_viewModel.isWordPressStack()) {
        m_wordPress = new WordPressSiteFields(m_viewModel, this);
        layout->addWidget(m_wordPress);
    }

    // textEdited ignores setText(), so the text that refreshNameAndLocation() writes into the
    // field does not come back here as an edit.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        BuildConfiguration configuration = m_viewModel.configuration();
        configuration.projectName = text;
        m_viewModel.setConfiguration(configuration);
    });
    connect(&m_viewModel, &ProjectCreationViewModel::changed, this, [this](ProjectCreationViewModel::Field field) {
        using F = ProjectCreationViewModel::Field;
        // PHP versions rebuild the rows too, because versionOptions() derives the PHP choices from
        // them. Fields not named here leave the step as it is.
        if (field == F::configuration)
            refreshNameAndLocation();
        else if (field == F::selectedRuntimeId)
            runtimeChanged();
        else if (field == F::services || field == F::availablePHPVersions)
            rebuildServices();
    });
    // The connection reports later changes only, so the first contents need an explicit pass.
    refreshNameAndLocation();
    rebuildServices();
}

QString ConfigureStepView::servedAtDomain(const ProjectCreationViewModel &viewModel)
{
    const BuildConfiguration &configuration = viewModel.configuration();
    // trimmed() serves only the test for emptiness: a custom domain made of blanks counts as not
    // set, and the address then comes from the project name.
    if (configuration.herdSettings && configuration.herdSettings->linkToHerd && configuration.herdSettings->customDomain
        && !configuration.herdSettings->customDomain->trimmed().isEmpty())
        return *configuration.herdSettings->customDomain;
    const QString name = configuration.projectName.isEmpty() ? QStringLiteral("your-name") : configuration.projectName;
    return slugify(name) + QStringLiteral(".test");
}

QStringList ConfigureStepView::versionOptions(ServiceSpec::Kind kind, const ProjectCreationViewModel &viewModel)
{
    using K = ServiceSpec::Kind;
    switch (kind) {
    case K::php: {
        QStringList result;
        for (const PHPVersion &version : viewModel.availablePHPVersions()) {
            const QStringList parts = version.version.split(QLatin1Char('.'));
            // Patch levels are cut off and repeats dropped, in the order first seen: 8.3.12, 8.3.4
            // and 8.2.1 give 8.3 and 8.2. A version without a dot is kept whole.
            const QString reduced = parts.size() < 2 ? version.version : parts[0] + QLatin1Char('.') + parts[1];
            if (!result.contains(reduced))
                result.append(reduced);
        }
        // Keeps the picker usable while no PHP version is known, for instance before a lookup has
        // delivered any.
        if (result.isEmpty())
            result = { QStringLiteral("8.4"), QStringLiteral("8.3"), QStringLiteral("8.2"), QStringLiteral("8.1") };
        return result;
    }
    case K::node:
        return { QStringLiteral("22"), QStringLiteral("20"), QStringLiteral("18") };
    case K::mysql:
        return { QStringLiteral("8"), QStringLiteral("5.7") };
    case K::mariadb:
        return { QStringLiteral("11"), QStringLiteral("10.11") };
    case K::postgres:
        return { QStringLiteral("16"), QStringLiteral("15"), QStringLiteral("14") };
    case K::redis:
        return { QStringLiteral("7"), QStringLiteral("6") };
    case K::mailpit:
        break;
    }
    return {};
}

bool ConfigureStepView::breaksNameRule(const QString &name)
{
    // Goes by whole code points, so a letter stored as two UTF-16 units is judged as one. Marks
    // are allowed because an accent may be a separate code point after its letter. "my-shop_2"
    // passes, while "my shop" fails at the space.
    for (const char32_t scalar : name.toUcs4()) {
        if (scalar == U'-' || scalar == U'_')
            continue;
        if (!QChar::isLetterOrNumber(scalar) && !QChar::isMark(scalar))
            return true;
    }
    return false;
}

std::optional<QString> ConfigureStepView::unavailableNote()
{
    QStringList messages;
    for (const RuntimeProvider *provider : RuntimeProviderRegistry::shared().providers()) {
        if (!provider->isAvailable())
            messages.append(unavailableMessage(*provider));
    }
    // No value, rather than an empty text, tells the constructor to hide the line.
    if (messages.isEmpty())
        return std::nullopt;
    return messages.join(QLatin1Char(' '));
}

void ConfigureStepView::ensureAvailableSelection(ProjectCreationViewModel &viewModel)
{
    RuntimeProviderRegistry &registry = RuntimeProviderRegistry::shared();
    const RuntimeProvider *current = registry.providerWithId(viewModel.selectedRuntimeId());
    // An id the registry does not know is left alone; only a known but unavailable runtime is
    // replaced.
    if (!current || current->isAvailable())
        return;
    // The registry's order decides which available runtime is taken.
    for (const RuntimeProvider *provider : registry.providers()) {
        if (provider->isAvailable()) {
            viewModel.setSelectedRuntimeId(provider->id());
            return;
        }
    }
    // Reached when no runtime is available: the selection then goes to herd(), whichever one it
    // named before.
    viewModel.setSelectedRuntimeId(registry.herd().id());
}

// Looks the label up by object name, because each refresh creates it anew and no pointer to it is
// kept.
QLabel *ConfigureStepView::nameMessage() const
{
    const auto labels = m_name->parentWidget()->findChildren<QLabel *>(QStringLiteral("nameMessage"));
    return labels.isEmpty() ? nullptr : labels.first();
}

// Finds the text inside the warning row that refreshNameAndLocation() puts under the location;
// null while the directory has no problem to report.
QLabel *ConfigureStepView::locationMessage() const
{
    const auto labels = m_locationSection->findChildren<QLabel *>(QStringLiteral("warningText"));
    return labels.isEmpty() ? nullptr : labels.first();
}

void ConfigureStepView::chooseLocation()
{
    WizardFilePanels::Request request;
    request.chooseFolders = true;
    request.startFolder = m_viewModel.configuration().targetDirectory.toLocalFile();
    const QStringList chosen = WizardFilePanels::choose(request);
    // An empty result means nothing was chosen, and the stored directory stays.
    if (chosen.isEmpty())
        return;
    // Copied only after the panel has closed, so that changes made while it was open are not
    // overwritten by an older copy.
    BuildConfiguration configuration = m_viewModel.configuration();
    configuration.targetDirectory = QUrl::fromLocalFile(chosen.first());
    m_viewModel.setConfiguration(configuration);
}

void ConfigureStepView::refreshNameAndLocation()
{
    const BuildConfiguration &configuration = m_viewModel.configuration();
    // Typing also leads back here through the view model. setText() moves the cursor to the end,
    // so calling it with an equal text would disturb an edit in the middle of the name.
    if (m_name->text() != configuration.projectName)
        m_name->setText(configuration.projectName);
    WizardStyle::clear(m_nameMessageBox);
    if (m_viewModel.source() == ProjectSource::importFolder) {
        QLabel *help
            = WizardStyle::helpLine(tr("Matches the imported folder. Rename it later in project settings."), 10, this);
        help->setObjectName(QStringLiteral("nameMessage"));
        m_nameMessageBox->addWidget(help);
    } else if (!configuration.projectName.isEmpty() && breaksNameRule(configuration.projectName)) {
        QWidget *warning = WizardStyle::warningRow(tr("Use only letters, numbers, dashes, and underscores"), this);
        // Renamed so that nameMessage() finds the warning and the import help line under the same
        // name.
        warning->findChild<QLabel *>(QStringLiteral("warningText"))->setObjectName(QStringLiteral("nameMessage"));
        m_nameMessageBox->addWidget(warning);
    }
    m_location->setPath(configuration.targetDirectory.toLocalFile());
    WizardStyle::clear(m_locationMessageBox);
    if (const std::optional<QString> problem = targetDirectoryError(configuration, true))
        m_locationMessageBox->addWidget(WizardStyle::warningRow(*problem, m_locationSection));
    m_servedAt->setText(servedAtDomain(m_viewModel));
}

// Brings the pills in line when the runtime was changed by something other than a click on them.
void ConfigureStepView::refreshRuntime()
{
    m_runtime->setSelection(m_viewModel.selectedRuntimeId());
}

// Discards all rows and builds them again from the view model, so no row has to be updated in
// place. An empty list shows a help line instead and ends early.
void ConfigureStepView::rebuildServices()
{
    WizardStyle::clear(m_servicesLayout);
    const QList<ServiceSpec> &services = m_viewModel.services();
    if (services.isEmpty()) {
        m_servicesLayout->addWidget(WizardStyle::helpLine(tr("No services for this project type."), 11, m_services));
        return;
    }
    bool anyShared = false;
    for (const ServiceSpec &service : services) {
        anyShared = anyShared || isShared(service.kind);
        // Copied for the callback, which runs long after the loop, when the reference `service`
        // may no longer be valid.
        const ServiceSpec::Kind kind = service.kind;
        m_servicesLayout->addWidget(serviceRow(
            service, versionOptions(kind, m_viewModel),
            [this, kind](const QString &version) {
                // Starts from the current list, not the one the row was built from, so other
                // services keep versions chosen since. Entries are matched by kind, so all entries
                // of one kind get the same version.
                QList<ServiceSpec> updated = m_viewModel.services();
                for (ServiceSpec &entry : updated) {
                    if (entry.kind == kind)
                        entry.version = version;
                }
                m_viewModel.setServices(updated);
                // Called after the list is stored, so the view model already holds the new
                // version.
                m_viewModel.syncPHPVersion();
            },
            m_services));
    }
    // Left out when only PHP and Node are listed, as there is then nothing shared to explain.
    if (anyShared) {
        QLabel *note = WizardStyle::helpLine(tr("PHP and Node are set for this site. Databases, Redis and Mailpit are "
                                                "shared services Herd runs for every site."),
            11, m_services);
        note->setObjectName(QStringLiteral("sharedNote"));
        m_servicesLayout->addSpacing(8);
        m_servicesLayout->addWidget(note);
    }
}

void ConfigureStepView::runtimeChanged()
{
    refreshRuntime();
    // A later change supersedes this one: only the newest change, once its PHP versions are read,
    // resets the services.
    const int generation = m_viewModel.property(runtimeGenerationProperty).toInt() + 1;
    m_viewModel.setProperty(runtimeGenerationProperty, generation);
    fireAndForget(resetServicesAfterLookup(QPointer<ProjectCreationViewModel>(&m_viewModel), generation));
}

} // namespace tessary
