/*
 * Draws one choice of a radio-style list as a single large button. Selection is owned by the
 * caller: a click only emits the button's signal, and setSelected then changes the look. The child
 * widgets show the icon, texts and mark, while paintEvent puts the fill and focus ring behind
 * them. Selection and hover are kept in two flags, and a change to either asks for a repaint.
 */
#include "views/wizard/WizardRadioRow.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/SymbolView.h"
#include "ui/tokens/Theme.h"
#include "views/wizard/WizardStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tessary {

WizardRadioRow::WizardRadioRow(
    const QString &icon, const QString &title, const QString &subtitle, bool isSelected, QWidget *parent)
    : QAbstractButton(parent)
    , m_selected(isSelected)
{
    // Qt's own checked state stays unused, so a click cannot mark a row before its owner has
    // accepted the choice.
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->setSpacing(12);
    m_icon = new SymbolView(icon, 16, std::nullopt, this);
    m_icon->setFixedSize(28, 28);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto *texts = WizardStyle::column(2);
    m_title = WizardStyle::label(title, 14, ComponentStyle::primary(), false, this);
    m_subtitle = WizardStyle::label(subtitle, 11, ComponentStyle::secondary(), true, this);
    // The texts, and below them the icon and mark, let mouse events through, so a click on any of
    // them reaches the row.
    for (QLabel *label : { m_title, m_subtitle })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleRow = WizardStyle::row(6);
    m_titleRow->addWidget(m_title);
    m_titleRow->addStretch(1);
    texts->addLayout(m_titleRow);
    texts->addWidget(m_subtitle);
    layout->addLayout(texts, 1);
    m_mark = new SymbolView(QString(), 16, std::nullopt, this);
    layout->addWidget(m_mark, 0, Qt::AlignVCenter);
    for (QWidget *child : { static_cast<QWidget *>(m_icon), static_cast<QWidget *>(m_mark) })
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    applySelection();
}

// Returns early when nothing changes, so callers can set every row after each change at little
// cost.
void WizardRadioRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    applySelection();
}

void WizardRadioRow::addTitleAccessory(QWidget *accessory)
{
    accessory->setParent(this);
    // The last item of the title row is its stretch, so count() - 1 inserts just before it. With
    // title and stretch the count is 2 and the first accessory goes to index 1; a second goes to
    // index 2, after the first.
    m_titleRow->insertWidget(m_titleRow->count() - 1, accessory, 0, Qt::AlignVCenter);
}

QString WizardRadioRow::title() const
{
    return m_title->text();
}

QSize WizardRadioRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize WizardRadioRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

// The subtitle wraps, so a narrower row can need more height; the layout works this out from its
// children.
int WizardRadioRow::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

void WizardRadioRow::applySelection()
{
    m_icon->setColor(m_selected ? Theme::accent() : ComponentStyle::secondary());
    m_mark->setSymbol(m_selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"));
    m_mark->setColor(m_selected ? Theme::accent() : ComponentStyle::withAlpha(ComponentStyle::secondary(), 0.5));
    update();
}

// Selection wins over hover, so a selected row keeps its fill under the pointer; with neither, the
// fill is transparent.
void WizardRadioRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = ComponentStyle::scheme();
    QColor fill = Qt::transparent;
    if (m_selected)
        fill = Theme::pressedFill(scheme);
    else if (m_hovering)
        fill = Theme::hoverFill(scheme);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, fill);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::accent(), 2));
        // A pen 2 wide is centred on its path, so the outline is moved in by 1 to keep the whole
        // ring inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

void WizardRadioRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void WizardRadioRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

} // namespace tessary
