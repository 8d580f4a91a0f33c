/*
 * Lays out the title and subtitle beside a close button, and sends both that button and the Escape
 * key to one callback.
 */
#include "views/wizard/WizardHeader.h"

#include "ui/components/ComponentStyle.h"
#include "ui/overlays/SheetCloseButton.h"
#include "views/wizard/WizardStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace tessary {

// onClose is copied into both handlers and called without a check, so it must hold a function.
WizardHeader::WizardHeader(
    const QString &title, const QString &subtitle, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 16, 24);
    auto *texts = WizardStyle::column(2);
    m_title = WizardStyle::label(title, 20, ComponentStyle::primary(), false, this);
    m_subtitle = WizardStyle::label(subtitle, 11, ComponentStyle::secondary(), false, this);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    layout->addLayout(texts, 1);
    m_close = new SheetCloseButton(-12, this);
    layout->addWidget(m_close, 0, Qt::AlignVCenter);
    connect(m_close, &QAbstractButton::clicked, this, [onClose] { onClose(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Window context makes Escape work wherever the focus is in the window, not just inside this
    // header.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [onClose] { onClose(); });
}

} // namespace tessary
