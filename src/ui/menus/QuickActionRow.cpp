/*
 * Draws a menu row and keeps it registered with the navigator of its menu level. showEvent() finds
 * the navigator, registers the row under its id and reports its position; hideEvent() takes it out
 * again. Pointer entry sets the hover flag and moves the navigator's focus, and the navigator's
 * focus signal repaints the row. paintEvent() reads the resulting state through showsFill() and
 * showsFocusRing(), so changes to that state need only an update().
 */
#include "ui/menus/QuickActionRow.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/IconRegistry.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

// sizeHint(), resizeEvent() and paintEvent() all do their layout from these values, so a change to
// how one of them uses a value must be matched in the others or titles get cut short.
constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 5;
constexpr int spacing = 10;
constexpr int iconSlot = 16;
constexpr qreal titleSize = 13;
constexpr qreal chevronSize = 11;

} // namespace

QuickActionRow::QuickActionRow(
    const QString &title, const std::optional<QString> &iconName, bool isCustomIcon, bool hasChevron, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName.value_or(QString()))
    , m_isCustomIcon(isCustomIcon)
    , m_hasChevron(hasChevron)
{
    setText(title);
    setFont(ComponentStyle::font(titleSize));
    // The row does not take Qt's keyboard focus; its highlight comes from the owner or the
    // navigator instead.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    // The ring is decided at paint time, so a change of its visibility needs a repaint.
    if (FocusVisibilityService::isAvailable())
        connect(&FocusVisibilityService::shared(), &FocusVisibilityService::showsFocusRingsChanged, this,
            qOverload<>(&QWidget::update));
}

void QuickActionRow::setFocused(bool focused)
{
    if (m_ownerFocused == focused)
        return;
    m_ownerFocused = focused;
    update();
}

bool QuickActionRow::isHighlighted() const
{
    // Two independent sources: the owner's flag, or the navigator's focus on this row's id.
    // Clearing one leaves the row highlighted if the other still holds.
    return m_ownerFocused || (m_navigator && m_navigator->focusedRowId() == m_rowId);
}

bool QuickActionRow::showsFill() const
{
    return m_hovered || isHighlighted();
}

QColor QuickActionRow::fillColor() const
{
    const ColorScheme scheme = ComponentStyle::scheme();
    if (isDestructive())
        return withOpacity(Theme::dangerTint().resolved(scheme), scheme == ColorScheme::dark ? 0.14 : 0.06);
    return Theme::hoverFill(scheme);
}

bool QuickActionRow::showsFocusRing() const
{
    return isHighlighted() && isEnabled() && FocusVisibilityService::isAvailable()
        && FocusVisibilityService::shared().showsFocusRings();
}

QColor QuickActionRow::iconColor() const
{
    return ComponentStyle::secondary();
}

QColor QuickActionRow::titleColor() const
{
    return ComponentStyle::primary();
}

void QuickActionRow::setIconWidget(QWidget *widget)
{
    m_iconWidget = widget;
    if (widget) {
        // The row becomes the parent and so owns the widget. Making it transparent for the mouse
        // lets hover and clicks over the icon reach the row.
        widget->setParent(this);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    updateGeometry();
}

bool QuickActionRow::hasIconSlot() const
{
    return !m_iconName.isEmpty() || m_iconWidget;
}

QSize QuickActionRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The title's width is rounded up and given one spare pixel so that the text is not elided at
    // this size. A title 60.3 wide gives 4 + 20 + 61 + 1 = 86, and an icon slot adds 26 for 112.
    int width = 2 * bleed + 2 * horizontalPadding + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    if (hasIconSlot())
        width += iconSlot + spacing;
    if (m_hasChevron)
        width += spacing + IconRegistry::sideForFontSize(chevronSize);
    // The taller of the text line and the icon sets the height, so rows with and without an icon
    // come out equally high.
    const int content = std::max(metrics.height(), IconRegistry::sideForFontSize(12));
    return QSize(width, 2 * bleed + 2 * verticalPadding + content);
}

QRect QuickActionRow::frameRect() const
{
    return rect().adjusted(bleed, bleed, -bleed, -bleed);
}

void QuickActionRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    if (m_iconWidget) {
        const QRect frame = frameRect();
        // The widget is limited to the slot and the frame height, then centred. One that is 12
        // wide sits 2 pixels into the 16 pixel slot.
        const QSize size = m_iconWidget->sizeHint().boundedTo(QSize(iconSlot, frame.height()));
        m_iconWidget->setGeometry(frame.x() + horizontalPadding + (iconSlot - size.width()) / 2,
            frame.y() + (frame.height() - size.height()) / 2, size.width(), size.height());
    }
}

void QuickActionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // As a QRectF, right() is x + width, without the one pixel offset of QRect::right() that would
    // shift the chevron and title edge.
    const QRectF frame = frameRect();
    if (showsFill()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fillColor());
        painter.drawRoundedRect(frame, 6, 6);
    }
    if (showsFocusRing()) {
        FocusRing::Spec spec = FocusRing::standard(6);
        spec.showsOnPointerFocus = false;
        FocusRing::paint(painter, frame, spec, Theme::accent());
    }
    qreal x = frame.x() + horizontalPadding;
    if (hasIconSlot()) {
        if (!m_iconWidget) {
            const qreal side = m_isCustomIcon ? 12 : IconRegistry::sideForFontSize(12);
            const QRectF box(x + (iconSlot - side) / 2, frame.center().y() - side / 2, side, side);
            SymbolImage::paint(painter, box, m_iconName, iconColor());
        }
        // The slot's width is used up even when a child widget fills it, since that widget paints
        // itself.
        x += iconSlot + spacing;
    }
    qreal right = frame.right() - horizontalPadding;
    if (m_hasChevron) {
        const qreal side = IconRegistry::sideForFontSize(chevronSize);
        const QRectF box(right - side, frame.center().y() - side / 2, side, side);
        SymbolImage::paint(painter, box, QStringLiteral("chevron.right"), ComponentStyle::secondary());
        // The title ends before the chevron, with the same gap that sizeHint() reserves.
        right -= side + spacing;
    }
    painter.setPen(titleColor());
    painter.setFont(font());
    // The width is held at zero or more, because a very narrow row can leave right to the left of
    // x.
    const QRectF titleRect(x, frame.y(), std::max<qreal>(0, right - x), frame.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(titleRect.width())));
}

PopupMenuNavigator::Row QuickActionRow::navigatorRow()
{
    // A plain row registers without callbacks; subclasses supply what the keys should do.
    return {};
}

void QuickActionRow::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // Looked up on each show rather than in the constructor, as the row may not be in its menu yet
    // when it is built. If the navigator changed, the old one's signals are disconnected first.
    PopupMenuNavigator *navigator = PopupMenuNavigator::find(this);
    if (m_navigator != navigator) {
        if (m_navigator)
            disconnect(m_navigator, nullptr, this, nullptr);
        m_navigator = navigator;
        if (navigator)
            connect(navigator, &PopupMenuNavigator::focusedRowIdChanged, this, qOverload<>(&QWidget::update));
    }
    if (m_navigator) {
        PopupMenuNavigator::Row row = navigatorRow();
        row.minY = 0;
        // Registration must come before reportMinY(), because the navigator ignores positions of
        // rows it does not know. The zero set above is only a placeholder until then.
        m_navigator->registerRow(m_rowId, std::move(row));
        reportMinY();
    }
    appeared();
}

void QuickActionRow::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    if (m_navigator)
        m_navigator->unregisterRow(m_rowId);
    // Cleared here so that a row hidden under the pointer does not show as hovered when it appears
    // again.
    m_hovered = false;
}

void QuickActionRow::moveEvent(QMoveEvent *event)
{
    QAbstractButton::moveEvent(event);
    reportMinY();
}

// Measured from the top of the window, so rows nested in different containers can be compared with
// each other.
void QuickActionRow::reportMinY()
{
    // Dropped while not registered: the navigator ignores unknown rows.
    if (m_navigator)
        m_navigator->setRowMinY(m_rowId, mapTo(window(), QPoint(0, 0)).y());
}

void QuickActionRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    if (m_navigator)
        m_navigator->focusFromPointer(m_rowId);
    update();
}

void QuickActionRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // Only the hover flag is cleared. The navigator is not told, so the row stays filled while it
    // is still the focused one.
    m_hovered = false;
    update();
}

} // namespace tessary
