#pragma once

#include <QList>
#include <QString>

namespace tessary {

// One of the colour picker's ready-made colours.
struct PresetColor
{
    QString name;
    double red = 0;
    double green = 0;
    double blue = 0;

    friend bool operator==(const PresetColor &, const PresetColor &) = default;

    // Purple, Pink, Orange, Green, Teal, White and a near-black, in this order.
    static QList<PresetColor> presets();
};

} // namespace tessary
