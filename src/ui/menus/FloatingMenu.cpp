/*
 * Opens, drives and closes one menu panel. Opening builds and measures the content, picks a side
 * of the anchor, wraps the content for scrolling if it is too tall, and then installs the input
 * handlers and focus observers. Those feed keys and presses to the handlers here, which move the
 * focus, call the option callbacks or close the menu. The wish to be shown (m_isPresented) and the
 * actual panel (m_panel) are separate states: the panel can be absent while the menu is still
 * wanted. Every teardown goes through dismissMenu, which detaches the panel at once and lets it
 * finish closing by itself.
 */
#include "ui/menus/FloatingMenu.h"

#include "ui/menus/FloatingMenuActiveKey.h"
#include "ui/menus/MenuAnimationState.h"
#include "ui/menus/MenuDismissalClock.h"
#include "ui/menus/MenuEventMonitor.h"
#include "ui/menus/MenuPanel.h"
#include "ui/menus/MenuPresentationMotion.h"
#include "ui/menus/MenuScrollThumb.h"
#include "ui/tokens/FocusVisibilityService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace tessary {

namespace {

// The rows, or the rows in a scroll area of a fixed width and at most a given height.
class ContentWrapper : public QWidget
{
public:
    // A maximum height must come with a scroll width, which is dereferenced unchecked below.
    // Without a maximum height no scroll area exists and the content sits directly in the layout.
    ContentWrapper(QWidget *content, std::optional<qreal> maxScrollHeight, std::optional<qreal> scrollWidth)
        : m_content(content)
        , m_maxScrollHeight(maxScrollHeight)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (!maxScrollHeight) {
            layout->addWidget(content);
            return;
        }
        m_area = new QScrollArea(this);
        m_area->setFrameShape(QFrame::NoFrame);
        m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area->setWidgetResizable(true);
        m_area->viewport()->setAutoFillBackground(false);
        m_area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        content->setAutoFillBackground(false);
        m_area->setWidget(content);
        m_area->setFixedWidth(int(*scrollWidth));
        layout->addWidget(m_area);
        new MenuScrollThumb(m_area);
    }

    QScrollArea *area() const { return m_area; }

    // The height follows the content up to the limit: with a limit of 400, rows of 900 give 400,
    // and rows cut down to 120 give 120.
    QSize sizeHint() const override
    {
        const QSize inner
            = m_content->sizeHint().expandedTo(m_content->minimumSize()).boundedTo(m_content->maximumSize());
        if (!m_area)
            return inner;
        return QSize(m_area->width(), int(std::min<qreal>(inner.height(), *m_maxScrollHeight)));
    }
    QSize minimumSizeHint() const override { return m_area ? sizeHint() : m_content->minimumSizeHint(); }

private:
    QWidget *m_content;
    std::optional<qreal> m_maxScrollHeight;
    QScrollArea *m_area = nullptr;
};

QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// With no screen at all the empty rectangle makes panelFrame skip its sideways limits.
QRect screenAreaOf(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// One unsuitable character rejects the whole text, which keeps control characters, such as the one
// Return produces, out of the query.
bool isTypeaheadText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!(c.isLetterOrNumber() || c.isPunct() || c.isSymbol() || c == QLatin1Char(' ')))
            return false;
    }
    return true;
}

} // namespace

FloatingMenu::FloatingMenu(QWidget *anchor, ContentBuilder content, Options options)
    : QObject(anchor)
    , m_anchor(anchor)
    , m_content(std::move(content))
    , m_options(std::move(options))
{ }

FloatingMenu::~FloatingMenu()
{
    // The animation state is a child of this menu and dies with it, but the timer set by
    // dismissMenu belongs to the panel, so the panel still gets closed afterwards.
    dismissMenu();
}

void FloatingMenu::setPresented(bool presented)
{
    if (presented == m_isPresented) {
        // A second ask to show reopens a menu closed by a click on its own anchor.
        if (presented && !m_panel)
            showMenu();
        return;
    }
    // Must be set before showMenu, which does nothing while the menu is not wanted.
    m_isPresented = presented;
    FloatingMenuActiveKey::setActive(m_anchor, presented);
    if (presented) {
        showMenu();
    } else {
        dismissMenu();
        setFocusedIndex(std::nullopt);
    }
    Q_EMIT presentedChanged(presented);
}

void FloatingMenu::setFocusedIndex(std::optional<int> index)
{
    if (m_focusedIndex == index)
        return;
    m_focusedIndex = index;
    Q_EMIT focusedIndexChanged();
}

QRect FloatingMenu::globalMenuRect() const
{
    return m_panel ? m_panel->globalSurfaceRect() : QRect();
}

FloatingMenuYPosition FloatingMenu::effectiveYPosition() const
{
    // While open, this is the side really used, which can differ from the requested one; otherwise
    // it is the request.
    return m_placement ? m_placement->effectiveYPosition : m_options.yPosition;
}

void FloatingMenu::showMenu()
{
    if (m_panel || !m_anchor || !m_isPresented)
        return;
    if (!m_anchor->isVisible()) {
        // Not on screen yet: try again shortly, for as long as the menu is wanted.
        if (!m_waitingForWindow) {
            // Keeps a single retry pending however often showMenu is called. The retry goes
            // through all the checks again, so withdrawing the wish ends the loop.
            m_waitingForWindow = true;
            QTimer::singleShot(50, this, [this] {
                m_waitingForWindow = false;
                showMenu();
            });
        }
        return;
    }
    m_animationState = new MenuAnimationState(this);
    QWidget *content = m_content ? m_content() : new QWidget;
    // Styling and layout must be settled before the size hints are read, or the side and scrolling
    // would be chosen from stale sizes.
    content->ensurePolished();
    if (content->layout())
        content->layout()->activate();
    // A fixed-width content reports a wider hint when its layout would like more room; its own bounds win.
    const QSize natural = content->sizeHint()
                              .expandedTo(content->minimumSizeHint())
                              .expandedTo(content->minimumSize())
                              .boundedTo(content->maximumSize());

    const QRect anchorRect = globalRect(m_anchor);
    const QRect screenArea = screenAreaOf(m_anchor);
    const auto choice = FloatingMenuPlacement::chooseSide(
        anchorRect, screenArea, m_options.yPosition, m_options.menuGap, natural.height());
    const bool animatesIn = !MenuDismissalClock::isWithinReopenWindow();

    std::optional<qreal> maxScrollHeight;
    std::optional<qreal> scrollWidth;
    // The half pixel of tolerance avoids scrolling for a rounding difference: content of 401 in a
    // room of 400.6 is left whole.
    if (natural.height() > choice.maximumHeight + 0.5) {
        maxScrollHeight = choice.maximumHeight;
        scrollWidth = natural.width();
    }
    auto *wrapper = new ContentWrapper(content, maxScrollHeight, scrollWidth);
    m_scrollArea = wrapper->area();
    auto *panel = new MenuPanel(wrapper, MenuPanel::Chrome::floatingMenu);
    // An explicitly set parent wins; otherwise a panel that holds the anchor becomes the parent.
    panel->setParentPanel(m_parentPanel ? m_parentPanel.data() : MenuPanel::containing(m_anchor));
    const qreal anchorX = m_options.xPosition == FloatingMenuXPosition::center
        ? 0.5
        : (m_options.xPosition == FloatingMenuXPosition::trailing ? 1.0 : 0.0);
    // Picks the edge facing the anchor: the top (0) for a menu below it, the bottom (1) for one
    // above.
    const qreal anchorY = choice.side == FloatingMenuYPosition::below ? 0.0 : 1.0;
    new MenuPresentationMotion(panel, QPointF(anchorX, anchorY), animatesIn, m_animationState);

    // The anchor's rectangle and the chosen side are frozen here, so later resizes keep the menu
    // on the same side.
    m_placement = FloatingMenuPlacement::Placement { anchorRect, m_options.xPosition, choice.side, m_options.menuGap,
        m_options.xOffset, m_options.yOffset, screenArea };
    panel->present(m_placement->panelFrame(panel->fittingSize()), m_anchor);
    m_panel = panel;

    m_typeaheadQuery.clear();
    // The callbacks hold a weak pointer, so after this menu is destroyed they do nothing and
    // report the event as unused.
    QPointer<FloatingMenu> self = this;
    MenuEventMonitor::Handlers handlers;
    handlers.mousePress
        = [self](QWidget *receiver, QMouseEvent *event) { return self && self->handleMousePress(receiver, event); };
    handlers.keyPress = [self](QKeyEvent *event) { return self && self->handleKey(event); };
    m_monitor = std::make_unique<MenuEventMonitor>(std::move(handlers));
    QWidget *parentWindow = m_anchor->window();
    m_resignObserver = connect(qApp, &QGuiApplication::focusWindowChanged, this, [self, parentWindow](QWindow *focus) {
        if (!self || !self->m_panel)
            return;
        // Focus moving into this menu, or into a menu opened from it, keeps it open.
        for (const QWidget *top : QApplication::topLevelWidgets()) {
            // Any top-level MenuPanel with the focus passes this test, whether or not it is linked
            // to this menu.
            if (top->windowHandle() == focus && qobject_cast<const MenuPanel *>(top))
                return;
        }
        // The anchor's own window may hold the focus while the menu is open.
        if (focus && parentWindow && focus == parentWindow->windowHandle())
            return;
        self->close();
    });
    m_deactivateObserver
        = connect(qApp, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState state) {
              if (self && state != Qt::ApplicationActive)
                  self->close();
          });
    m_scrollLockMonitor = installScrollLockMonitor(parentWindow);
}

void FloatingMenu::dismissMenu()
{
    m_monitor.reset();
    m_scrollLockMonitor.reset();
    disconnect(m_resignObserver);
    disconnect(m_deactivateObserver);
    m_resignObserver = {};
    m_deactivateObserver = {};
    // The members are cleared before the panel starts closing. A nested call then finds nothing to
    // close, and a new panel can open while the old one is still animating out.
    QPointer<MenuPanel> panel = m_panel;
    QPointer<MenuAnimationState> state = m_animationState;
    m_panel = nullptr;
    m_animationState = nullptr;
    m_scrollArea = nullptr;
    m_placement.reset();
    m_typeaheadQuery.clear();
    // close reaches this method twice; the second pass stops here, so one closing is noted once.
    if (!panel)
        return;
    MenuDismissalClock::noteDismissal();
    if (state) {
        // The callback is set before closing starts, so even an immediate completion is caught.
        // The timer closes the panel after 150 ms if the animation has not reported by then.
        state->onCloseAnimationComplete = [state, panel] { closeMenuWindow(state, panel); };
        state->setClosing(true);
        QTimer::singleShot(150, panel, [state, panel] { closeMenuWindow(state, panel); });
    } else {
        closeMenuWindow(nullptr, panel);
    }
}

void FloatingMenu::closeMenuWindow(MenuAnimationState *state, MenuPanel *panel)
{
    if (state) {
        state->onCloseAnimationComplete = nullptr;
        state->deleteLater();
    }
    if (panel)
        panel->closePanel();
}

void FloatingMenu::close()
{
    // Dismissing first removes the panel even when the menu is already marked as not presented, a
    // case in which setPresented returns early. Otherwise setPresented then clears the focus and
    // tells listeners.
    dismissMenu();
    setPresented(false);
}

void FloatingMenu::schedulePanelResize()
{
    QPointer<FloatingMenu> self = this;
    // A zero delay runs once control returns to the event loop, after the caller has finished
    // changing the rows.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->resizePanelToFit();
    });
    QTimer::singleShot(50, this, [self] {
        if (self)
            self->resizePanelToFit();
    });
}

void FloatingMenu::resizePanelToFit()
{
    if (!m_panel || !m_placement)
        return;
    if (QWidget *wrapper = m_panel->content()) {
        // Drops the cached layout sizes, so that fittingSize measures the current rows.
        if (wrapper->layout())
            wrapper->layout()->invalidate();
    }
    const QSize size = m_panel->fittingSize();
    if (size.width() <= 1 || size.height() <= 1 || size == m_panel->size())
        return;
    // A menu below its anchor keeps its top edge and one above keeps its bottom edge, as the
    // placement is unchanged.
    m_panel->setGlobalPanelRect(m_placement->panelFrame(size));
}

bool FloatingMenu::handleMousePress(QWidget *receiver, QMouseEvent *event)
{
    if (!m_panel || !m_anchor)
        return false;
    const QPoint point = event->globalPosition().toPoint();
    if (m_panel->ownsPoint(point))
        return false;
    if (receiver->window() == m_anchor->window() && globalRect(m_anchor).contains(point)) {
        // The control that owns the menu takes the click and decides (a toggle closes it).
        dismissMenu();
        return false;
    }
    close();
    // Using up the press keeps it from also acting on the widget under the pointer.
    return true;
}

bool FloatingMenu::handleKey(QKeyEvent *event)
{
    if (!m_panel)
        return false;
    if (FocusVisibilityService::isAvailable() && !FocusVisibilityService::shared().showsFocusRings())
        FocusVisibilityService::shared().setShowsFocusRings(true);
    const int n = m_options.itemCount;
    const std::optional<int> c = m_focusedIndex;
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const int key = event->key();
    const bool forward = key == Qt::Key_Down || (key == Qt::Key_Tab && !shift);
    const bool backward = key == Qt::Key_Up || key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift);
    if (forward) {
        if (n <= 0)
            return false;
        // Wraps around: with three rows, no focus goes to 0 and row 2 goes to 0.
        setFocusedIndex((c ? *c + 1 : 0) % n);
        return true;
    }
    if (backward) {
        if (n <= 0)
            return false;
        // With three rows, no focus and row 0 both go to row 2.
        setFocusedIndex(!c || *c <= 0 ? n - 1 : *c - 1);
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (n <= 0)
            return false;
        // With no row focused, Return closes the menu without choosing anything.
        if (!c) {
            close();
            return true;
        }
        // A callback may destroy this menu, so the weak pointer is checked before close.
        // onActivate takes precedence over onSelect and decides whether to close; after onSelect
        // the menu closes regardless.
        QPointer<FloatingMenu> self = this;
        if (m_options.onActivate) {
            if (m_options.onActivate(*c) == FloatingMenuActivation::dismiss && self)
                close();
            return true;
        }
        if (m_options.onSelect)
            m_options.onSelect(*c);
        if (self)
            close();
        return true;
    }
    case Qt::Key_Space:
        // Space activates a row only in menus without typeahead; elsewhere it is a character of
        // the query. With rows but no focus it is used up without effect.
        if (m_options.onActivate && !m_options.onTypeahead) {
            if (n <= 0)
                return false;
            if (c) {
                QPointer<FloatingMenu> self = this;
                if (m_options.onActivate(*c) == FloatingMenuActivation::dismiss && self)
                    close();
            }
            return true;
        }
        return typeahead(event);
    case Qt::Key_Backspace:
        if (!m_options.onTypeahead || m_typeaheadQuery.isEmpty())
            return false;
        m_typeaheadQuery.chop(1);
        m_options.onTypeahead(m_typeaheadQuery);
        schedulePanelResize();
        return true;
    case Qt::Key_Escape:
        // Escape works in two steps: the first press empties a typed query, the next closes the
        // menu.
        if (m_options.onTypeahead && !m_typeaheadQuery.isEmpty()) {
            m_typeaheadQuery.clear();
            m_options.onTypeahead(m_typeaheadQuery);
            schedulePanelResize();
            return true;
        }
        close();
        return true;
    case Qt::Key_Left:
        return m_options.onMoveLeft && m_options.onMoveLeft();
    case Qt::Key_Right:
        return m_options.onMoveRight && m_options.onMoveRight();
    default:
        return typeahead(event);
    }
}

bool FloatingMenu::typeahead(QKeyEvent *event)
{
    // Shift is allowed, as capitals need it; the other modifiers mark shortcuts, which are left
    // unused.
    if (!m_options.onTypeahead || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString text = event->text();
    if (!isTypeaheadText(text))
        return false;
    // Typing "n" and then "e" reports "n" and then "ne". The panel is refitted because the
    // callback may have changed the rows.
    m_typeaheadQuery += text;
    m_options.onTypeahead(m_typeaheadQuery);
    schedulePanelResize();
    return true;
}

} // namespace tessary
