#pragma once

#include "ui/overlays/TooltipConfiguration.h"
#include "ui/overlays/TooltipPosition.h"

#include <QWidget>

#include <functional>

namespace tessary {

// The tooltip's bubble: the content at most `maxWidth` wide (scrolling beyond `maxHeight`), padded,
// on a rounded translucent panel with a hairline and a soft shadow, inside a transparent 16-point
// margin that holds the shadow. An interactive bubble reports the pointer entering and leaving it.
class TooltipContentView : public QWidget
{
    Q_OBJECT

public:
    TooltipContentView(QWidget *content, const TooltipConfiguration &configuration, TooltipPosition position,
        std::function<void(bool)> onHoverChange = {}, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    bool scrolls() const { return m_scrolls; }
    // The bubble inside the margin.
    QRect bubbleRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QWidget *m_content;
    QWidget *m_shown;
    TooltipConfiguration m_configuration;
    std::function<void(bool)> m_onHoverChange;
    bool m_scrolls = false;
    QSize m_contentSize;
};

} // namespace tessary
