#include "app/window/MainToolbar.h"

#include "app/window/ContentView.h"
#include "services/activity/ActivityService.h"
#include "ui/components/ShortcutHint.h"
#include "ui/components/ShortcutKey.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"

#include <QHBoxLayout>
#include <QMenu>

namespace tessary {

MainToolbar::MainToolbar(ContentView &content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("mainToolbar"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    connect(&ActivityService::shared(), &ActivityService::eventsChanged, this, &MainToolbar::rebuild);
    rebuild();
}

QWidget *MainToolbar::addButton(const QString &name, const QString &text, const QString &symbol, bool primary,
    bool enabled, std::function<void()> action)
{
    StyledButton *button = primary ? new StyledButton(text, PrimaryButtonStyle(true), this)
                                   : new StyledButton(text, SecondaryButtonStyle(true), this);
    button->setObjectName(name);
    if (!symbol.isEmpty())
        button->setSymbol(symbol);
    button->setEnabled(enabled);
    connect(button, &QPushButton::clicked, this, std::move(action));
    m_row->addWidget(button);
    return button;
}

void MainToolbar::rebuild()
{
    while (QLayoutItem *item = m_row->takeAt(0)) {
        // Out of sight now; deleted later, as the button being clicked may be among them.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    ContentView &content = m_content;
    const bool hasProjects = !content.projects().isEmpty();
    switch (content.destination()) {
    case WorkspaceDestination::projects:
        if (content.isShowingProjectsList()) {
            QWidget *import = addButton(QStringLiteral("importButton"), QStringLiteral("Import"),
                QStringLiteral("square.and.arrow.down"), false, true, [this] {
                    QMenu menu(this);
                    menu.setObjectName(QStringLiteral("importMenu"));
                    menu.addAction(QStringLiteral("Import Project"), this, [this] { m_content.openImportProject(); });
                    menu.addAction(
                        QStringLiteral("Import Directory"), this, [this] { m_content.openImportDirectory(); });
                    QWidget *button = findChild<QWidget *>(QStringLiteral("importButton"));
                    const QPoint below
                        = button ? button->mapToGlobal(QPoint(button->width(), button->height() + 8)) : QCursor::pos();
                    menu.exec(below - QPoint(menu.sizeHint().width(), 0));
                });
            new ShortcutHint(import, QStringLiteral("Ctrl+O"));
            QWidget *create = addButton(QStringLiteral("newProjectButton"), QStringLiteral("New project"),
                QStringLiteral("plus"), true, true, [this] { m_content.openNewProjectSheet(); });
            new ShortcutHint(create, QStringLiteral("Ctrl+N"));
        }
        break;
    case WorkspaceDestination::stacks:
        addButton(QStringLiteral("newStackButton"), QStringLiteral("New stack"), QStringLiteral("plus"), true, true,
            [this] { m_content.presentSheet(ContentView::Sheet::stackCreation); });
        break;
    case WorkspaceDestination::backups:
        addButton(QStringLiteral("scheduleButton"), QStringLiteral("Schedule"), QStringLiteral("clock"), false,
            hasProjects, [this] { m_content.presentSheet(ContentView::Sheet::workspaceBackupSchedule); });
        addButton(QStringLiteral("newBackupButton"), QStringLiteral("New backup"), QStringLiteral("plus"), true,
            hasProjects, [this] { m_content.presentSheet(ContentView::Sheet::workspaceNewBackup); });
        break;
    case WorkspaceDestination::agents:
        addButton(QStringLiteral("newTaskButton"), QStringLiteral("New task"), QStringLiteral("plus"), true,
            hasProjects, [this] { m_content.presentSheet(ContentView::Sheet::newAgentTask); });
        break;
    case WorkspaceDestination::ports:
        addButton(QStringLiteral("refreshPortsButton"), QStringLiteral("Refresh"),
            QStringLiteral("arrow.triangle.2.circlepath"), true, true, [this] { m_content.refreshPorts(); });
        break;
    case WorkspaceDestination::activity:
        if (!content.activityShowArchived())
            addButton(QStringLiteral("clearActivityButton"), QStringLiteral("Clear"), {}, false,
                !ActivityService::shared().events().isEmpty(), [] { ActivityService::shared().archiveEvents(); });
        break;
    case WorkspaceDestination::tools:
    case WorkspaceDestination::settings:
        break;
    }
    // The bell is drawn centred on this slot.
    m_bellSlot = new QWidget(this);
    m_bellSlot->setObjectName(QStringLiteral("notificationsBellSlot"));
    m_bellSlot->setFixedSize(32, 32);
    m_row->addWidget(m_bellSlot);
}

} // namespace tessary
