#pragma once

#include "ui/UiTestEnvironment.h"

#include <QApplication>
#include <QFont>

namespace tessary::test {

inline QFont font13()
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    return font;
}

// Every case starts from the default light appearance with animations landing at once.
class ComponentTest : public UiTest
{
protected:
    static void setScheme(ColorScheme scheme)
    {
        setText(AppearanceKeys::colorScheme,
            scheme == ColorScheme::dark ? QStringLiteral("Dark") : QStringLiteral("Light"));
        QApplication::processEvents();
    }
};

} // namespace tessary::test
