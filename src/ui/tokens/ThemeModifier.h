#pragma once

#include "ui/tokens/ColorScheme.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <optional>

namespace tessary {

// Puts the appearance settings into effect for the whole application: the chosen (or the desktop's)
// colour scheme, the theme's accent as the selection and tint colour of the standard widgets, the
// accent's hue for views that want it, and a fresh evaluation of every token whenever any appearance
// setting, the contrast setting or the desktop's appearance changes (all widgets repaint). The
// composition root builds one, after SystemAppearance, before the first window.
class ThemeModifier : public QObject
{
    Q_OBJECT

public:
    explicit ThemeModifier(QObject *parent = nullptr);

    static ThemeModifier &shared();
    // The published accent hue, 217/360 while no modifier is installed.
    static double currentAccentHue();

    // Light or dark when "colorScheme" forces one; nothing follows the desktop.
    std::optional<ColorScheme> preferredColorScheme() const;
    // The accent given to the standard widgets: the theme's (or its override), the custom colour, or
    // nothing to leave the desktop's accent in charge. Never replaced by a neutral grey.
    std::optional<QColor> modifierAccent() const;
    double accentHue() const;
    // Every appearance setting in one text; a new text means every view is drawn afresh.
    QString appearanceIdentity() const;

    // Re-reads the settings and applies them; the modifier calls it itself on every change.
    void apply();

Q_SIGNALS:
    // After the palette and style took the new appearance, before the repaint.
    void appearanceChanged(const QString &identity);

private:
    QString m_appliedIdentity;
    std::optional<ColorScheme> m_appliedScheme;
    QColor m_appliedHighlight;
};

} // namespace tessary
