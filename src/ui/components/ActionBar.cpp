/*
 * Builds the button row once in the constructor and then routes clicks and keys to the actions in
 * the options. Return and Escape arrive through the bar's own key handler or through an event
 * filter on its window; both end in one shortcut handler that clicks the matching button, so a key
 * runs the same action as the mouse. The disabled flag lives in the options, and the confirm
 * button's state and opacity are refreshed from it.
 */
#include "ui/components/ActionBar.h"

#include "ui/styles/DestructiveButtonStyle.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace tessary {

ActionBar::ActionBar(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(8);
    if (m_options.leadingContent)
        row->addWidget(m_options.leadingContent);
    row->addStretch(1);
    // Without a cancel button m_cancel stays null, and handleShortcut then leaves Escape
    // unhandled. The button exists only with an action set, so its click needs no check, unlike
    // the confirm button's.
    if (m_options.cancelTitle && m_options.onCancel) {
        m_cancel = new StyledButton(
            *m_options.cancelTitle, std::shared_ptr<const ButtonStyle>(std::make_shared<SecondaryButtonStyle>()), this);
        connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_options.onCancel(); });
        row->addWidget(m_cancel);
    }
    if (m_options.isDestructive) {
        DestructiveButtonStyle style;
        style.compact = true;
        style.prominent = false;
        m_confirm = new StyledButton(m_options.confirmTitle,
            std::shared_ptr<const ButtonStyle>(std::make_shared<DestructiveButtonStyle>(style)), this);
    } else {
        m_confirm = new StyledButton(m_options.confirmTitle,
            std::shared_ptr<const ButtonStyle>(std::make_shared<PrimaryButtonStyle>(true)), this);
    }
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        if (m_options.onConfirm)
            m_options.onConfirm();
    });
    row->addWidget(m_confirm);
    // The effect has to be installed before refreshConfirm, which casts and dereferences it.
    m_confirm->setGraphicsEffect(new QGraphicsOpacityEffect(m_confirm));
    refreshConfirm();
    // Return and Escape reach the bar from anywhere in its window.
    if (m_options.useKeyboardShortcuts && parent)
        window()->installEventFilter(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ActionBar::setConfirmDisabled(bool disabled)
{
    m_options.isConfirmDisabled = disabled;
    refreshConfirm();
}

void ActionBar::refreshConfirm()
{
    m_confirm->setEnabled(!m_options.isConfirmDisabled);
    static_cast<QGraphicsOpacityEffect *>(m_confirm->graphicsEffect())
        ->setOpacity(m_options.isConfirmDisabled ? 0.6 : 1.0);
}

// True means the key is used up and must go no further; false lets the caller pass it on.
bool ActionBar::handleShortcut(int key)
{
    if (!m_options.useKeyboardShortcuts)
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_confirm->isEnabled())
            m_confirm->click();
        // A disabled confirm button swallows Return rather than let it trigger something else.
        return true;
    }
    if (key == Qt::Key_Escape && m_options.cancelUsesEscape && m_cancel) {
        m_cancel->click();
        return true;
    }
    return false;
}

void ActionBar::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad carries KeypadModifier, so that counts as a plain key. Accepting the
    // event stops it from travelling up to the window, where the filter would handle it a second
    // time.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (handleShortcut(event->key())) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool ActionBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        // A focused button or text area keeps its own Return.
        QWidget *focus = QApplication::focusWidget();
        // The confirm button is left out because the bar's Return clicks that very button. With
        // the focus on the cancel button, Return isn't turned into a confirm, while Escape still
        // goes to the bar.
        const bool focusOwnsReturn = focus && focus != m_confirm && qobject_cast<QAbstractButton *>(focus);
        if (plain && isVisible() && !(focusOwnsReturn && key->key() != Qt::Key_Escape)) {
            if (event->type() == QEvent::KeyPress && handleShortcut(key->key()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ActionBar::paintEvent(QPaintEvent *)
{
    if (!m_options.showBackground)
        return;
    const QColor fill = m_options.material.value_or(PlatformColors::ultraThinMaterial(Theme::effectiveColorScheme()));
    QPainter(this).fillRect(rect(), fill);
}

} // namespace tessary
