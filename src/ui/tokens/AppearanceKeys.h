#pragma once

#include <QString>

namespace tessary::AppearanceKeys {

// The appearance settings in the user defaults. The tokens read them at each evaluation and the
// theme modifier watches them.
inline const QString colorTheme = QStringLiteral("colorTheme");
inline const QString colorScheme = QStringLiteral("colorScheme");
inline const QString accentColorOverride = QStringLiteral("accentColorOverride");
inline const QString customAccentColorRed = QStringLiteral("customAccentColorRed");
inline const QString customAccentColorGreen = QStringLiteral("customAccentColorGreen");
inline const QString customAccentColorBlue = QStringLiteral("customAccentColorBlue");
inline const QString themeAccentOverrides = QStringLiteral("themeAccentOverrides");
// Our own accessibility switches; while absent the desktop's setting applies.
inline const QString reduceMotion = QStringLiteral("reduceMotion");
inline const QString increaseContrast = QStringLiteral("increaseContrast");

} // namespace tessary::AppearanceKeys
