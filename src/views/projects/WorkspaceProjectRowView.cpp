/*
 * Builds one project's row: checkbox, icon tile, name with site link, run control and the optional
 * columns. The constructor lays everything out once from the inputs, so selection, running state
 * and columns stay fixed for the life of the row. What changes later is the run control, which
 * refreshRunControl() sets again on hover and on store changes, and the git and health data handed
 * in through the setters. Clicks leave through the callbacks in the inputs, except for the site
 * link and the run button, which the row handles itself.
 */
#include "views/projects/WorkspaceProjectRowView.h"

#include "core/FireAndForget.h"
#include "core/SharedInstance.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/ProjectRunState.h"
#include "services/herd/CertificateStatusService.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/runtime/ProjectRuntimeCoordinator.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "ui/components/AssetIcon.h"
#include "ui/components/CheckboxGlyph.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/SymbolView.h"
#include "ui/components/ThinkingSpinner.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/styles/TextLink.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"
#include "views/projects/cells/CellStyle.h"
#include "views/projects/cells/CertificateBadge.h"
#include "views/projects/cells/ChangesCell.h"
#include "views/projects/cells/HealthCell.h"
#include "views/projects/cells/StatusPill.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace tessary {

namespace {

// The checkbox: the glyph in a 22-pixel column, the whole square clickable.
class RowCheckbox : public QAbstractButton
{
public:
    RowCheckbox(bool isOn, QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(22, 22);
        m_glyph = new CheckboxGlyph(isOn, 14, this);
        // The glyph covers part of the button, so it lets mouse events through; otherwise clicks
        // on it would not reach the button.
        m_glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Centres the 14-pixel glyph in the 22-pixel square: (22 - 14) / 2 = 4.
        m_glyph->move(4, 4);
        setChecked(isOn);
    }

protected:
    // QAbstractButton leaves this pure virtual, so it has to exist; the child glyph does the
    // drawing.
    void paintEvent(QPaintEvent *) override { }

private:
    CheckboxGlyph *m_glyph = nullptr;
};

// The icon in its 30-pixel tile, with the run-state dot cut into the bottom-trailing corner.
class IconTile : public QWidget
{
public:
    IconTile(const Project &project, bool isRunning, QWidget *parent)
        : QWidget(parent)
        , m_running(isRunning)
    {
        setFixedSize(34, 34); // the tile plus the dot that overhangs it by 4
        auto *icon = AssetIcon::project(project.type(), 16, std::nullopt, this);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Centres the icon in the 30-pixel tile, not in the 34-pixel widget: (30 - 16) / 2 = 7.
        icon->setGeometry(7, 7, 16, 16);
        setAccessibleName(isRunning ? WorkspaceProjectRowView::tr("Running") : WorkspaceProjectRowView::tr("Stopped"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        // The half-pixel inset puts the 1-pixel outline on pixel centres, so it stays sharp and
        // lies fully within the 30 pixels of the tile.
        tile.addRoundedRect(QRectF(0.5, 0.5, 29, 29), 6, 6);
        painter.fillPath(tile, Theme::controlBackground());
        painter.setPen(QPen(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.08), 1));
        painter.drawPath(tile);

        // A ring of the window's background around the dot sets it off the tile.
        const QPointF centre(30, 30);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::windowBackground());
        // Has to come after the tile and before the dot, since it paints over the tile's corner.
        // Its edge would reach 36.5, past the 34-pixel widget, so the ring is cut off on the outer
        // sides and shows on the side of the tile.
        painter.drawEllipse(centre, 6.5, 6.5);
        if (m_running) {
            painter.setBrush(Theme::successColor().resolved());
            painter.drawEllipse(centre, 4, 4);
        } else {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(CellStyle::neutralColor(), 1));
            // Radius 3.5 plus half of the 1-pixel pen gives an outer radius of 4, the same size as
            // the filled dot.
            painter.drawEllipse(centre, 3.5, 3.5);
        }
    }

private:
    bool m_running;
};

QLabel *textLabel(const QString &text, qreal size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ComponentStyle::font(size, QFont::Normal));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Prefers the environment named exactly "local" and falls back to the first in the list. The
// result is null when the project has no environments, so callers must check it.
const ProjectEnvironment *localOrFirstEnvironment(const Project &project)
{
    const QList<ProjectEnvironment *> environments = project.projectEnvironments();
    for (const ProjectEnvironment *environment : environments)
        if (environment->name() == QLatin1String("local"))
            return environment;
    return environments.isEmpty() ? nullptr : environments.first();
}

// Returns what follows the host in the environment's local URL, still percent-encoded. For
// "shop.test/admin?tab=1" the scheme is added first, then the path "/admin" and the query "tab=1"
// give "/admin?tab=1". A missing or empty URL gives an empty string.
QString localUrlPathAndQuery(const Project &project)
{
    const ProjectEnvironment *environment = localOrFirstEnvironment(project);
    if (!environment || !environment->localUrl() || environment->localUrl()->isEmpty())
        return {};
    QString text = *environment->localUrl();
    // Without a scheme QUrl would take the host as part of the path, and the host would end up in
    // the result.
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text);
    QString result = url.path(QUrl::FullyEncoded);
    if (result == QLatin1String("/"))
        result.clear();
    if (url.hasQuery())
        result += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return result;
}

} // namespace

WorkspaceProjectRowView::WorkspaceProjectRowView(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    // The project must not be null. The row keeps the pointer and reads it again on clicks and
    // refreshes, so the project has to outlive the row.
    Project &project = *m_inputs.project;
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(12);

    auto *checkbox = new RowCheckbox(m_inputs.isSelected, this);
    checkbox->setAccessibleName(tr("Select %1").arg(project.name()));
    connect(checkbox, &QAbstractButton::clicked, this, [this] {
        if (m_inputs.onToggleSelection)
            m_inputs.onToggleSelection();
    });
    m_checkbox = checkbox;
    row->addWidget(checkbox, 0, Qt::AlignVCenter);

    // Name cell: tile, texts, spacer, run control.
    auto *name = new QHBoxLayout;
    name->setSpacing(8);
    m_tile = new IconTile(project, m_inputs.isRunning, this);
    name->addWidget(m_tile, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel *title = textLabel(project.name(), 13, ComponentStyle::primary(), this);
    title->setObjectName(QStringLiteral("projectName"));
    texts->addWidget(title);
    // The warning takes the place of the address line, so a row whose folder is missing offers no
    // site link.
    if (m_inputs.isFolderMissing) {
        texts->addWidget(textLabel(tr("Folder missing"), 11, Theme::dangerColor().resolved(), this));
    } else if (const auto domain = displayDomain(project)) {
        auto *address = new QHBoxLayout;
        address->setSpacing(4);
        // The badge is given a null pointer when no certificate service is installed.
        const CertificateStatusService *certificates
            = SharedInstance<CertificateStatusService>::isInstalled() ? &CertificateStatusService::shared() : nullptr;
        address->addWidget(new CertificateBadge(*domain, certificates, this));
        auto *link = new TextLink(siteLinkText(project), this);
        link->setObjectName(QStringLiteral("siteLink"));
        link->setTitleFont(ComponentStyle::monospaceFont(11, QFont::Normal));
        link->setTruncationMode(Qt::ElideRight);
        // The address is worked out at the click, not when the row is built, so it follows later
        // changes to the project's URLs.
        connect(link, &QAbstractButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl(browsableAddress(*m_inputs.project))); });
        address->addWidget(link);
        address->addStretch(1);
        texts->addLayout(address);
    }
    name->addLayout(texts, 1);
    name->addSpacing(6);

    // The button and the spinner each have their own place in the layout; refreshRunControl() sets
    // the button's symbol and decides which of the two, if either, is visible.
    m_runButton = new StyledButton(QString(), SecondaryButtonStyle(true, true, false), this);
    connect(m_runButton, &QAbstractButton::clicked, this, &WorkspaceProjectRowView::toggleRun);
    m_spinner = new ThinkingSpinner(12, 1.5, CellStyle::neutralColor(), this);
    m_spinner->setFixedSize(22, 22);
    name->addWidget(m_runButton, 0, Qt::AlignVCenter);
    name->addWidget(m_spinner, 0, Qt::AlignVCenter);
    row->addLayout(name, 1);

    // The optional columns in their fixed order, whatever order the set was built in.
    RuntimeProvider &provider = RuntimeProviderRegistry::shared().providerForProject(project);
    for (const ProjectColumn column : { ProjectColumn::runtime, ProjectColumn::health, ProjectColumn::changes,
             ProjectColumn::status, ProjectColumn::agents }) {
        if (!m_inputs.visibleColumns.contains(column))
            continue;
        QWidget *cell = nullptr;
        switch (column) {
        case ProjectColumn::runtime: {
            cell = new QWidget(this);
            auto *layout = new QHBoxLayout(cell);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(6);
            layout->addWidget(AssetIcon::runtime(provider.id(), 11, cell));
            QLabel *label = textLabel(QString(), 13, ComponentStyle::secondary(), cell);
            // The text is cut to 140 - 6 - 14 = 120 pixels, the column width less the spacing and
            // the room kept for the icon. The tooltip carries the full name.
            label->setText(label->fontMetrics().elidedText(provider.displayName(), Qt::ElideRight, 140 - 6 - 14));
            label->setToolTip(provider.displayName());
            layout->addWidget(label, 1);
            cell->setFixedWidth(140);
            break;
        }
        case ProjectColumn::health: {
            cell = new QWidget(this);
            auto *layout = new QHBoxLayout(cell);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(6);
            // Set just when this column is visible, which is why setHealthSamples() tests the
            // pointer; m_changes works the same way.
            m_health = new HealthCell(cell);
            layout->addWidget(m_health);
            auto *chevron = new SymbolView(QStringLiteral("chevron.down"), 10, ComponentStyle::tertiary(), cell);
            chevron->setVisible(m_inputs.isHealthExpanded);
            layout->addWidget(chevron);
            layout->addStretch(1);
            cell->setFixedWidth(150);
            cell->setAccessibleName(tr("Health"));
            // Lets eventFilter() take clicks on this cell before they can open the project.
            cell->installEventFilter(this);
            m_healthHolder = cell;
            break;
        }
        case ProjectColumn::changes:
            m_changes = new ChangesCell(std::nullopt, this);
            cell = m_changes;
            cell->setFixedWidth(136);
            break;
        case ProjectColumn::status:
            cell = new QWidget(this);
            new StatusPill(m_inputs.isRunning, cell);
            // The pill is a plain child with no layout around it, so the cell would have no size
            // of its own without this.
            cell->setFixedSize(104, 20);
            break;
        case ProjectColumn::agents:
            // The newest agent run of the project; none recorded yet shows the column's dash.
            cell = textLabel(QStringLiteral("—"), 13, ComponentStyle::tertiary(), this);
            cell->setFixedWidth(60);
            break;
        }
        m_columns.append(cell);
        row->addWidget(cell, 0, Qt::AlignVCenter);
    }

    setAccessibleName(project.name());
    setAccessibleDescription(m_inputs.isRunning ? tr("Running") : tr("Stopped"));
    if (SharedInstance<ProjectRunStateStore>::isInstalled())
        connect(&ProjectRunStateStore::shared(), &ProjectRunStateStore::statesChanged, this,
            &WorkspaceProjectRowView::refreshRunControl);
    // Comes last because it uses the button and the spinner made above; it gives them their first
    // symbol and visibility.
    refreshRunControl();
}

std::optional<QString> WorkspaceProjectRowView::displayDomain(const Project &project)
{
    QString text;
    if (project.herdUrl() && !project.herdUrl()->isEmpty()) {
        text = *project.herdUrl();
    } else {
        const ProjectEnvironment *environment = localOrFirstEnvironment(project);
        if (!environment || !environment->localUrl() || environment->localUrl()->isEmpty())
            return std::nullopt;
        text = *environment->localUrl();
    }
    text.remove(QStringLiteral("https://"));
    text.remove(QStringLiteral("http://"));
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString WorkspaceProjectRowView::siteLinkText(const Project &project)
{
    const auto domain = displayDomain(project);
    if (!domain)
        return {};
    if (project.herdUrl() && !project.herdUrl()->isEmpty())
        return *domain + localUrlPathAndQuery(project);
    return *domain;
}

QString WorkspaceProjectRowView::browsableAddress(const Project &project)
{
    QString address = project.herdUrl() && !project.herdUrl()->isEmpty() ? *project.herdUrl() : QString();
    if (address.isEmpty())
        if (const ProjectEnvironment *environment = localOrFirstEnvironment(project))
            address = environment->localUrl().value_or(QString());
    address = address.trimmed();
    if (address.isEmpty())
        return {};
    if (!address.startsWith(QLatin1String("http://")) && !address.startsWith(QLatin1String("https://")))
        address.prepend(QStringLiteral("http://"));
    return address;
}

bool WorkspaceProjectRowView::showsRunControl() const
{
    return RuntimeProviderRegistry::shared().providerForProject(*m_inputs.project).managesLifecycle();
}

// Stops or starts by the running state the row was built with, not by the store's current state. A
// coroutine copies its parameters into its own frame, whereas captures would stay in the lambda
// object, which is gone once this statement ends.
void WorkspaceProjectRowView::toggleRun()
{
    Project *project = m_inputs.project;
    if (!showsRunControl())
        return;
    // Parameters, not captures: the task outlives this call and maybe the row.
    fireAndForget([](Project *target, bool stop) -> QCoro::Task<void> {
        if (stop)
            co_await ProjectRuntimeCoordinator::stop(*target);
        else
            co_await ProjectRuntimeCoordinator::start(*target);
    }(project, m_inputs.isRunning));
}

// Combines three facts: whether the runtime can be controlled at all, whether the pointer is over
// the row, and whether the store reports a change in progress. Off hover both controls are hidden;
// on hover a project in transition shows the spinner and others show the button. The symbol and
// tooltip follow the inputs, the transition follows the store.
void WorkspaceProjectRowView::refreshRunControl()
{
    const bool shows = showsRunControl();
    ProjectRunState state = ProjectRunState::stopped;
    // Without a store, or without an entry for this project, the state counts as stopped.
    if (SharedInstance<ProjectRunStateStore>::isInstalled())
        state = ProjectRunStateStore::shared().states().value(m_inputs.project->id(), ProjectRunState::stopped);
    const bool transitioning = isTransitioning(state);
    m_runButton->setSymbol(m_inputs.isRunning ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"), 11);
    m_runButton->setToolTip(m_inputs.isRunning ? tr("Stop") : tr("Start"));
    m_runButton->setAccessibleName(m_inputs.isRunning ? tr("Stop") : tr("Start"));
    // The control keeps its place while hidden, so nothing moves when the pointer enters the row.
    const bool visible = shows && m_hovering;
    for (QWidget *control : { static_cast<QWidget *>(m_runButton), static_cast<QWidget *>(m_spinner) }) {
        QSizePolicy policy = control->sizePolicy();
        // Space is kept just for projects whose runtime can be controlled; for the others the
        // hidden controls take no room and the texts can use it.
        policy.setRetainSizeWhenHidden(shows);
        control->setSizePolicy(policy);
    }
    m_runButton->setVisible(visible && !transitioning);
    m_runButton->setEnabled(visible && !transitioning);
    m_spinner->setVisible(visible && transitioning);
}

// Does nothing when the changes column is not shown, so callers need not know which columns the
// row has.
void WorkspaceProjectRowView::setGitInfo(const std::optional<GitInfo> &info)
{
    if (m_changes)
        m_changes->setInfo(info);
}

void WorkspaceProjectRowView::setHealthSamples(const QList<HealthSample> &samples)
{
    if (m_health)
        m_health->setSamples(samples);
}

// Selection wins over hover. When neither holds, fill is still a default QColor, which is invalid,
// and nothing is painted.
void WorkspaceProjectRowView::paintEvent(QPaintEvent *)
{
    const ColorScheme scheme = Theme::effectiveColorScheme();
    QColor fill;
    if (m_inputs.isSelected)
        fill = Theme::pressedFill(scheme);
    else if (m_hovering)
        fill = Theme::hoverFill(scheme);
    if (!fill.isValid() || fill.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, fill);
}

void WorkspaceProjectRowView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // The flag must be set before refreshRunControl(), which reads it; update() then repaints the
    // hover fill.
    m_hovering = true;
    refreshRunControl();
    update();
}

void WorkspaceProjectRowView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    refreshRunControl();
    update();
}

void WorkspaceProjectRowView::mouseReleaseEvent(QMouseEvent *event)
{
    // A single click anywhere outside the controls opens the project.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_inputs.onOpen)
        m_inputs.onOpen();
    QWidget::mouseReleaseEvent(event);
}

// Consumes presses and releases of any mouse button on the health cell, but just a left release
// toggles the detail. Other events, such as hover and paint, pass through to the base class.
bool WorkspaceProjectRowView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_healthHolder && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_inputs.onToggleHealthDetail)
            m_inputs.onToggleHealthDetail();
        return true; // the health cell's click does not open the project
    }
    // An unhandled press would travel on to the parent row, so it is stopped here along with the
    // release.
    if (watched == m_healthHolder && event->type() == QEvent::MouseButtonPress)
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace tessary
