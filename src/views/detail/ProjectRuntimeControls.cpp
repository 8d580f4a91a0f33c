/*
 * Draws a project's runtime state as a column of text rows and keeps a plain copy of their wording
 * in m_lines. A run state change or a new status message calls refresh(), which throws the old
 * rows away and builds the column again from the workspace, so no row is updated in place. Data
 * that can be absent, such as the health checks, the message store or the host port, is tested
 * first, and its row is left out or a fallback is used.
 */
#include "views/detail/ProjectRuntimeControls.h"

#include "core/SharedInstance.h"
#include "models/Project.h"
#include "services/ProjectWorkspace.h"
#include "services/health/HealthCheckService.h"
#include "services/health/ProjectHealthCoordinator.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/runtime/ProjectRuntimeCoordinator.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "ui/components/ComponentStyle.h"
#include "ui/styles/TextLink.h"
#include "ui/tokens/StatusTones.h"
#include "views/detail/HealthStatusStyle.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace tessary {

namespace {

QLabel *text(const QString &value, qreal size, const QColor &color, bool mono, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    // Status messages and health details pass through here too. By default QLabel guesses the
    // format and would render text that looks like HTML as rich text, so plain text is forced.
    label->setTextFormat(Qt::PlainText);
    label->setFont(
        mono ? ComponentStyle::monospaceFont(size, QFont::Normal) : ComponentStyle::font(size, QFont::Normal));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

class Dot : public QWidget
{
public:
    Dot(const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(7, 7);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

} // namespace

ProjectRuntimeControls::ProjectRuntimeControls(
    ProjectWorkspace &workspace, const HealthCheckService *health, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_health(health)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(text(tr("Runtime"), 11, ComponentStyle::tertiary(), false, this));
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    column->addLayout(m_rows);
    connect(
        &m_workspace.runtime(), &ProjectRuntimeCoordinator::runStateChanged, this, &ProjectRuntimeControls::refresh);
    // The store is optional, so it is checked before shared() is used; without it the panel still
    // follows the run state.
    if (SharedInstance<ProjectRunStateStore>::isInstalled())
        connect(&ProjectRunStateStore::shared(), &ProjectRunStateStore::statusMessagesChanged, this,
            &ProjectRuntimeControls::refresh);
    refresh();
}

void ProjectRuntimeControls::refresh()
{
    // takeAt() hands over the item but not its widget, so both are disposed of here. A row is
    // either a single widget or a layout of widgets one level deep; rows nested deeper would leave
    // widgets behind. The widgets are children of this panel and live on until deleteLater() takes
    // effect, so they are hidden at once to keep them from showing over the new rows.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QLayout *row = item->layout())
            while (QLayoutItem *child = row->takeAt(0)) {
                if (child->widget()) {
                    child->widget()->hide();
                    child->widget()->deleteLater();
                }
                delete child;
            }
        if (item->widget()) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    // Cleared before the project check, so without a project both the drawn rows and lines() end
    // up empty.
    m_lines.clear();
    Project *project = m_workspace.project();
    if (!project)
        return;
    const ProjectRunState state = m_workspace.runtime().runState();
    // Without the health checks the dot follows the run state, so a stopped container never shows
    // the healthy colour.
    const ProjectHealth health = m_health   ? m_health->evaluate(*project)
        : state == ProjectRunState::running ? ProjectHealth {}
                                            : ProjectHealth { ProjectHealthStatus::stopped, std::nullopt };

    // Adds one label and value pair. The fixed label width of 110 makes the values of all such
    // rows start at the same x, and the stretch at the end keeps them to the left.
    const auto labelled = [this](const QString &label, QWidget *value) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        QLabel *name = text(label, 11, ComponentStyle::tertiary(), false, this);
        name->setFixedWidth(110);
        row->addWidget(name);
        row->addWidget(value);
        row->addStretch(1);
        m_rows->addLayout(row);
    };

    auto *status = new QWidget(this);
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(6);
    statusRow->addWidget(new Dot(HealthStatusStyle::color(health.status), status));
    statusRow->addWidget(text(title(state), 11, ComponentStyle::secondary(), false, status));
    labelled(tr("Status"), status);
    m_lines.append(QStringLiteral("Status: ") + title(state));

    if (SharedInstance<ProjectRunStateStore>::isInstalled()) {
        // A project with no entry yields an empty string from value(), which the next check treats
        // as no message.
        const QString message = ProjectRunStateStore::shared().statusMessages().value(project->id());
        if (!message.isEmpty()) {
            m_rows->addWidget(text(message, 11,
                state == ProjectRunState::failed ? Theme::dangerColor().resolved() : ComponentStyle::secondary(), false,
                this));
            m_lines.append(message);
        }
    }
    // All three conditions are needed: a stopped or failed project shows no health detail, and the
    // optional is tested before it is dereferenced.
    if (state == ProjectRunState::running && health.status == ProjectHealthStatus::needsAttention && health.detail) {
        m_rows->addWidget(text(*health.detail, 11, Theme::warningColor().resolved(), false, this));
        m_lines.append(*health.detail);
    }
    if (const auto url = RuntimeProviderRegistry::shared().providerForProject(*project).localUrl(*project)) {
        const QString address = url->toString();
        auto *link = new TextLink(address, this);
        link->setTitleFont(ComponentStyle::monospaceFont(12, QFont::Normal));
        link->setTruncationMode(Qt::ElideRight);
        // The address is captured by value because the click comes long after this call has
        // returned.
        connect(link, &QAbstractButton::clicked, this, [address] { QDesktopServices::openUrl(QUrl(address)); });
        labelled(tr("URL"), link);
        m_lines.append(QStringLiteral("URL: ") + address);
    }
    const QString containerPort = QString::number(project->containerPort());
    labelled(tr("Container Port"), text(containerPort, 12, ComponentStyle::secondary(), true, this));
    m_lines.append(QStringLiteral("Container Port: ") + containerPort);
    // Without a host port the row is left out, while the container port above is shown for any
    // project.
    if (const auto hostPort = project->hostPort()) {
        labelled(tr("Host Port"), text(QString::number(*hostPort), 12, ComponentStyle::secondary(), true, this));
        m_lines.append(QStringLiteral("Host Port: ") + QString::number(*hostPort));
    }
}

} // namespace tessary
