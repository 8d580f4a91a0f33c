/*
 * Copies a string on a click and confirms it with a check mark. A plain value goes straight to the
 * clipboard and then to markCopied; a secret first passes an asynchronous gate, and markCopied
 * runs only if that reports success. setShowCopied holds the visible state, announces changes and
 * starts the timer that ends it.
 */
#include "ui/components/CopyButton.h"

#include "core/FireAndForget.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/SecretCopyGate.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace tessary {

namespace {

// The button may be destroyed while this waits, so it is held by a QPointer and checked
// afterwards. The value is taken by copy to stay valid in the coroutine across the wait.
QCoro::Task<void> copySecretThenConfirm(QPointer<CopyButton> button, QString value)
{
    const bool copied = co_await SecretCopyGate::copySecret(value, CopyButton::tr("copy a secret"));
    if (copied && button)
        button->markCopied();
}

} // namespace

CopyButton::CopyButton(const QString &value, bool isSecret, QWidget *parent)
    : QAbstractButton(parent)
    , m_value(value)
    , m_isSecret(isSecret)
{
    setFixedSize(18, 18);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("Copy"));
    new FocusRing(this, FocusRing::standard(4));
    connect(this, &QAbstractButton::clicked, this, &CopyButton::copy);
}

void CopyButton::setShowCopied(bool shown)
{
    if (m_showCopied == shown)
        return;
    m_showCopied = shown;
    update();
    Q_EMIT showCopiedChanged(shown);
    // Only showing starts a timer, so the reset's own call with false ends the chain.
    if (shown) {
        QPointer<CopyButton> self(this);
        QTimer::singleShot(copiedMilliseconds, this, [self] {
            if (self)
                self->setShowCopied(false);
        });
    }
}

QString CopyButton::currentSymbol() const
{
    return m_showCopied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
}

QColor CopyButton::symbolColor() const
{
    if (m_showCopied)
        return Theme::successColor().resolved();
    return m_hovering ? Theme::accent() : ComponentStyle::secondary();
}

void CopyButton::copy()
{
    if (m_isSecret) {
        fireAndForget(copySecretThenConfirm(QPointer<CopyButton>(this), m_value));
        return;
    }
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_value);
    markCopied();
}

void CopyButton::markCopied()
{
    // Each press schedules its own reset, which a later press does not cancel.
    if (m_showCopied) {
        // setShowCopied(true) would return early here, so the timer is started directly. With
        // presses at 0 and 1000 ms the mark goes at 1500, and the second reset at 2500 finds it
        // already off.
        QPointer<CopyButton> self(this);
        QTimer::singleShot(copiedMilliseconds, this, [self] {
            if (self)
                self->setShowCopied(false);
        });
        return;
    }
    setShowCopied(true);
}

void CopyButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hover tint gives way to the check mark and is left out when the button cannot be
    // pressed.
    if (m_hovering && !m_showCopied && isEnabled()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ComponentStyle::withAlpha(Theme::accent(), 0.1));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    SymbolImage::paint(painter, QRectF(3, 3, 12, 12), currentSymbol(), symbolColor());
}

void CopyButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void CopyButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

} // namespace tessary
