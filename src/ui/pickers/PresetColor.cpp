#include "ui/pickers/PresetColor.h"

#include <QCoreApplication>

namespace tessary {

QList<PresetColor> PresetColor::presets()
{
    const auto name = [](const char *key) { return QCoreApplication::translate("PresetColor", key); };
    return {
        { name("Purple"), 0.35, 0.34, 0.84 },
        { name("Pink"), 0.92, 0.26, 0.42 },
        { name("Orange"), 1.0, 0.58, 0.0 },
        { name("Green"), 0.2, 0.78, 0.35 },
        { name("Teal"), 0.0, 0.75, 0.75 },
        { name("White"), 1.0, 1.0, 1.0 },
        // Not quite black, so it stays visible on dark surfaces.
        { name("Black"), 0.15, 0.15, 0.15 },
    };
}

} // namespace tessary
