#pragma once

namespace tessary::AccessibilitySettings {

// Reduce motion and increase contrast: the program's own switches ("reduceMotion",
// "increaseContrast"), which follow the desktop's wish for as long as the user has not set them.
bool reduceMotion();
bool increaseContrast();

} // namespace tessary::AccessibilitySettings
