/*
 * Keeps the ordered stack of sheet entries and announces each change through stackChanged; it
 * draws nothing itself. present adds or replaces an entry under a fresh generation, dismiss marks
 * it and schedules remove, and the generation ties that removal to one presentation. An
 * application-wide event filter remembers the click being handled, so that present can record
 * where a new sheet was opened. The static helpers let sheet content find its card by walking up
 * its parents.
 */
#include "ui/overlays/AppSheetPresenter.h"

#include "core/SharedInstance.h"
#include "services/toasts/DeferredWork.h"
#include "ui/overlays/AppSheetCard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tessary {

AppSheetPresenter::AppSheetPresenter(DeferredWork *deferred, QObject *parent)
    : QObject(parent)
    , m_deferred(deferred ? deferred : &DeferredWork::timers())
{
    // A sheet opened by a click grows out of the clicked point: watch which click is being handled.
    if (qApp)
        qApp->installEventFilter(this);
}

AppSheetPresenter::~AppSheetPresenter()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

AppSheetPresenter &AppSheetPresenter::shared()
{
    return SharedInstance<AppSheetPresenter>::get();
}

bool AppSheetPresenter::hasActiveSheet() const
{
    return std::any_of(m_stack.begin(), m_stack.end(), [](const Entry &entry) { return !entry.isDismissing; });
}

std::optional<QUuid> AppSheetPresenter::topSheetId() const
{
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        if (!it->isDismissing)
            return it->id;
    }
    return std::nullopt;
}

void AppSheetPresenter::present(const QUuid &id, std::function<void()> onDismiss, bool sizesToContent,
    bool scrollsItsOwnContent, std::function<QWidget *()> content)
{
    Entry entry;
    entry.id = id;
    entry.make = std::move(content);
    entry.onDismiss = std::move(onDismiss);
    entry.sizesToContent = sizesToContent;
    entry.scrollsItsOwnContent = scrollsItsOwnContent;
    // The counter is shared by all ids, so no two presentations have the same number. A replaced
    // entry therefore differs from its predecessor even with equal arguments, which makes its card
    // rebuild the content.
    entry.generation = m_nextGeneration++;

    for (Entry &existing : m_stack) {
        if (existing.id == id) {
            entry.openLocation = existing.openLocation;
            // The new entry has isDismissing false, which ends a dismissal in progress without
            // touching the scheduled removal.
            existing = std::move(entry);
            Q_EMIT stackChanged();
            return;
        }
    }
    entry.openLocation = clickLocation();
    m_stack.append(std::move(entry));
    Q_EMIT stackChanged();
}

void AppSheetPresenter::dismiss(const QUuid &id)
{
    const auto found = std::find_if(m_stack.begin(), m_stack.end(), [&](const Entry &entry) { return entry.id == id; });
    if (found == m_stack.end() || found->isDismissing)
        return;
    found->isDismissing = true;
    // Copied before the signal, because a slot may change the stack and leave the iterator
    // dangling.
    const quint64 generation = found->generation;
    Q_EMIT stackChanged();

    QPointer<AppSheetPresenter> self(this);
    // The handle is dropped when the work has run: a removal is never cancelled, only made harmless.
    auto handle = std::make_shared<std::unique_ptr<QObject>>();
    *handle = m_deferred->after(removalDelay, [self, id, generation, handle] {
        if (self)
            self->remove(id, generation);
        // The handle is given up and deleted later because this callback may still be running
        // inside the object it owns.
        if (*handle)
            handle->release()->deleteLater();
    });
}

void AppSheetPresenter::remove(const QUuid &id, quint64 generation)
{
    // Only the presentation this removal was scheduled for: presenting again meanwhile made a new one.
    const qsizetype removed
        = m_stack.removeIf([&](const Entry &entry) { return entry.id == id && entry.generation == generation; });
    if (removed > 0)
        Q_EMIT stackChanged();
}

void AppSheetPresenter::dismissAll()
{
    // Works on a copy, since onDismiss may change m_stack during the loop. If the callback has
    // already dismissed its entry, the dismiss below does nothing.
    const QList<Entry> snapshot = m_stack;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (it->isDismissing)
            continue;
        if (it->onDismiss)
            it->onDismiss();
        dismiss(it->id);
    }
}

std::function<void()> AppSheetPresenter::dismissAction(const QWidget *inside)
{
    // The parents are searched at the time of the call. Content still being built by make is not
    // in its card yet, so it should ask later, for example when the action is triggered.
    for (const QObject *each = inside; each; each = each->parent()) {
        if (const auto *card = qobject_cast<const AppSheetCard *>(each))
            return card->entry().onDismiss ? card->entry().onDismiss : [] {};
    }
    return [] {};
}

int AppSheetPresenter::maxHeight(const QWidget *inside)
{
    for (const QObject *each = inside; each; each = each->parent()) {
        if (const auto *card = qobject_cast<const AppSheetCard *>(each))
            return card->maxHeight();
    }
    return 600;
}

bool AppSheetPresenter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The same event reaches the filter once per widget it propagates to; one record will do.
        if (!m_currentClick && watched->isWidgetType()) {
            m_currentClick = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            // Cleared once the event loop has finished handling this click.
            QTimer::singleShot(0, this, [this] { m_currentClick.reset(); });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

std::optional<QPoint> AppSheetPresenter::clickLocation() const
{
    if (!m_currentClick)
        return std::nullopt;
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return std::nullopt;
    // Relative to the active window's top-left corner: a global click at (500, 300) in a window
    // whose content starts at (100, 50) gives (400, 250).
    return window->mapFromGlobal(*m_currentClick);
}

} // namespace tessary
