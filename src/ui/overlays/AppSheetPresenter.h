#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace tessary {

class DeferredWork;

// Sheets (settings pages, editors, confirmations, wizards) are not windows of their own: each one is
// an entry in this one ordered stack, and the main window draws the stack as cards over its content
// (`AppSheetHost`). Any view may present through the shared presenter; it need not live inside the
// main window. GUI thread only.
//
// Dismissal has two phases: the entry is first marked dismissing (its card animates out and no longer
// counts as active), then removed 0.22 s later. A sheet presented again during that time stays: the
// earlier removal only takes the presentation it was scheduled for.
class AppSheetPresenter : public QObject
{
    Q_OBJECT

public:
    static constexpr double removalDelay = 0.22;

    struct Entry
    {
        // Identity of the presentation, chosen by the presenting side.
        QUuid id;
        // Builds the sheet's content; the card takes ownership. Called again when the entry is
        // replaced in place.
        std::function<QWidget *()> make;
        // Asks the presenting side to end the presentation (it resets its own state, then dismisses).
        std::function<void()> onDismiss;
        // The card takes its content's width instead of the 420 to 640 range.
        bool sizesToContent = false;
        // The content scrolls by itself; otherwise the card wraps it in a scroll view that grows
        // with it.
        bool scrollsItsOwnContent = false;
        // Where the click that opened the sheet happened, in the window's coordinates (top-left
        // origin); absent when no click opened it. The card grows out of this point.
        std::optional<QPoint> openLocation;
        bool isDismissing = false;
        // Counts presentations of this id, so a removal scheduled for one leaves a later one alone.
        quint64 generation = 0;
    };

    // `deferred` runs the removals (the standard timers when null); it must outlive the presenter.
    explicit AppSheetPresenter(DeferredWork *deferred = nullptr, QObject *parent = nullptr);
    ~AppSheetPresenter() override;

    // The instance the application built.
    static AppSheetPresenter &shared();

    // Bottom sheet first, top sheet last. Dismissing entries stay here until they are removed.
    const QList<Entry> &stack() const { return m_stack; }
    // A sheet is active while some entry is not dismissing.
    bool hasActiveSheet() const;
    // The last entry that is not dismissing.
    std::optional<QUuid> topSheetId() const;

    // Pushes a new entry on top, or replaces the entry with the same id in place (keeping its place
    // and open location, and ending a dismissal in progress).
    void present(const QUuid &id, std::function<void()> onDismiss, bool sizesToContent, bool scrollsItsOwnContent,
        std::function<QWidget *()> content);
    // Starts the entry's dismissal; it is removed 0.22 s later. Never calls `onDismiss`.
    void dismiss(const QUuid &id);
    // Asks every active sheet to end (its `onDismiss`, topmost first) and starts each dismissal.
    void dismissAll();

    // What a sheet's content reads from the card it is in: the action that ends its presentation (does
    // nothing outside a card) and the height offered to it (600 outside a card).
    static std::function<void()> dismissAction(const QWidget *inside);
    static int maxHeight(const QWidget *inside);

Q_SIGNALS:
    // Every change of the stack: append, replacement, a dismissal starting, a removal.
    void stackChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void remove(const QUuid &id, quint64 generation);
    std::optional<QPoint> clickLocation() const;

    QList<Entry> m_stack;
    quint64 m_nextGeneration = 1;
    DeferredWork *m_deferred;
    // The mouse press or release being handled right now, in global coordinates.
    std::optional<QPoint> m_currentClick;
};

} // namespace tessary
