/*
 * Draws a path or command as elided text, with a hover plate behind it and small action buttons at
 * the right end. Enter and leave events animate the plate through m_plate, whose value changes
 * trigger repaints, and call refreshButtons, which sets the copy button's look, shows or hides the
 * buttons and places them. The size hints, the painted text width and the button positions rest on
 * the same buttonSide and spacing, so they stay in agreement.
 */
#include "ui/components/PathHoverChip.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/FileManagerReveal.h"
#include "ui/components/HoverIconButton.h"
#include "ui/tokens/ColorMath.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/StatusTones.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace tessary {

namespace {

// Equals HoverIconButton::side() for the size 11 and padding 3 used below, 11 + 2 x 3; a change to
// one needs a change to the other.
constexpr int buttonSide = 17;
constexpr int spacing = 3;

} // namespace

PathHoverChip::PathHoverChip(const QString &path, const QString &placeholder, bool monospaced, bool canReveal,
    bool isCode, std::function<void()> onRun, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
    , m_placeholder(placeholder)
    , m_monospaced(monospaced)
    , m_canReveal(canReveal)
    , m_isCode(isCode)
    , m_onRun(std::move(onRun))
    , m_reveal(&FileManagerReveal::reveal)
    , m_copy(new HoverIconButton(QStringLiteral("doc.on.doc"), 11, 3, std::nullopt, {}, this))
    , m_plate(new MotionDriver(this, 0))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_copy, &QAbstractButton::clicked, this, &PathHoverChip::copyPath);
    // The run and reveal buttons are made only when asked for, which is why the loops below test
    // each pointer.
    if (m_onRun) {
        m_run = new HoverIconButton(QStringLiteral("play.fill"), 11, 3, std::nullopt, tr("Run in terminal"), this);
        connect(m_run, &QAbstractButton::clicked, this, [this] { m_onRun(); });
    }
    if (m_canReveal) {
        m_revealButton = new HoverIconButton(
            QStringLiteral("arrow.up.forward.app"), 11, 3, std::nullopt, tr("Open in the file manager"), this);
        connect(m_revealButton, &QAbstractButton::clicked, this, &PathHoverChip::revealPath);
    }
    connect(m_plate, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
    refreshButtons();
}

void PathHoverChip::setPath(const QString &path)
{
    m_path = path;
    setAccessibleName(shownText());
    refreshButtons();
    updateGeometry();
    update();
}

QString PathHoverChip::shownText() const
{
    return m_path.isEmpty() ? m_placeholder : m_path;
}

QColor PathHoverChip::textColor() const
{
    if (m_path.isEmpty())
        return colorFromHSB(220.0 / 360.0, 0.03, 0.56);
    return ComponentStyle::scheme() == ColorScheme::dark ? QColor(Qt::white) : colorFromHSB(220.0 / 360.0, 0.08, 0.11);
}

QFont PathHoverChip::textFont() const
{
    if (m_isCode)
        return ComponentStyle::monospaceFont(12);
    return m_monospaced ? ComponentStyle::monospaceFont(13) : ComponentStyle::font(13);
}

QList<HoverIconButton *> PathHoverChip::actionButtons() const
{
    QList<HoverIconButton *> buttons;
    for (HoverIconButton *button : { m_copy, m_run, m_revealButton }) {
        // isHidden tells whether the button itself was hidden, so the list is right even while the
        // window is not on screen.
        if (button && !button->isHidden())
            buttons.append(button);
    }
    return buttons;
}

// Depends on the configured actions, not on which buttons are showing at the moment, so the list
// is the same with and without hover.
QStringList PathHoverChip::accessibilityActions() const
{
    if (m_path.isEmpty())
        return {};
    QStringList actions { m_isCode ? tr("Copy command") : tr("Copy path") };
    if (m_onRun)
        actions.append(tr("Run in terminal"));
    if (m_canReveal)
        actions.append(tr("Open in the file manager"));
    return actions;
}

void PathHoverChip::copyPath()
{
    if (m_path.isEmpty())
        return;
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_path);
    // Set before refreshButtons, which reads it to switch to the checkmark and the "Copied" help
    // text.
    m_justCopied = true;
    refreshButtons();
    // Each copy's reset stands; a later copy does not postpone it.
    QPointer<PathHoverChip> self(this);
    // The chip is the timer's context object, so the callback is dropped if the chip is destroyed
    // first.
    QTimer::singleShot(copiedMilliseconds, this, [self] {
        if (!self)
            return;
        self->m_justCopied = false;
        self->refreshButtons();
    });
}

void PathHoverChip::revealPath()
{
    if (!m_path.isEmpty() && m_reveal)
        m_reveal(m_path);
}

void PathHoverChip::setRevealHandler(std::function<void(const QString &)> handler)
{
    m_reveal = std::move(handler);
}

// Counts the buttons that exist, shown or not, at 20 each: 20 for copy alone, 60 for all three.
int PathHoverChip::buttonsWidth() const
{
    int width = 0;
    for (const HoverIconButton *button : { m_copy, m_run, m_revealButton }) {
        if (button)
            width += spacing + buttonSide;
    }
    return width;
}

QSize PathHoverChip::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    const int text = metrics.horizontalAdvance(shownText()) + 1;
    // Room for the buttons is kept, so the layout does not jump when they show.
    const int buttons = m_path.isEmpty() ? 0 : buttonsWidth();
    // 17 is also the side of a button, so a small font cannot make the chip too low for them.
    const int height = std::max(17, metrics.height());
    return { 2 * horizontalMargin + text + buttons, 2 * verticalMargin + height };
}

// Leaves 40 for the text, which paintEvent shortens in the middle when it does not fit.
QSize PathHoverChip::minimumSizeHint() const
{
    return { 2 * horizontalMargin + 40 + (m_path.isEmpty() ? 0 : buttonsWidth()), sizeHint().height() };
}

void PathHoverChip::refreshButtons()
{
    const bool active = isActive();
    m_copy->setSystemImage(m_justCopied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    m_copy->setTint(m_justCopied ? std::optional(Theme::successColor()) : std::nullopt);
    m_copy->setHelp(m_justCopied ? tr("Copied") : m_isCode ? tr("Copy command") : tr("Copy path"));
    for (HoverIconButton *button : { m_copy, m_run, m_revealButton }) {
        if (button)
            button->setVisible(active);
    }
    placeButtons();
}

// Works from the right edge inward, so the order on screen is copy, run, reveal. With all three,
// their left edges lie 57, 37 and 17 before the right margin, and the remaining 3 of the 60 from
// buttonsWidth separate copy from the text.
void PathHoverChip::placeButtons()
{
    int x = width() - horizontalMargin;
    const int y = (height() - buttonSide) / 2;
    for (HoverIconButton *button : { m_revealButton, m_run, m_copy }) {
        if (!button)
            continue;
        x -= buttonSide;
        button->setGeometry(x, y, buttonSide, buttonSide);
        x -= spacing;
    }
}

void PathHoverChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double plate = m_plate->value();
    if (plate > 0.001) {
        const qreal scale = 0.92 + 0.08 * plate;
        const QRectF box = QRectF(rect());
        // Scale and opacity belong to the plate alone; restore() drops them before the text is
        // drawn. The two translations make the scaling start from the centre instead of the top
        // left corner.
        painter.save();
        painter.translate(box.center());
        painter.scale(scale, scale);
        painter.translate(-box.center());
        // Opacity has to lie between 0 and 1, while the scale above follows the raw value: 0.5
        // gives 0.96.
        painter.setOpacity(std::clamp(plate, 0.0, 1.0));
        const bool dark = ComponentStyle::scheme() == ColorScheme::dark;
        painter.setPen(Qt::NoPen);
        painter.setBrush(PlatformColors::ultraThinMaterial(ComponentStyle::scheme()));
        painter.drawRoundedRect(box, 8, 8);
        painter.setPen(QPen(dark ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 20), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        painter.restore();
    }
    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(textColor());
    const int buttons = m_path.isEmpty() ? 0 : buttonsWidth();
    // The buttons' room is set aside even while they are hidden, so the text does not shift when
    // they show. A very narrow chip gets width 0, not a negative one.
    const QRect textRect(horizontalMargin, 0, std::max(0, width() - 2 * horizontalMargin - buttons), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(shownText(), Qt::ElideMiddle, textRect.width()));
}

void PathHoverChip::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    // The plate is not raised for a mere placeholder, whereas leaving animates back to 0 in either
    // case.
    if (!m_path.isEmpty())
        m_plate->animateTo(1, MotionCurve::spring(0.34, 0.66));
    refreshButtons();
}

void PathHoverChip::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    m_plate->animateTo(0, MotionCurve::easeOut(0.14));
    refreshButtons();
}

void PathHoverChip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

} // namespace tessary
