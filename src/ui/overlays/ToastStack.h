#pragma once

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>

namespace tessary {

class DeferredWork;
class ToastNotification;
class ToastService;

// The toast service's toasts as a stack of cards: the newest in front, up to two tucked behind it
// peeking 10 and 20 points above and shrunk to 95 % and 90 % while the pointer is away; spread out in
// a column, 8 apart, while it hovers a stack of two or more. Hovering pauses expiry; the stack
// collapses and resumes 0.22 s after the pointer leaves, unless it came back. Lives while the service
// lists a toast (ToastOverlay makes and removes it).
class ToastStack : public QWidget
{
    Q_OBJECT

public:
    // `deferred` runs the collapse (the standard timers when null); it must outlive the stack.
    explicit ToastStack(ToastService &service, DeferredWork *deferred = nullptr, QWidget *parent = nullptr);
    ~ToastStack() override;

    bool isHovering() const { return m_isHovering; }
    bool isExpanded() const;
    ToastNotification *card(const QUuid &id) const;
    // The cards in the service's order, newest first.
    QList<ToastNotification *> cards() const;
    // The hover frame: as wide as the widest card, as tall as the stack, without the shadows' room.
    QSize frameSize() const;

    // The pointer entered or left the stack (also what enter and leave events do).
    void pointerEntered();
    void pointerLeft();

Q_SIGNALS:
    void frameSizeChanged();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void sync();
    void relayout();

    ToastService &m_service;
    DeferredWork *m_deferred;
    bool m_isHovering = false;
    std::unique_ptr<QObject> m_collapseTask;
    QHash<QUuid, QPointer<ToastNotification>> m_cards;
    QHash<QUuid, double> m_heights;
    QSize m_frameSize;
};

} // namespace tessary
