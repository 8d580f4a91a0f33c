/*
 * Mirrors the presenter's stack as card widgets over one window. Each stackChanged runs sync,
 * which creates, updates, orders and drops cards, then decides whether the host takes mouse input
 * and whether the window's content is held back. Two conditions drive this: the host stays visible
 * while the stack has entries, but input and content depend on an active sheet, so a card can
 * still fade out over a window that is usable again.
 */
#include "ui/overlays/AppSheetHost.h"

#include "ui/overlays/AppSheetCard.h"
#include "ui/overlays/AppSheetPresenter.h"
#include "ui/window/WindowDragExclusion.h"

#include <QEvent>
#include <QGraphicsBlurEffect>

namespace tessary {

AppSheetHost::AppSheetHost(QWidget *window, AppSheetPresenter &presenter)
    : QWidget(window)
    , m_presenter(presenter)
{
    setObjectName(QStringLiteral("appSheetHost"));
    setGeometry(window->rect());
    window->installEventFilter(this);
    connect(&presenter, &AppSheetPresenter::stackChanged, this, &AppSheetHost::sync);
    // Picks up sheets that were presented before the host existed, and hides the host when there
    // are none.
    sync();
}

AppSheetHost *AppSheetHost::install(QWidget *window)
{
    return install(window, AppSheetPresenter::shared());
}

AppSheetHost *AppSheetHost::install(QWidget *window, AppSheetPresenter &presenter)
{
    // The window owns the host as its child; callers must not delete the returned pointer while
    // relying on the overlay.
    return new AppSheetHost(window, presenter);
}

QList<AppSheetCard *> AppSheetHost::cards() const
{
    QList<AppSheetCard *> result;
    // Walks the stack rather than m_cards, because a hash has no order to return the cards in.
    for (const AppSheetPresenter::Entry &entry : m_presenter.stack()) {
        if (AppSheetCard *each = m_cards.value(entry.id))
            result << each;
    }
    return result;
}

AppSheetCard *AppSheetHost::card(const QUuid &id) const
{
    return m_cards.value(id);
}

void AppSheetHost::sync()
{
    const QList<AppSheetPresenter::Entry> &stack = m_presenter.stack();
    const std::optional<QUuid> top = m_presenter.topSheetId();
    QSet<QUuid> listed;
    for (const AppSheetPresenter::Entry &entry : stack) {
        listed.insert(entry.id);
        AppSheetCard *existing = m_cards.value(entry.id);
        if (existing) {
            existing->setEntry(entry);
        } else {
            existing = new AppSheetCard(entry, this);
            // The card gets its size before it is shown, and needs an explicit show because a
            // child added to a visible parent stays hidden.
            existing->setGeometry(rect());
            m_cards.insert(entry.id, existing);
            existing->show();
        }
        // Stack order: the first entry at the bottom.
        existing->raise();
        // While the last sheet fades out there is no top id, so its card is disabled too.
        existing->setEnabled(top && *top == entry.id);
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!listed.contains(it.key())) {
            if (it.value())
                it.value()->deleteLater();
            // erase already returns the next entry, so the iterator advances by hand only in the
            // other branch.
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    const bool active = m_presenter.hasActiveSheet();
    // Clicks reach the window's content again as soon as the last sheet starts leaving.
    setAttribute(Qt::WA_TransparentForMouseEvents, !active);
    setVisible(!stack.isEmpty());
    if (!stack.isEmpty()) {
        raise();
        // Notices stay readable over a sheet.
        if (QWidget *toasts
            = parentWidget()->findChild<QWidget *>(QStringLiteral("toastStack"), Qt::FindDirectChildrenOnly))
            toasts->raise();
    }
    holdContent(active);
    if (QWidget *hostWindow = window())
        WindowDragExclusion::shared().setModalDraggable(active, hostWindow);
}

void AppSheetHost::holdContent(bool hold)
{
    // Acts only on a change of state: a second sheet on top of the first must not collect the
    // widgets again.
    if (hold == m_holdsContent)
        return;
    m_holdsContent = hold;
    QWidget *window = parentWidget();
    if (!window)
        return;
    if (hold) {
        // Everything in the window but the overlays: the host itself and the toasts above it.
        for (QObject *child : window->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            // Widgets that are already disabled are left out of m_heldBack, otherwise the release
            // would enable something the window had switched off itself.
            if (!widget || widget == this || widget->isWindow() || !widget->isEnabled()
                || widget->objectName() == QLatin1String("toastStack"))
                continue;
            widget->setEnabled(false);
            // A widget can carry only one graphics effect and setting another deletes the first,
            // so a widget with its own effect is disabled but not blurred.
            if (!widget->graphicsEffect()) {
                auto *blur = new QGraphicsBlurEffect(widget);
                blur->setBlurRadius(6);
                blur->setObjectName(QStringLiteral("appSheetBlur"));
                widget->setGraphicsEffect(blur);
            }
            m_heldBack << widget;
        }
    } else {
        for (const QPointer<QWidget> &widget : std::as_const(m_heldBack)) {
            if (!widget)
                continue;
            widget->setEnabled(true);
            // The name check keeps an effect that was set on the widget meanwhile; clearing the
            // blur also deletes it.
            if (widget->graphicsEffect() && widget->graphicsEffect()->objectName() == QLatin1String("appSheetBlur"))
                widget->setGraphicsEffect(nullptr);
        }
        m_heldBack.clear();
    }
}

bool AppSheetHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // No layout manages the cards, so they are resized by hand; each then places its panel
        // again in its resizeEvent.
        for (const QPointer<AppSheetCard> &each : std::as_const(m_cards)) {
            if (each)
                each->setGeometry(rect());
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessary
