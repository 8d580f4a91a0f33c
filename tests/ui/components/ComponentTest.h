#pragma once

#include "core/SharedInstance.h"
#include "platform/UserDefaults.h"
#include "ui/tokens/AppearanceKeys.h"
#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/SystemAppearance.h"
#include "ui/tokens/ThemeModifier.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tessary::test {

// The interface services the composition root builds, once for the program: a desktop appearance the
// tests set themselves, the focus-visibility service and the theme modifier.
class ComponentEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_appearance = std::make_unique<SystemAppearance>();
        m_appearance->setValues({});
        m_appearanceRegistration = std::make_unique<SharedInstance<SystemAppearance>::Registration>(*m_appearance);
        m_focus = std::make_unique<FocusVisibilityService>();
        m_focusRegistration = std::make_unique<SharedInstance<FocusVisibilityService>::Registration>(*m_focus);
        m_theme = std::make_unique<ThemeModifier>();
        m_themeRegistration = std::make_unique<SharedInstance<ThemeModifier>::Registration>(*m_theme);
    }

    void TearDown() override
    {
        m_themeRegistration.reset();
        m_theme.reset();
        m_focusRegistration.reset();
        m_focus.reset();
        m_appearanceRegistration.reset();
        m_appearance.reset();
    }

private:
    std::unique_ptr<SystemAppearance> m_appearance;
    std::unique_ptr<SharedInstance<SystemAppearance>::Registration> m_appearanceRegistration;
    std::unique_ptr<FocusVisibilityService> m_focus;
    std::unique_ptr<SharedInstance<FocusVisibilityService>::Registration> m_focusRegistration;
    std::unique_ptr<ThemeModifier> m_theme;
    std::unique_ptr<SharedInstance<ThemeModifier>::Registration> m_themeRegistration;
};

inline QFont font13()
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    return font;
}

// Every case starts from the light default appearance with animations landing at once.
class ComponentTest : public testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        UserDefaults &defaults = UserDefaults::standard();
        for (const QString &key : { AppearanceKeys::colorTheme, AppearanceKeys::colorScheme,
                 AppearanceKeys::accentColorOverride, AppearanceKeys::reduceMotion, AppearanceKeys::increaseContrast })
            defaults.remove(key);
        SystemAppearance::shared().setValues({});
        FocusVisibilityService::shared().setShowsFocusRings(false);
        MotionDriver::setAnimationsEnabled(false);
    }

    static void setScheme(ColorScheme scheme)
    {
        UserDefaults::standard().setString(AppearanceKeys::colorScheme,
            scheme == ColorScheme::dark ? QStringLiteral("Dark") : QStringLiteral("Light"));
        QApplication::processEvents();
    }

    static void setFlag(const QString &key, bool value) { UserDefaults::standard().setBool(key, value); }
};

} // namespace tessary::test
