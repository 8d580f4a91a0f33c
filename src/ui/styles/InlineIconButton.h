#pragma once

#include "ui/tokens/DynamicColor.h"

#include <QAbstractButton>

namespace tessary {

class FocusRing;
class MotionDriver;

// InlineIconButtonStyle: a small symbol button inside rows, headers and text. Under the pointer a
// rounded chip shows behind the symbol; pressing shrinks chip, symbol and focus ring together.
class InlineIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    InlineIconButton(const QString &symbol, qreal chipRadius, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol, qreal pixelSize = 11);
    QString symbol() const { return m_symbol; }
    // The symbol's colour; the secondary label colour unless set.
    void setSymbolColor(const DynamicColor &color);
    // Room between the symbol and the chip's edge.
    void setChipPadding(qreal padding);

    qreal chipRadius() const { return m_chipRadius; }
    bool isHovering() const { return m_hovering; }
    QColor chipColor() const;
    qreal pressScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QString m_symbol;
    qreal m_symbolPixelSize = 11;
    std::optional<DynamicColor> m_symbolColor;
    qreal m_chipRadius;
    qreal m_chipPadding = 4;
    bool m_hovering = false;
    MotionDriver *m_hover = nullptr;
    MotionDriver *m_press = nullptr;
    FocusRing *m_ring = nullptr;
};

} // namespace tessary
