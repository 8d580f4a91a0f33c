/*
 * Draws a menu's surface with its shadows and places it on screen. The constructor wraps the
 * content in a margin for the shadows; present() then picks between a child of the window and a
 * popup window, and that choice steers later moves and fades. Living panels are kept in one shared
 * list, which ownsPoint() searches to match a press to a menu or to one opened from it.
 */
#include "ui/menus/MenuPanel.h"

#include "ui/tokens/ColorMath.h"
#include "ui/tokens/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessary {

namespace {

QList<QPointer<MenuPanel>> &openPanels()
{
    static QList<QPointer<MenuPanel>> panels;
    return panels;
}

struct Shadow
{
    double opacity;
    qreal radius;
    qreal offsetY;
};

// A soft shadow as rings of falling opacity around the surface, which reads like a blur at menu sizes.
void paintShadow(QPainter &painter, const QRectF &surface, qreal cornerRadius, const Shadow &shadow)
{
    const int steps = std::max(1, int(shadow.radius));
    const QRectF base = surface.translated(0, shadow.offsetY);
    painter.setPen(Qt::NoPen);
    // Rings are filled from the widest inwards and overlap, so their faint alphas add up towards
    // the surface. With radius 16 and opacity 0.18, the innermost ring has falloff 16/17 and alpha
    // int(5.08) = 5, while the widest rounds down to 0.
    for (int i = steps; i >= 1; --i) {
        const qreal spread = shadow.radius * i / steps;
        const double falloff = 1.0 - double(i) / (steps + 1);
        painter.setBrush(QColor(0, 0, 0, int(255 * shadow.opacity * falloff * falloff * 2.0 / steps)));
        painter.drawRoundedRect(
            base.adjusted(-spread, -spread, spread, spread), cornerRadius + spread, cornerRadius + spread);
    }
}

} // namespace

MenuPanel::MenuPanel(QWidget *content, Chrome chrome, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_chrome(chrome)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    const int pad = shadowPadding();
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    if (content)
        layout->addWidget(content);
    openPanels().append(this);
}

MenuPanel::~MenuPanel()
{
    openPanels().removeAll(QPointer<MenuPanel>(this));
    openPanels().removeAll(QPointer<MenuPanel>());
}

QSize MenuPanel::fittingSize() const
{
    const int pad = shadowPadding();
    // The larger of hint and minimum counts in each direction: a 200 x 100 hint with a 220 x 80
    // minimum gives 220 x 100, and a margin of 40 makes that 300 x 180.
    const QSize inner = m_content ? m_content->sizeHint().expandedTo(m_content->minimumSizeHint()) : QSize();
    return inner + QSize(2 * pad, 2 * pad);
}

void MenuPanel::present(const QRect &globalPanelRect, QWidget *over)
{
    QWidget *window = over ? over->window() : nullptr;
    const int pad = shadowPadding();
    const QRect surface = globalPanelRect.adjusted(pad, pad, -pad, -pad);
    const QRect windowRect = window ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) : QRect();
    // A popup window that opens another menu keeps that one out of its own small frame.
    const bool windowIsMenu = qobject_cast<MenuPanel *>(window) != nullptr;
    // Only the visible surface has to fit; the shadow margin may reach past the window's edge and
    // be cut off there.
    m_isOverlay = window && !windowIsMenu && windowRect.contains(surface);
    if (m_isOverlay) {
        // Changing the parent hides a widget, hence the show() at the end. It comes before
        // setGeometry(), which works in the new parent's coordinates.
        setParent(window, Qt::Widget);
        setGeometry(QRect(window->mapFromGlobal(globalPanelRect.topLeft()), globalPanelRect.size()));
        raise();
    } else {
        setParent(window, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setGeometry(globalPanelRect);
    }
    show();
}

void MenuPanel::setGlobalPanelRect(const QRect &globalPanelRect)
{
    if (m_isOverlay && parentWidget())
        setGeometry(QRect(parentWidget()->mapFromGlobal(globalPanelRect.topLeft()), globalPanelRect.size()));
    else
        setGeometry(globalPanelRect);
}

QRect MenuPanel::globalPanelRect() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

QRect MenuPanel::globalSurfaceRect() const
{
    const int pad = shadowPadding();
    return globalPanelRect().adjusted(pad, pad, -pad, -pad);
}

bool MenuPanel::ownsPoint(const QPoint &globalPoint) const
{
    for (const QPointer<MenuPanel> &panel : openPanels()) {
        if (!panel || panel->m_closed || !panel->isVisible() || !panel->globalPanelRect().contains(globalPoint))
            continue;
        // Nesting follows the parent-panel links, not widget parents, since a submenu may be a
        // child of the main window. A press in a submenu thus counts for the menu that opened it,
        // but a press in that menu does not count for the submenu.
        for (const MenuPanel *p = panel; p; p = p->m_parentPanel) {
            if (p == this)
                return true;
        }
    }
    return false;
}

MenuPanel *MenuPanel::containing(const QObject *object)
{
    for (const QObject *o = object; o; o = o->parent()) {
        if (auto *panel = qobject_cast<MenuPanel *>(const_cast<QObject *>(o)))
            return panel;
    }
    return nullptr;
}

void MenuPanel::setSurfaceOpacity(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    // A popup window fades as a whole; a child widget has no window opacity of its own and needs
    // an effect, which is dropped again at full opacity.
    if (!m_isOverlay && isWindow()) {
        setWindowOpacity(opacity);
        return;
    }
    if (opacity >= 1.0) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void MenuPanel::closePanel()
{
    if (m_closed)
        return;
    // Set before hiding, so a call made while the panel hides returns at once. Deletion waits for
    // the event loop, which lets callers still on the stack finish.
    m_closed = true;
    hide();
    deleteLater();
}

void MenuPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int pad = shadowPadding();
    const QRectF surface = QRectF(rect()).adjusted(pad, pad, -pad, -pad);
    const bool dark = Theme::effectiveColorScheme() == ColorScheme::dark;
    if (m_chrome == Chrome::popupMenu) {
        paintShadow(painter, surface, cornerRadius, { 0.18, 16, 6 });
        paintShadow(painter, surface, cornerRadius, { 0.05, 3, 1 });
    } else {
        paintShadow(painter, surface, cornerRadius, { dark ? 0.35 : 0.1, 16, 6 });
        paintShadow(painter, surface, cornerRadius, { dark ? 0.2 : 0.05, 3, 1 });
    }
    // The translucent material is laid over the window colour: nothing behind a widget is blurred.
    QPainterPath shape;
    shape.addRoundedRect(surface, cornerRadius, cornerRadius);
    QColor fill = Theme::popupChromeBackground();
    if (fill.alphaF() < 1.0) {
        painter.fillPath(shape, Theme::windowBackground());
    }
    painter.fillPath(shape, fill);
    painter.setPen(QPen(Theme::border(), 1));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so moving it half a pixel inwards keeps the line inside the
    // surface: an edge at 40 is drawn from 40 to 41.
    painter.drawRoundedRect(surface.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
}

void MenuPanel::mousePressEvent(QMouseEvent *event)
{
    // Popups close themselves on presses outside; here the menu's owner decides.
    event->accept();
}

} // namespace tessary
