/*
 * Draws the tabs of TerminalSessionStore as a row of chips over a stack of pages. User actions go
 * to the store, whose signals lead back to rebuild, which makes the chips anew and matches the
 * pages to the tabs. Pages are kept between rebuilds and are first made when their tab is active
 * in a visible panel. The store is held by reference and must outlive the panel.
 */
#include "app/terminal/TerminalPanel.h"

#include "app/terminal/TerminalEmulatorView.h"
#include "app/terminal/TerminalSessionStore.h"
#include "app/terminal/TerminalTabChip.h"
#include "models/Project.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/Divider.h"
#include "ui/components/ShortcutHint.h"
#include "ui/components/ShortcutKey.h"
#include "ui/styles/GhostButtonStyle.h"
#include "ui/styles/InlineIconButton.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/Theme.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tessary {

namespace {

// The bar laid over the bottom of a tab whose shell has ended.
QWidget *exitedBar(TerminalPanel *panel, TerminalSessionStore &store, const QUuid &id, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("exitedBar"));
    // A plain child widget paints no background of its own, so without this the terminal's text
    // would show through the bar.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, TerminalEmulatorView::terminalBackground());
    bar->setPalette(palette);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Divider(bar));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    auto *text = new QLabel(TerminalPanel::tr("Process exited"), bar);
    text->setFont(ComponentStyle::font(12, QFont::Normal));
    QPalette textPalette = text->palette();
    textPalette.setColor(QPalette::WindowText, ComponentStyle::secondary());
    text->setPalette(textPalette);
    row->addWidget(text);
    row->addStretch(1);
    auto *restart = new StyledButton(TerminalPanel::tr("Restart"), GhostButtonStyle(true, false), bar);
    auto *close = new StyledButton(TerminalPanel::tr("Close Tab"), GhostButtonStyle(true, false), bar);
    // Both buttons act on the store directly, without requestClose's question, as the bar is shown
    // only while the shell is gone. The id is captured by value because the tab it came from may
    // be replaced in the meantime.
    QObject::connect(restart, &QAbstractButton::clicked, panel, [&store, id] { store.restartTab(id); });
    QObject::connect(close, &QAbstractButton::clicked, panel, [&store, id] { store.closeTab(id); });
    row->addWidget(restart);
    row->addWidget(close);
    column->addLayout(row);
    return bar;
}

// One tab's page: the terminal host, and over its bottom edge the exited bar while the shell is gone.
class TabPage : public QWidget
{
public:
    TabPage(const TerminalTab &tab, TerminalPanel *panel, TerminalSessionStore &store, QWidget *parent)
        : QWidget(parent)
        , m_host(new TerminalEmulatorView(tab, this))
        , m_bar(exitedBar(panel, store, tab.id, this))
    {
        setExited(tab.hasExited);
    }

    TerminalEmulatorView *host() const { return m_host; }

    void setExited(bool exited)
    {
        m_bar->setVisible(exited);
        layoutChildren();
    }

protected:
    void resizeEvent(QResizeEvent *) override { layoutChildren(); }

private:
    void layoutChildren()
    {
        // The host fills the page whether or not the bar is shown, so an ending shell does not
        // resize its terminal. In a page 300 high, a bar with a height hint of 36 sits at y 264
        // and covers the last 36 pixels.
        m_host->setGeometry(rect());
        const int height = m_bar->sizeHint().height();
        m_bar->setGeometry(0, this->height() - height, width(), height);
        m_bar->raise();
    }

    TerminalEmulatorView *m_host;
    QWidget *m_bar;
};

} // namespace

TerminalPanel::TerminalPanel(TerminalSessionStore &store, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_onClose(std::move(onClose))
    , m_confirmClose(&TerminalPanel::askToCloseRunningTab)
{
    setObjectName(QStringLiteral("terminalPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    m_header = new QHBoxLayout(header);
    m_header->setContentsMargins(8, 6, 8, 6);
    m_header->setSpacing(6);
    column->addWidget(header);

    auto *newButton = new InlineIconButton(QStringLiteral("plus"), 4, header);
    newButton->setSymbol(QStringLiteral("plus"), 12);
    newButton->setFixedSize(22, 22);
    newButton->setAccessibleName(tr("New terminal"));
    newButton->setToolTip(tr("New terminal"));
    // The folder is read at the click, so a project selected after the panel was built counts.
    connect(newButton, &QAbstractButton::clicked, this, [this] { m_store.addTab(workingDirectory()); });
    m_newButton = newButton;

    auto *hideButton = new InlineIconButton(QStringLiteral("xmark"), 4, header);
    hideButton->setSymbol(QStringLiteral("xmark"), 12);
    hideButton->setFixedSize(22, 22);
    hideButton->setAccessibleName(tr("Hide Terminal"));
    hideButton->setToolTip(tr("Hide terminal (⌃`)"));
    new ShortcutHint(hideButton, QStringLiteral("⌃`"));
    connect(hideButton, &QAbstractButton::clicked, this, [this] {
        // The panel does not hide itself; that is left to the owner's callback, which may be
        // empty.
        if (m_onClose)
            m_onClose();
    });
    m_hideButton = hideButton;

    column->addWidget(new Divider(this));

    m_area = new QWidget(this);
    auto *areaLayout = new QVBoxLayout(m_area);
    areaLayout->setContentsMargins(8, 0, 8, 8);
    auto *stackHolder = new QWidget(m_area);
    m_stack = new QStackedLayout(stackHolder);
    areaLayout->addWidget(stackHolder);
    column->addWidget(m_area, 1);

    connect(&m_store, &TerminalSessionStore::tabsChanged, this, &TerminalPanel::rebuild);
    // A new active tab also moves the keyboard focus, while a mere change of the tab list leaves
    // it where it is.
    connect(&m_store, &TerminalSessionStore::activeTabChanged, this, [this] {
        rebuild();
        scheduleFocus();
    });
    // The panel is not visible yet, so this fills the header but makes no page and starts no
    // shell.
    rebuild();
}

void TerminalPanel::setProject(const Project *project)
{
    // Copies the path instead of keeping the pointer, so the project may go away later. A path
    // that changes afterwards needs another call.
    m_projectPath = project ? project->path() : QString();
}

QString TerminalPanel::workingDirectory() const
{
    return m_projectPath.isEmpty() ? QDir::homePath() : m_projectPath;
}

bool TerminalPanel::askToCloseRunningTab(QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, QString(), tr("Close this terminal tab?"), QMessageBox::NoButton, parent);
    box.setInformativeText(tr("A command is still running in it and will be stopped."));
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPushButton *close = box.addButton(tr("Close Tab"), QMessageBox::DestructiveRole);
    box.setDefaultButton(cancel);
    box.exec();
    // Escape counts as Cancel, so the tab is closed only by a click on its own button.
    return box.clickedButton() == close;
}

void TerminalPanel::requestClose(const QUuid &tabId)
{
    // An idle tab closes without a question. If a command is running and no confirmation is set,
    // the tab stays open.
    if (m_store.hasRunningCommand(tabId) && !(m_confirmClose && m_confirmClose(this)))
        return;
    m_store.closeTab(tabId);
    if (m_store.tabs().isEmpty() && m_onClose)
        m_onClose(); // closing the last tab hides the panel
}

QList<TerminalTabChip *> TerminalPanel::chips() const
{
    return m_chips;
}

TerminalEmulatorView *TerminalPanel::hostOf(const QUuid &tabId) const
{
    // The cast relies on rebuild putting nothing but TabPage objects into m_pages. A tab that has
    // not been shown yet has no entry and gives null.
    const auto *page = static_cast<TabPage *>(m_pages.value(tabId));
    return page ? page->host() : nullptr;
}

void TerminalPanel::rebuild()
{
    // Chips: one per tab in order, then New, a flexible space and Hide.
    // A chip may be the sender of this very change: hide it now, delete it once its handler is done.
    for (TerminalTabChip *chip : std::as_const(m_chips)) {
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    // Deletes the layout items, not their widgets: the New and Hide buttons survive and are added
    // again below, while the old stretch and spacing are gone.
    while (m_header->count() > 0)
        delete m_header->takeAt(0);
    const QString shellName = TerminalSessionStore::currentShellName();
    for (const TerminalTab &tab : m_store.tabs()) {
        const QUuid id = tab.id;
        // Closing waits for the next turn of the event loop, because its question runs a loop of
        // its own and should not do so inside the chip's handler. With the panel as context, the
        // call is dropped if the panel is destroyed first.
        TerminalTabChip::Actions actions {
            [this, id] { m_store.setActiveTabId(id); },
            [this, id] { QTimer::singleShot(0, this, [this, id] { requestClose(id); }); },
            [this, id](const QString &name) { m_store.renameTab(id, name); },
        };
        // A tab without a title of its own shows the shell's name.
        auto *chip = new TerminalTabChip(tab.title.value_or(shellName), m_store.activeTabId() == id, actions, this);
        m_header->addWidget(chip);
        m_chips.append(chip);
    }
    m_header->addWidget(m_newButton);
    m_header->addStretch(1);
    m_header->addSpacing(8);
    m_header->addWidget(m_hideButton);

    // Pages: a page per tab that has been shown; tabs that went away take their page with them.
    QSet<QUuid> live;
    for (const TerminalTab &tab : m_store.tabs())
        live.insert(tab.id);
    // Runs before the visibility check, so a closed tab loses its page even while the panel is
    // hidden. With pages for tabs 1 and 2 and a store holding 2 and 3, page 1 goes, and tab 3 gets
    // a page only once it is active.
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (!live.contains(it.key())) {
            m_stack->removeWidget(it.value());
            // Deleting the page runs its host's destructor, which unparents the terminal view
            // first, so the view itself is not deleted here.
            delete it.value();
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    if (!isVisible())
        return; // views and shells start only for tabs that are shown
    for (const TerminalTab &tab : m_store.tabs()) {
        auto *page = static_cast<TabPage *>(m_pages.value(tab.id));
        // Making the page is what asks the store for the terminal view, so tabs in the background
        // wait until they are selected.
        if (!page && m_store.activeTabId() == tab.id) {
            page = new TabPage(tab, this, m_store, this);
            m_pages.insert(tab.id, page);
            m_stack->addWidget(page);
        }
        if (page) {
            // The host holds a copy of the tab, which goes stale with each change in the store.
            // Refreshing the exited state also hides the bar again after a restart.
            page->host()->setTab(tab);
            page->setExited(tab.hasExited);
        }
    }
    if (const auto active = m_store.activeTabId())
        if (QWidget *page = m_pages.value(*active))
            m_stack->setCurrentWidget(page);
}

void TerminalPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt marks the widget visible before it sends this event, so rebuild now gets past its check
    // and makes the page it skipped while hidden. With no tabs, the store's signals for the added
    // one lead to rebuild instead.
    if (m_store.tabs().isEmpty())
        m_store.addTab(workingDirectory());
    else
        rebuild();
    scheduleFocus();
}

void TerminalPanel::scheduleFocus()
{
    // The terminal takes the keyboard once the panel has laid itself out.
    QTimer::singleShot(60, this, [this] {
        // The panel may have been hidden again during the 60 milliseconds, and must not pull the
        // focus then.
        if (isVisible())
            m_store.focusActiveTerminal();
    });
}

void TerminalPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the border inside the
    // widget: at width 200 the path runs from 0.5 to 199.5 and the stroke covers 0 to 200.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(bounds, 12, 12);
    painter.fillPath(shape, TerminalEmulatorView::terminalBackground());
    painter.setPen(QPen(Theme::border(), 1));
    painter.drawPath(shape);
}

} // namespace tessary
