#include "app/terminal/TerminalTabChip.h"

#include "ui/components/AssetIcon.h"
#include "ui/components/ComponentStyle.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/MotionCurve.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/Theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessary {

namespace {

// The chip's leading 16-point square: the terminal artwork, or while the chip is hovered a small
// close mark on a faint circle (cross-fading).
class ChipIconButton : public QAbstractButton
{
public:
    ChipIconButton(const TerminalTabChip *chip, QWidget *parent)
        : QAbstractButton(parent)
        , m_chip(chip)
    {
        setFixedSize(16, 16);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
        m_artwork = new AssetIcon(QStringLiteral("icon-terminal"), QStringLiteral("terminal"), 12, this);
        m_artwork->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_artwork->move(2, 2);
    }

    void refresh()
    {
        m_artwork->setVisible(!m_chip->isHovering());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_chip->isHovering())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ComponentStyle::primary();
        const QRectF circle(0, 2, 12, 12); // 2 points left of the square's centre
        painter.setPen(Qt::NoPen);
        painter.setBrush(ComponentStyle::withAlpha(primary, 0.2));
        painter.drawEllipse(circle);
        SymbolImage::paint(painter, circle.adjusted(2, 2, -2, -2), QStringLiteral("xmark"), primary);
    }

private:
    const TerminalTabChip *m_chip;
    AssetIcon *m_artwork = nullptr;
};

} // namespace

TerminalTabChip::TerminalTabChip(const QString &title, bool isActive, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_active(isActive)
    , m_actions(std::move(actions))
{
    setAttribute(Qt::WA_Hover);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);

    auto *icon = new ChipIconButton(this, this);
    m_icon = icon;
    connect(icon, &QAbstractButton::clicked, this, [this] {
        if (m_hovering) {
            if (m_actions.onClose)
                m_actions.onClose();
        } else if (m_actions.onSelect) {
            m_actions.onSelect();
        }
    });
    layout->addWidget(icon);

    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(ComponentStyle::font(12, QFont::Normal));
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_label);

    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(tr("Tab name"));
    m_field->setFont(ComponentStyle::font(12, QFont::Normal));
    m_field->setMinimumWidth(36);
    m_field->setTextMargins(4, 0, 4, 0);
    m_field->hide();
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, &TerminalTabChip::commitRename);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        const int width = m_field->fontMetrics().horizontalAdvance(text.isEmpty() ? m_field->placeholderText() : text);
        m_field->setFixedWidth(std::max(36, width + 16));
    });
    layout->addWidget(m_field);

    m_hover = new MotionDriver(this);
    connect(m_hover, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));

    setAccessibleName(title);
    refresh();
}

void TerminalTabChip::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    refresh();
}

void TerminalTabChip::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    refresh();
}

void TerminalTabChip::refresh()
{
    m_label->setText(m_title);
    m_label->setVisible(!m_editing);
    m_field->setVisible(m_editing);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, m_active ? ComponentStyle::primary() : ComponentStyle::secondary());
    m_label->setPalette(palette);
    static_cast<ChipIconButton *>(m_icon)->refresh();
    update();
}

void TerminalTabChip::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hover->animateTo(hovering ? 1 : 0, MotionCurve::easeOut(0.15));
    refresh();
}

void TerminalTabChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = Theme::effectiveColorScheme();
    QColor fill;
    if (m_active)
        fill = Theme::pressedFill(scheme);
    else
        fill = ComponentStyle::withAlpha(Theme::hoverFill(scheme), m_hover->value());
    if (fill.alpha() == 0)
        return;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, fill);
}

void TerminalTabChip::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void TerminalTabChip::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void TerminalTabChip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_editing && m_actions.onSelect)
        m_actions.onSelect();
    QWidget::mousePressEvent(event);
}

void TerminalTabChip::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_editing)
        beginRename();
    else
        QWidget::mouseDoubleClickEvent(event);
}

void TerminalTabChip::beginRename()
{
    if (m_actions.onSelect)
        m_actions.onSelect();
    m_field->setText(m_title);
    m_editing = true;
    refresh();
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->selectAll();
}

void TerminalTabChip::commitRename()
{
    if (!m_editing)
        return;
    m_editing = false;
    refresh();
    if (m_actions.onRename)
        m_actions.onRename(m_field->text());
}

void TerminalTabChip::cancelRename()
{
    m_editing = false;
    refresh();
}

bool TerminalTabChip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            cancelRename();
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            commitRename();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessary
