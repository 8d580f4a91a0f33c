#pragma once

#include <QWidget>

#include <optional>

namespace tessary {

// The strip along the terminal panel's top edge that resizes it. While dragging, the height shown is
// the stored one minus the drag's vertical travel, held between 120 and 560; the stored height
// changes only when the drag ends. Moves under 10 pixels are clicks, not drags.
class TerminalResizeHandle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stripHeight = 6;
    static constexpr int minimumDragDistance = 10;
    static constexpr double minimumHeight = 120;
    static constexpr double maximumHeight = 560;

    explicit TerminalResizeHandle(QWidget *parent = nullptr);

    // The panel's height during a drag that has moved `translation` pixels down from its start.
    static double dragHeight(double storedHeight, double translation);

    void setStoredHeight(double height) { m_storedHeight = height; }
    std::optional<double> currentDragHeight() const { return m_dragHeight; }

Q_SIGNALS:
    void dragHeightChanged(double height);
    // The drag ended at this height: the caller stores it.
    void dragFinished(double height);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double m_storedHeight = 220;
    std::optional<QPointF> m_pressGlobal;
    bool m_dragging = false;
    std::optional<double> m_dragHeight;
};

} // namespace tessary
