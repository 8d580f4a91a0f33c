/*
 * A child widget that covers its parent view and dims it. setPresented() drives everything: it
 * retires the old content, builds new content, sizes layer and content through place(), then shows
 * and raises the layer. An event filter on the view calls place() again when the view is resized
 * while the overlay is presented.
 */
#include "ui/overlays/DimmedOverlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tessary {

DimmedOverlay::DimmedOverlay(QWidget *view, double dimOpacity, std::function<QWidget *()> overlayContent)
    : QWidget(view)
    , m_dimOpacity(dimOpacity)
    , m_overlayContent(std::move(overlayContent))
{
    setObjectName(QStringLiteral("dimmedOverlay"));
    view->installEventFilter(this);
    hide();
}

DimmedOverlay *DimmedOverlay::install(QWidget *view, double dimOpacity, std::function<QWidget *()> overlayContent)
{
    return new DimmedOverlay(view, dimOpacity, std::move(overlayContent));
}

void DimmedOverlay::setPresented(bool presented)
{
    if (presented == m_isPresented)
        return;
    m_isPresented = presented;
    // deleteLater() keeps the old content alive until control is back in the event loop, so a
    // button inside it can close the overlay from its own click.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    if (presented) {
        m_content = m_overlayContent ? m_overlayContent() : nullptr;
        if (m_content) {
            m_content->setParent(this);
            m_content->show();
        }
        place();
        show();
        raise();
    } else {
        hide();
    }
}

void DimmedOverlay::place()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    if (m_content) {
        // Content larger than the view is cut to the view's size. A 200 by 100 hint in a 500 by
        // 400 view lands at (150, 150).
        const QSize size = m_content->sizeHint().boundedTo(this->size());
        m_content->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }
}

void DimmedOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(m_dimOpacity)));
}

void DimmedOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

bool DimmedOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_isPresented)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace tessary
