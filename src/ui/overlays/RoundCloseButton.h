#pragma once

#include "ui/tokens/ColorScheme.h"

#include <QAbstractButton>
#include <QColor>

namespace tessary {

// A small round button with an "xmark": a disc that changes with hover behind the glyph, a round
// focus ring. The toast's dismiss button and the sheet's close button are two measures of it.
class RoundCloseButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Measures
    {
        qreal side = 20;
        qreal glyphPixelSize = 9;
        // Disc fills by scheme, resting and hovered.
        QColor restingLight;
        QColor restingDark;
        QColor hoverLight;
        QColor hoverDark;
        // Glyph colours; nothing keeps the secondary (resting) and primary (hovered) label colours.
        std::optional<QColor> glyphLight;
        std::optional<QColor> glyphDark;
    };

    RoundCloseButton(const Measures &measures, const QString &accessibleLabel, QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    QColor discColor() const;
    QColor glyphColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Measures m_measures;
    bool m_hovering = false;
};

} // namespace tessary
