/*
 * Builds the fonts, colours and labels of the build screens. Text colours are looked up for the
 * colour scheme in effect at the call, while the failure and terminal colours are fixed.
 * setTextColor and fillWithWindowBackground store a colour in a widget's palette, so a scheme
 * change needs another call to reach that widget.
 */
#include "views/build/BuildViewStyle.h"

#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>

namespace tessary::BuildViewStyle {

QFont font(qreal pixelSize, QFont::Weight weight)
{
    QFont result = QApplication::font();
    // Qt takes whole pixels here, so 11.5 becomes 12. A size that rounds to 0 is refused by Qt,
    // and the application font's size stays.
    result.setPixelSize(qRound(pixelSize));
    result.setWeight(weight);
    return result;
}

QFont monospacedFont(qreal pixelSize, QFont::Weight weight)
{
    QFont result = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    result.setPixelSize(qRound(pixelSize));
    result.setWeight(weight);
    return result;
}

QColor primaryText()
{
    return PlatformColors::primaryLabel(Theme::effectiveColorScheme());
}

QColor secondaryText()
{
    return PlatformColors::secondaryLabel(Theme::effectiveColorScheme());
}

QColor tertiaryText()
{
    return PlatformColors::tertiaryLabel(Theme::effectiveColorScheme());
}

QColor failureText()
{
    return QColor::fromHsvF(0, 0.7f, 0.7f);
}

QColor terminalBackground()
{
    return QColor::fromRgbF(0.10f, 0.10f, 0.12f);
}

QColor terminalTitleBar()
{
    return QColor::fromRgbF(0.15f, 0.15f, 0.17f);
}

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent, bool wraps)
{
    auto *result = new QLabel(text, parent);
    result->setFont(font);
    // Keeps Qt from reading text that looks like markup as rich text.
    result->setTextFormat(Qt::PlainText);
    result->setWordWrap(wraps);
    setTextColor(result, color);
    return result;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

void fillWithWindowBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Theme::windowBackground());
    widget->setPalette(palette);
    // Without this a child widget does not paint its Window colour.
    widget->setAutoFillBackground(true);
}

} // namespace tessary::BuildViewStyle
