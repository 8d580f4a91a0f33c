#pragma once

#include "platform/UserDefaults.h"
#include "ui/Gallery.h"
#include "ui/tokens/AppearanceKeys.h"
#include "ui/tokens/Theme.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace tessary::test {

// A window on the window background in which a menu is opened as an in-window overlay, so that one
// grab shows the control and its menu together.
inline QImage stage(
    const QSize &size, const std::function<void(QWidget *window)> &setup, const std::function<void()> &teardown = {})
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(QRect(QPoint(10, 10), size));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Theme::windowBackground());
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    setup(window.get());
    // Appear motion, deferred focus and the panel's second fit after 50 ms.
    QTest::qWait(80);
    const QImage image = window->grab().toImage();
    if (teardown)
        teardown();
    QTest::qWait(200);
    return image;
}

inline void useScheme(ColorScheme scheme)
{
    UserDefaults::standard().setString(
        AppearanceKeys::colorScheme, scheme == ColorScheme::dark ? QStringLiteral("Dark") : QStringLiteral("Light"));
    QApplication::processEvents();
}

inline QString schemeSuffix(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

} // namespace tessary::test
