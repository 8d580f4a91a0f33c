/*
 * Runs SystemAppearance against a FakePortal on the session bus, first for the initial read and
 * then for change signals. The portal must be registered and filled before readDesktop() asks for
 * values. Replies and signals arrive through the event loop, so results are awaited with
 * qWaitFor().
 */
#include "ui/tokens/SystemAppearance.h"
#include "FakePortal.h"
#include "ui/UiTestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

const bool environment = tessary::test::registerUiEnvironment();

const QString appearance = QStringLiteral("org.freedesktop.appearance");

} // namespace

TEST(SystemAppearanceTest, ReadsTheDesktopPortalAndFollowsItsChanges)
{
    FakePortal portal;
    ASSERT_TRUE(portal.isRegistered());
    portal.store(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(1)));
    portal.store(appearance, QStringLiteral("accent-color"), QVariant::fromValue(PortalColor { 0.2, 0.4, 0.6 }));
    portal.store(appearance, QStringLiteral("contrast"), QVariant::fromValue(uint(1)));
    // The setting has the opposite sense: animations switched off must appear as reducesMotion
    // being true.
    portal.store(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false);

    SystemAppearance reader;
    reader.readDesktop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.values().reducesMotion; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.values().accentColor.has_value(); }));
    // A stored color-scheme of 1 means dark; 2, sent below, means light.
    EXPECT_EQ(reader.values().colorScheme, ColorScheme::dark);
    EXPECT_TRUE(reader.values().prefersHigherContrast);
    EXPECT_NEAR(reader.values().accentColor->greenF(), 0.4, 1e-3);

    QSignalSpy changed(&reader, &SystemAppearance::changed);
    portal.change(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.values().colorScheme == ColorScheme::light; }));
    // "No preference" keeps what the desktop said before; an accent out of range means none.
    portal.change(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(0)));
    portal.change(appearance, QStringLiteral("accent-color"), QVariant::fromValue(PortalColor { -1, -1, -1 }));
    // The accent signal was sent after the colour scheme signal, and D-Bus keeps one sender's
    // order. Once the accent is gone, the 0 has been handled too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.values().accentColor.has_value(); }));
    EXPECT_EQ(reader.values().colorScheme, ColorScheme::light);
    // At least the switch to light and the loss of the accent must each be announced.
    EXPECT_GE(changed.size(), 2);
}
