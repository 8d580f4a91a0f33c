/*
 * Shows one sheet entry as a dimmed backdrop with a centred panel. The card paints backdrop,
 * shadow, face and hairline itself, while the panel widget carries the content through an opacity
 * effect; both read the value of m_fade, so they fade together. Resizes, layout requests from the
 * panel and new entries lead to placePanel, which takes its geometry from panelRect. Fading in
 * waits until the card has been shown and m_appeared is set.
 */
#include "ui/overlays/AppSheetCard.h"

#include "ui/components/AutoHeightScroll.h"
#include "ui/tokens/AccessibilitySettings.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/Theme.h"
#include "ui/window/WindowDragSurface.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace tessary {

namespace {

constexpr int panelRadius = 10;

} // namespace

AppSheetCard::AppSheetCard(const AppSheetPresenter::Entry &entry, QWidget *parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_panel(new QWidget(this))
    , m_dragSurface(new WindowDragSurface(this))
    , m_fade(new MotionDriver(this, 0))
{
    setObjectName(QStringLiteral("appSheetCard"));
    m_panel->setObjectName(QStringLiteral("appSheetPanel"));
    m_panel->installEventFilter(this);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel->setGraphicsEffect(new QGraphicsOpacityEffect(m_panel));
    connect(m_fade, &MotionDriver::valueChanged, this, &AppSheetCard::applyVisibility);
    build();
    // Applies the driver's starting value of 0 before the first paint; a fresh opacity effect
    // would otherwise begin partly visible.
    applyVisibility();
}

void AppSheetCard::setEntry(const AppSheetPresenter::Entry &entry)
{
    // Both values are taken before m_entry is overwritten, because they compare the old state with
    // the new. Presenting again during a fade-out brings a new generation with isDismissing false,
    // so the content is rebuilt and the fade turns back towards 1.
    const bool newPresentation = entry.generation != m_entry.generation;
    const bool wasVisible = isShownAsVisible();
    m_entry = entry;
    if (newPresentation)
        build();
    if (isShownAsVisible() != wasVisible)
        m_fade->animateTo(
            isShownAsVisible() ? 1 : 0, isShownAsVisible() ? Motion::sheetSpring() : Motion::sheetCurve());
    placePanel();
}

bool AppSheetCard::isShownAsVisible() const
{
    return m_appeared && !m_entry.isDismissing;
}

double AppSheetCard::visibility() const
{
    return m_fade->value();
}

int AppSheetCard::maxHeight() const
{
    return std::max(height() - windowMargin, 0);
}

int AppSheetCard::panelWidth(bool sizesToContent, int contentWidth, int windowWidth)
{
    if (sizesToContent)
        return contentWidth;
    // In a window 1000 wide the upper bound is min(640, 906) = 640, so content of 300 gets 420 and
    // content of 800 gets 640. In a window 400 wide the bound is 306, and the panel is 306 wide
    // whatever the content asks for.
    const int available = windowWidth - windowMargin;
    // Where the window is too narrow for the minimum, the window wins.
    const int upper = std::min(maximumWidth, available);
    return std::max(std::min(std::max(contentWidth, minimumWidth), upper), std::min(minimumWidth, upper));
}

void AppSheetCard::build()
{
    // A rebuild can start from a handler inside the old content, so its deletion is deferred until
    // that call has returned. Unparenting removes the old body from the panel's layout at once,
    // leaving the room to the new one.
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
        m_body = nullptr;
    }
    QWidget *made = m_entry.make ? m_entry.make() : new QWidget;
    m_content = made;
    if (m_entry.scrollsItsOwnContent) {
        m_body = made;
    } else {
        auto *scroll = new AutoHeightScroll(false, maxHeight(), 10, 10, m_entry.sizesToContent);
        scroll->setWidget(made);
        QPalette palette = scroll->palette();
        palette.setColor(QPalette::Window, Theme::windowBackground());
        scroll->setPalette(palette);
        scroll->viewport()->setAutoFillBackground(false);
        // Must come after setWidget, which switches the content's background filling on; the face
        // is painted by the card.
        made->setAutoFillBackground(false);
        m_body = scroll;
    }
    m_panel->layout()->addWidget(m_body);
    placePanel();
}

QRect AppSheetCard::panelRect() const
{
    if (!m_content)
        return {};
    const int natural = m_content->sizeHint().width();
    const int width = panelWidth(m_entry.sizesToContent, natural, this->width());
    // Wrapping content is asked for its height at the final width, other content for its size
    // hint. In a card of 1000 by 800, content 500 wide and 900 tall is cut to 706 and placed at
    // (250, 47).
    const int contentHeight = m_content->hasHeightForWidth() ? m_content->heightForWidth(width)
        : m_content->layout() && m_content->layout()->hasHeightForWidth()
        ? m_content->layout()->totalHeightForWidth(width)
        : m_content->sizeHint().height();
    const int height = std::min(contentHeight, maxHeight());
    return { (this->width() - width) / 2, (this->height() - height) / 2, width, height };
}

void AppSheetCard::placePanel()
{
    m_dragSurface->setGeometry(rect());
    if (auto *scroll = qobject_cast<AutoHeightScroll *>(m_body))
        scroll->setMaximumHeight(maxHeight());
    const QRect panel = panelRect();
    m_panel->setGeometry(panel);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, panel.width(), panel.height()), panelRadius, panelRadius);
    // The mask clips child widgets to the rounded corners, which they would otherwise cover with
    // their square ones.
    m_panel->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    m_panel->raise();
    update();
}

void AppSheetCard::applyVisibility()
{
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_panel->graphicsEffect()))
        effect->setOpacity(m_fade->value());
    update();
}

void AppSheetCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    // Drawn once hidden, then faded in, as a card that grows out of nothing.
    QTimer::singleShot(0, this, [this] {
        QTimer::singleShot(0, this, [this] {
            m_appeared = true;
            // An entry dismissed before these timers ran stays at 0 instead of flashing in.
            if (isShownAsVisible())
                m_fade->animateTo(1, Motion::sheetSpring());
        });
    });
}

void AppSheetCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

bool AppSheetCard::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the panel has handled the request, so placement waits for the event
    // loop and then measures the updated layout.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, &AppSheetCard::placePanel);
    return QWidget::eventFilter(watched, event);
}

void AppSheetCard::mousePressEvent(QMouseEvent *event)
{
    // Nothing under the card may take a press meant for the dimmed area.
    event->accept();
}

void AppSheetCard::paintEvent(QPaintEvent *)
{
    const double shown = m_fade->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(0.32 * shown)));
    if (!m_content)
        return;
    const QRectF panel = panelRect();
    // The card's shadow, 14 below it, then its face and hairline.
    painter.setPen(Qt::NoPen);
    const int steps = 10;
    // Layers run from the widest (spread 14, alpha 0.0042 at full fade) to the narrowest (spread
    // 1.4, alpha 0.042). Their overlap adds up, so the shadow darkens towards the panel.
    for (int i = steps; i >= 1; --i) {
        const qreal spread = 28.0 * i / steps / 2;
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(0.28 * shown / steps * 1.5 * (1.0 - qreal(i - 1) / steps))));
        painter.drawRoundedRect(panel.translated(0, 14).adjusted(-spread, -spread, spread, spread),
            panelRadius + spread, panelRadius + spread);
    }
    QColor face = Theme::windowBackground();
    face.setAlphaF(float(shown));
    painter.setBrush(face);
    painter.drawRoundedRect(panel, panelRadius, panelRadius);
    QColor hairline = Theme::border();
    // The border colour's own alpha is scaled, not replaced as for the face, so a translucent
    // border stays translucent at full fade.
    hairline.setAlphaF(float(hairline.alphaF() * shown));
    painter.setPen(QPen(hairline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), panelRadius - 0.5, panelRadius - 0.5);
}

} // namespace tessary
