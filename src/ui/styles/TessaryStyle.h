#pragma once

#include "ui/tokens/ColorScheme.h"

#include <QColor>
#include <QMargins>
#include <QPalette>
#include <QProxyStyle>

#include <optional>

namespace tessary {

// The application's base style: Fusion with the theme's palette. Our own controls paint themselves
// from the tokens; this style gives the standard widgets matching colours and lets a button whose look
// reaches past its layout box (the hugging ghost button) keep the layout box its label needs.
class TessaryStyle : public QProxyStyle
{
    Q_OBJECT

public:
    TessaryStyle();

    // The palette of the active theme for a scheme, with `highlight` as the selection colour.
    static QPalette paletteFor(ColorScheme scheme, const QColor &highlight);

    // A push button that carries these insets is laid out by its inner box; the rest of it overlaps
    // its neighbours.
    static void setLayoutInsets(QWidget *button, const QMargins &insets);
    static QMargins layoutInsets(const QWidget *button);

    QPalette standardPalette() const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
};

} // namespace tessary
