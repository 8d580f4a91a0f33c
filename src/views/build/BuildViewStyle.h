#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// What the build screens draw with beyond the design tokens: fonts by pixel size, the label styles of
// the current appearance and the fixed colours of the always-dark terminal surfaces.
namespace tessary::BuildViewStyle {

QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
QFont monospacedFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

QColor primaryText();
QColor secondaryText();
QColor tertiaryText();
// The muted red of failure text (hue 0, saturation 0.7, brightness 0.7).
QColor failureText();
// The dark surface of terminal panes, whatever the appearance.
QColor terminalBackground();
QColor terminalTitleBar();

// A plain label in a font and colour; `wraps` lets it grow downwards.
QLabel *label(
    const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr, bool wraps = false);
void setTextColor(QLabel *label, const QColor &color);

// The window background of the active theme, as the step columns use it.
void fillWithWindowBackground(QWidget *widget);

} // namespace tessary::BuildViewStyle
