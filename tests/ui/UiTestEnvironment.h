/*
 * Gives interface tests the shared services that widgets look up, and a known appearance for each
 * case. UiEnvironment builds the services once per program and registers them as shared instances;
 * UiTest then resets their values and the stored appearance keys around every case. The
 * environment has to be set up first, because reset() goes through those shared instances.
 */
#pragma once

#include "core/SharedInstance.h"
#include "platform/UserDefaults.h"
#include "ui/tokens/AppearanceKeys.h"
#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/SystemAppearance.h"
#include "ui/tokens/ThemeModifier.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessary::test {

// The interface services the composition root builds, for the interface test programs: a desktop
// appearance the tests set themselves (no portal is asked), the focus-visibility service and the
// theme modifier. Each program registers it once (registerUiEnvironment in one of its files).
class UiEnvironment : public testing::Environment
{
public:
    // The services are built here rather than in a constructor, since the environment object may
    // be created before main() has made the application.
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
        // Runs SetUp() backwards: each registration refers to its service, so it goes before the
        // service does.
        m_themeRegistration.reset();
        m_theme.reset();
        m_focusRegistration.reset();
        m_focus.reset();
        m_appearanceRegistration.reset();
        m_appearance.reset();
    }

private:
    // Each registration is declared after its service, so default destruction keeps the same order
    // as TearDown().
    std::unique_ptr<SystemAppearance> m_appearance;
    std::unique_ptr<SharedInstance<SystemAppearance>::Registration> m_appearanceRegistration;
    std::unique_ptr<FocusVisibilityService> m_focus;
    std::unique_ptr<SharedInstance<FocusVisibilityService>::Registration> m_focusRegistration;
    std::unique_ptr<ThemeModifier> m_theme;
    std::unique_ptr<SharedInstance<ThemeModifier>::Registration> m_themeRegistration;
};

inline bool registerUiEnvironment()
{
    // GoogleTest takes ownership of the environment and deletes it. The returned bool lets a
    // static variable's initialiser make the call before the tests run.
    testing::AddGlobalTestEnvironment(new UiEnvironment);
    return true;
}

// Starts every case from the default appearance: no appearance key stored, a light desktop with no
// accent of its own, rings hidden.
class UiTest : public testing::Test
{
protected:
    // Resetting on both sides protects a case from what ran earlier and leaves nothing behind for
    // the next.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        UserDefaults &defaults = UserDefaults::standard();
        for (const QString &key : { AppearanceKeys::colorTheme, AppearanceKeys::colorScheme,
                 AppearanceKeys::accentColorOverride, AppearanceKeys::customAccentColorRed,
                 AppearanceKeys::customAccentColorGreen, AppearanceKeys::customAccentColorBlue,
                 AppearanceKeys::themeAccentOverrides, AppearanceKeys::reduceMotion, AppearanceKeys::increaseContrast })
            defaults.remove(key);
        SystemAppearance::shared().setValues({});
        FocusVisibilityService::shared().setShowsFocusRings(false);
        MotionDriver::setAnimationsEnabled(false);
    }

    static void setDesktop(ColorScheme scheme, bool higherContrast = false, bool reducesMotion = false)
    {
        // Starts from default values, so settings from an earlier setDesktop() call don't carry
        // over.
        SystemAppearance::Values values;
        values.colorScheme = scheme;
        values.prefersHigherContrast = higherContrast;
        values.reducesMotion = reducesMotion;
        SystemAppearance::shared().setValues(values);
    }

    // These write to the standard defaults, and reset() removes only the keys it lists; a case
    // that stores another key must remove it itself.
    static void setText(const QString &key, const QString &value) { UserDefaults::standard().setString(key, value); }
    static void setNumber(const QString &key, double value) { UserDefaults::standard().setDouble(key, value); }
    static void setFlag(const QString &key, bool value) { UserDefaults::standard().setBool(key, value); }
};

} // namespace tessary::test
