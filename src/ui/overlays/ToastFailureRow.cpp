/*
 * Shows one failure as a document symbol with its path above a code and message line. The path
 * label keeps the full text and cuts it to its current width each time it paints, so it follows
 * resizes by itself, and displayedPath() reports the same cut text.
 */
#include "ui/overlays/ToastFailureRow.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/RowHover.h"
#include "ui/components/SymbolView.h"
#include "ui/tokens/StatusTones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

ElidedPathLabel::ElidedPathLabel(const QString &text, const QFont &font, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setFont(font);
    // The Ignored width lets the row decide how wide the path is; a long path is cut instead of
    // stretching the card.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QString ElidedPathLabel::displayedText() const
{
    return fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
}

QSize ElidedPathLabel::sizeHint() const
{
    return { fontMetrics().horizontalAdvance(m_text), fontMetrics().height() };
}

// A minimum width of 0 lets the layout squeeze the label below its full text, with the height
// still kept to one line.
QSize ElidedPathLabel::minimumSizeHint() const
{
    return { 0, fontMetrics().height() };
}

void ElidedPathLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(ComponentStyle::primary());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, displayedText());
}

ToastFailureRow::ToastFailureRow(const ToastFailure &failure, QWidget *parent)
    : QWidget(parent)
    , m_failure(failure)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(3);

    auto *pathRow = new QHBoxLayout;
    pathRow->setSpacing(6);
    pathRow->addWidget(new SymbolView(QStringLiteral("doc"), 12, ComponentStyle::secondary()));
    m_path = new ElidedPathLabel(failure.path, ComponentStyle::monospaceFont(12));
    // The stretch gives the path all the width that the symbol leaves.
    pathRow->addWidget(m_path, 1);
    column->addLayout(pathRow);

    m_detail = new QLabel(detailText());
    m_detail->setFont(ComponentStyle::monospaceFont(12));
    m_detail->setWordWrap(true);
    QPalette palette = m_detail->palette();
    // The colour is resolved here, when the row is built.
    palette.setColor(QPalette::WindowText, Theme::dangerColor().resolved());
    m_detail->setPalette(palette);
    // Two lines at most; what does not fit is cut.
    m_detail->setMaximumHeight(2 * m_detail->fontMetrics().lineSpacing());
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_detail);

    new RowHover(this, 0, 0, true);
}

QString ToastFailureRow::displayedPath() const
{
    return m_path->displayedText();
}

// Both values go in with one arg() call, so a "%2" inside the code is left as text and not
// replaced by the message.
QString ToastFailureRow::detailText() const
{
    return tr("%1 · %2").arg(m_failure.code, m_failure.message);
}

} // namespace tessary
