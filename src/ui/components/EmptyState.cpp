/*
 * Builds a column of symbol, title, optional subtitle and optional actions, held in the middle by
 * equal stretches above and below. The constructor creates the labels first and then calls
 * applyColors, which changeEvent repeats when the palette changes, so the texts and the symbol
 * pick up the current ComponentStyle colours.
 */
#include "ui/components/EmptyState.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/SymbolImage.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

namespace {

// Asks for its colour while painting, so a plain update() is enough to recolour it.
class LargeSymbol : public QWidget
{
public:
    LargeSymbol(const QString &symbol, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setFixedSize(38, 38);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImage::paint(painter, QRectF(rect()), m_symbol, ComponentStyle::tertiary());
    }

private:
    QString m_symbol;
};

} // namespace

EmptyState::EmptyState(
    const QString &icon, const QString &title, const QString &subtitle, QWidget *actions, QWidget *parent)
    : QWidget(parent)
    , m_icon(new LargeSymbol(icon, this))
    , m_title(new QLabel(title, this))
    , m_actions(actions)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(16);
    layout->addStretch(1);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_title->setFont(ComponentStyle::font(17));
    m_title->setAlignment(Qt::AlignCenter);
    texts->addWidget(m_title);
    if (!subtitle.isEmpty()) {
        m_subtitle = new QLabel(subtitle, this);
        m_subtitle->setFont(ComponentStyle::font(13));
        m_subtitle->setAlignment(Qt::AlignCenter);
        m_subtitle->setWordWrap(true);
        texts->addWidget(m_subtitle);
    }
    layout->addLayout(texts);
    // The 8 is added to the layout's own spacing of 16, which makes up the 24; the actions become
    // a child of this widget.
    if (actions) {
        // Buttons stand 24 points below the texts.
        layout->addSpacing(8);
        actions->setParent(this);
        layout->addWidget(actions, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    applyColors();
}

// Only the height has a floor: a hint of 180 becomes 240, while 300 stays 300.
QSize EmptyState::minimumSizeHint() const
{
    const QSize hint = QWidget::minimumSizeHint();
    return { hint.width(), std::max(hint.height(), 240) };
}

void EmptyState::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

// Palettes are set on the labels, not on this widget, so the call from changeEvent does not
// trigger itself again. The subtitle is null when its text was empty.
void EmptyState::applyColors()
{
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, ComponentStyle::primary());
    m_title->setPalette(titlePalette);
    if (m_subtitle) {
        QPalette subtitlePalette = m_subtitle->palette();
        subtitlePalette.setColor(QPalette::WindowText, ComponentStyle::tertiary());
        m_subtitle->setPalette(subtitlePalette);
    }
    m_icon->update();
}

} // namespace tessary
