/*
 * Builds the title row once, in the constructor: a column of texts that takes the spare width and,
 * if a dismiss callback is given, a close button plus an Escape shortcut that both run it. The
 * full title stays in the options, while the label holds only what fits and is cut afresh on each
 * resize.
 */
#include "ui/overlays/SheetHeader.h"

#include "ui/components/ComponentStyle.h"
#include "ui/overlays/SheetCloseButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace tessary {

namespace {

QLabel *headerLabel(const QString &text, qreal pixelSize, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setFont(ComponentStyle::font(pixelSize));
    // Plain text keeps a title with angle brackets from being read as markup.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

SheetHeader::SheetHeader(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = headerLabel(options.title, 20, ComponentStyle::primary());
    m_title->setObjectName(QStringLiteral("sheetTitle"));
    // The Ignored policy keeps the title's text length out of the row's width, so a long title
    // cannot widen the sheet and setting the cut text cannot change the layout's width.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setMinimumWidth(40);
    texts->addWidget(m_title);
    if (options.subtitle) {
        m_subtitle = headerLabel(*options.subtitle, 13, ComponentStyle::secondary());
        m_subtitle->setObjectName(QStringLiteral("sheetSubtitle"));
        m_subtitle->setWordWrap(true);
        texts->addWidget(m_subtitle);
    }
    row->addLayout(texts, 1);
    row->addSpacing(8);
    // With no callback there is neither a button nor a shortcut, so closeButton() is null and
    // Escape is not taken here.
    if (options.onDismiss) {
        m_close = new SheetCloseButton(-12);
        const std::function<void()> dismiss = options.onDismiss;
        connect(m_close, &QAbstractButton::clicked, this, [dismiss] { dismiss(); });
        row->addWidget(m_close, 0, Qt::AlignVCenter);
        // Only a shown, enabled header answers: the sheets below the top one are disabled.
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // Escape works wherever the focus is in the window, not just inside the header.
        escape->setContext(Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, [dismiss] { dismiss(); });
    }
}

QString SheetHeader::displayedTitle() const
{
    return m_title->text();
}

// Cuts from the full title in m_options rather than from the label's text, so words lost in a
// narrow row come back when it widens.
void SheetHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // One line: cut at the end with an ellipsis when the row is too narrow.
    m_title->setText(m_title->fontMetrics().elidedText(m_options.title, Qt::ElideRight, m_title->width()));
}

} // namespace tessary
