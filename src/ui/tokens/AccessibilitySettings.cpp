/*
 * Answers the two accessibility questions from the stored switch, where a stored false also wins,
 * and otherwise from the desktop's setting.
 */
#include "ui/tokens/AccessibilitySettings.h"

#include "platform/UserDefaults.h"
#include "ui/tokens/AppearanceKeys.h"
#include "ui/tokens/SystemAppearance.h"

namespace tessary::AccessibilitySettings {

bool reduceMotion()
{
    // value_or takes a ready value, so the desktop is asked on each call.
    return UserDefaults::standard()
        .storedBool(AppearanceKeys::reduceMotion)
        .value_or(SystemAppearance::current().reducesMotion);
}

bool increaseContrast()
{
    return UserDefaults::standard()
        .storedBool(AppearanceKeys::increaseContrast)
        .value_or(SystemAppearance::current().prefersHigherContrast);
}

} // namespace tessary::AccessibilitySettings
