/*
 * Keeps a stack of toasts near the bottom centre of a window, existing only while the service
 * holds toasts. A change in the service leads to sync, which deletes the stack when the list is
 * empty, or creates it if needed and has relayout place it. Relayout also runs when the stack's
 * frame size changes, when the window resizes or gains a child, and when a marked bar shows,
 * hides, moves or resizes, so the stack keeps clear of such bars.
 */
#include "ui/overlays/ToastOverlay.h"

#include "services/toasts/ToastService.h"
#include "ui/overlays/ToastAnnouncer.h"
#include "ui/overlays/ToastCardChrome.h"
#include "ui/overlays/ToastStack.h"
#include "ui/overlays/ToastStackLayout.h"

#include <QEvent>
#include <QWidget>

namespace tessary {

namespace {

constexpr const char *obstructionProperty = "tessaryToastObstruction";

// Tells the window's overlay when a marked bar shows, hides, moves or changes size.
class ObstructionWatch : public QObject
{
public:
    explicit ObstructionWatch(QWidget *bar)
        : QObject(bar)
    {
        // The bar is also the parent, so the watch is deleted along with it.
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            if (auto *bar = qobject_cast<QWidget *>(watched)) {
                // The overlay is a direct child of its window and is looked up at each event, so a
                // bar may be marked before an overlay exists.
                if (auto *overlay = bar->window()->findChild<ToastOverlay *>(QString(), Qt::FindDirectChildrenOnly))
                    overlay->relayout();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

ToastOverlay::ToastOverlay(QWidget *window, ToastService &service, DeferredWork *deferred)
    : QObject(window)
    , m_window(window)
    , m_service(service)
    , m_deferred(deferred)
    , m_announcer(new ToastAnnouncer(service, window))
{
    window->installEventFilter(this);
    connect(&service, &ToastService::toastsChanged, this, &ToastOverlay::sync);
    // Shows toasts that were already in the service before the signal was connected.
    sync();
}

ToastOverlay *ToastOverlay::install(QWidget *window)
{
    return install(window, ToastService::shared());
}

ToastOverlay *ToastOverlay::install(QWidget *window, ToastService &service, DeferredWork *deferred)
{
    return new ToastOverlay(window, service, deferred);
}

void ToastOverlay::markObstruction(QWidget *bar)
{
    // The property doubles as a guard: marking a bar twice installs one watch.
    if (bar->property(obstructionProperty).toBool())
        return;
    bar->setProperty(obstructionProperty, true);
    new ObstructionWatch(bar);
}

double ToastOverlay::bottomInset() const
{
    if (!m_window)
        return ToastStackLayout::baseBottomMargin;
    QList<QRectF> bars;
    const QList<QWidget *> children = m_window->findChildren<QWidget *>();
    for (const QWidget *child : children) {
        // A bar inside a hidden parent is skipped too, as isVisible takes ancestors into account.
        if (!child->property(obstructionProperty).toBool() || !child->isVisible())
            continue;
        bars << QRectF(QRect(child->mapTo(m_window, QPoint(0, 0)), child->size()));
    }
    return ToastStackLayout::bottomInset(bars, m_window->height());
}

void ToastOverlay::sync()
{
    if (!m_window)
        return;
    if (m_service.toasts().isEmpty()) {
        // A fresh stack (and hover state) comes with the next toast.
        if (m_stack)
            delete m_stack.data();
        return;
    }
    if (!m_stack) {
        m_stack = new ToastStack(m_service, m_deferred, m_window);
        m_stack->setObjectName(QStringLiteral("toastStack"));
        connect(m_stack, &ToastStack::frameSizeChanged, this, &ToastOverlay::relayout);
        m_stack->show();
    }
    relayout();
}

void ToastOverlay::relayout()
{
    if (!m_window || !m_stack)
        return;
    const QMargins shadow = ToastCardChrome::shadowMargins();
    const QSize frame = m_stack->frameSize();
    // The stack widget starts a shadow margin before its frame. With a window 1000 wide, a frame
    // of 300 and a left shadow of 20, x is 330 and the frame starts at 350, centred.
    const int x = (m_window->width() - frame.width()) / 2 - shadow.left();
    const int y = m_window->height() - qRound(bottomInset()) - frame.height() - shadow.top();
    m_stack->move(x, y);
    m_stack->raise();
}

bool ToastOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // A new child is stacked above its siblings, so relayout has to raise the toasts again.
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        relayout();
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
