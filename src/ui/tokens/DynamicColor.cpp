/*
 * Picks the light or dark value by the scheme Theme reports at call time.
 */
#include "ui/tokens/DynamicColor.h"

#include "ui/tokens/Theme.h"

namespace tessary {

QColor DynamicColor::resolved() const
{
    return resolved(Theme::effectiveColorScheme());
}

} // namespace tessary
