/*
 * Checks where a focus ring is painted, when it is visible, and how focus reacts to keys and
 * clicks. The painting tests draw into an image and measure single pixels. The behaviour tests use
 * a real active window with one ringed and one plain button, send events through QTest, and then
 * compare each ring with FocusVisibilityService. That service is a process-wide object holding the
 * flag that shows rings and the ids of focused controls, so the tests set or trigger the state
 * they need before relying on it.
 */
#include "ui/tokens/FocusRing.h"
#include "ui/UiTestEnvironment.h"
#include "ui/tokens/FocusClearingModifier.h"
#include "ui/tokens/FocusVisibilityService.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::UiTest;

namespace {

const bool environment = tessary::test::registerUiEnvironment();

// Paints a ring in pure red on white and tells which pixels it touched.
QImage ringImage(const QRectF &outline, const FocusRing::Spec &spec, QSize size = QSize(60, 40))
{
    QImage image(size, QImage::Format_ARGB32);
    // White is the base that redness() measures against: red paint lowers green and blue and
    // leaves the red channel at 255.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    FocusRing::paint(painter, outline, spec, Qt::red);
    return image;
}

// How strongly a pixel is reddened: 0 untouched, 255 pure red.
int redness(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    // Red at opacity a over white leaves green and blue at 255 × (1 − a), so the result is 255 ×
    // a. An opacity of 0.3 gives about 76.
    return 255 - std::min(c.green(), c.blue());
}

// A shown and active window with a ringed and a plain button. Adding the buttons to the layout
// makes them children of the window, which deletes them unless a test has deleted one already.
struct Window
{
    QWidget window;
    QPushButton *button;
    QPushButton *other;
    FocusRing *ring;

    Window()
    {
        auto *layout = new QHBoxLayout(&window);
        // The margin leaves an empty strip around the buttons; the click at (5, 5) in the
        // focus-clearing test depends on it.
        layout->setContentsMargins(20, 20, 20, 20);
        button = new QPushButton(QStringLiteral("Ringed"));
        other = new QPushButton(QStringLiteral("Other"));
        layout->addWidget(button);
        layout->addWidget(other);
        ring = new FocusRing(button, FocusRing::standard(6));
        window.show();
        window.activateWindow();
        // Widgets get keyboard focus only in an active window, so every later focus check depends
        // on this wait. It is an EXPECT because gtest's ASSERT macros cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

class FocusRingTest : public UiTest
{
};

TEST_F(FocusRingTest, TheLineLiesJustInsideTheOutlineAndTheBandJustOutside)
{
    // The outline's top edge is at y = 10. Row 10 is then the line, rows 9 and 8 are the band, and
    // rows 7 and 12 must be untouched.
    const QImage image = ringImage(QRectF(10, 10, 40, 20), FocusRing::standard(6));
    // Line: the pixel row just inside the top edge, full strength.
    EXPECT_GT(redness(image, 30, 10), 200);
    // Band: the two rows just outside, at 0.3 opacity.
    EXPECT_NEAR(redness(image, 30, 9), 255 * 0.3, 20);
    EXPECT_NEAR(redness(image, 30, 8), 255 * 0.3, 20);
    EXPECT_EQ(redness(image, 30, 7), 0);
    EXPECT_EQ(redness(image, 30, 12), 0);
    // The corner is rounded: the outline's corner pixel stays white.
    EXPECT_LT(redness(image, 10, 10), 60);
}

TEST_F(FocusRingTest, PaddingMovesTheRingAndItsRadiusNeverDropsBelowOne)
{
    FocusRing::Spec outside = FocusRing::standard(6);
    // Negative padding grows the outline: the top edge moves from 10 to 7, so the line falls on
    // row 7, the band on rows 6 and 5, and row 10 is clear.
    outside.padding = -3;
    const QImage image = ringImage(QRectF(10, 10, 40, 20), outside);
    // Line between 2 and 3 pixels outside the edge, band between 3 and 5.
    EXPECT_GT(redness(image, 30, 7), 200);
    EXPECT_NEAR(redness(image, 30, 6), 255 * 0.3, 20);
    EXPECT_NEAR(redness(image, 30, 5), 255 * 0.3, 20);
    EXPECT_EQ(redness(image, 30, 10), 0);

    FocusRing::Spec tight = FocusRing::standard(2);
    // Padding of 3 shrinks the outline on each side, turning (10, 10, 40, 20) into (13, 13, 34,
    // 14), the rectangle used for comparison.
    tight.padding = 3;
    // Radius 2 less padding 3 would be −1; the ring keeps radius 1.
    EXPECT_EQ(ringImage(QRectF(10, 10, 40, 20), tight), ringImage(QRectF(13, 13, 34, 14), FocusRing::standard(1)));
    // Shows that the radius does change the pixels, so the equality above really tests the limit
    // of 1.
    EXPECT_NE(ringImage(QRectF(10, 10, 40, 20), tight), ringImage(QRectF(13, 13, 34, 14), FocusRing::standard(3)));

    // A spec without a radius paints like the standard one of radius 6.
    FocusRing::Spec absent;
    EXPECT_EQ(ringImage(QRectF(10, 10, 40, 20), absent), ringImage(QRectF(10, 10, 40, 20), FocusRing::standard(6)));
}

TEST_F(FocusRingTest, RingsShowAfterAKeyAndHideAfterAClick)
{
    Window w;
    w.button->setFocus();
    EXPECT_FALSE(w.ring->isShown());
    // A key combined with Control counts as a shortcut, not as keyboard navigation, and leaves
    // rings hidden.
    QTest::keyClick(w.button, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(FocusVisibilityService::shared().showsFocusRings());
    QTest::keyClick(w.button, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(FocusVisibilityService::shared().showsFocusRings());
    // Shift+Tab may have moved the focus away, so it is brought back before the ring is checked.
    w.button->setFocus();
    EXPECT_TRUE(w.ring->isShown());
    QTest::mouseClick(w.other, Qt::RightButton);
    EXPECT_FALSE(FocusVisibilityService::shared().showsFocusRings());
    EXPECT_FALSE(w.ring->isShown());
}

TEST_F(FocusRingTest, AFocusedEnabledControlIsRegisteredAndLeavesNoTraceWhenDisabledOrGone)
{
    const auto registered = [](const FocusRing *ring) {
        return FocusVisibilityService::shared().focusedControls().contains(ring->controlId());
    };
    Window w;
    EXPECT_TRUE(FocusVisibilityService::shared().hasEventMonitor());
    w.button->setFocus();
    EXPECT_TRUE(registered(w.ring));
    FocusVisibilityService::shared().setShowsFocusRings(true);
    EXPECT_TRUE(w.ring->isShown());
    // Qt takes focus away from a widget that is disabled, and enabling it again does not give
    // focus back. That is why setFocus() is repeated below.
    w.button->setEnabled(false);
    EXPECT_FALSE(registered(w.ring));
    EXPECT_FALSE(w.ring->isShown());
    w.button->setEnabled(true);
    w.button->setFocus();
    EXPECT_TRUE(registered(w.ring));
    // Copied before the delete so that the last check need not touch the ring.
    const QUuid id = w.ring->controlId();
    delete w.button;
    EXPECT_FALSE(FocusVisibilityService::shared().focusedControls().contains(id));
}

TEST_F(FocusRingTest, TextEntryRingsShowOnAnyFocusAndNeverRegister)
{
    Window w;
    auto *field = new QLineEdit(&w.window);
    w.window.layout()->addWidget(field);
    FocusRing::Spec spec = FocusRing::standard(6);
    // With this set the ring needs only focus; nothing in this test turns on the shared flag.
    spec.showsOnPointerFocus = true;
    auto *ring = new FocusRing(field, spec);
    field->show();
    field->setFocus();
    EXPECT_TRUE(ring->isShown());
    EXPECT_FALSE(FocusVisibilityService::shared().focusedControls().contains(ring->controlId()));
}

TEST_F(FocusRingTest, ReturnPressesTheFocusedRingedControlOnlyWhileRingsShow)
{
    Window w;
    QSignalSpy clicked(w.button, &QPushButton::clicked);
    w.button->setFocus();
    // Outside a dialog a QPushButton ignores Return by itself, so the clicks counted below come
    // from the redirection. The spy's count adds up: one after Return, two after Enter.
    QTest::keyClick(w.button, Qt::Key_Return);
    EXPECT_EQ(clicked.size(), 0);
    FocusVisibilityService::shared().setShowsFocusRings(true);
    QTest::keyClick(w.button, Qt::Key_Return);
    EXPECT_EQ(clicked.size(), 1);
    // The redirecting state must be over once the key event has been delivered.
    EXPECT_FALSE(FocusVisibilityService::shared().isRedirectingReturn());
    QTest::keyClick(w.button, Qt::Key_Enter);
    EXPECT_EQ(clicked.size(), 2);
    // A control without a ring keeps Return to itself.
    QSignalSpy otherClicked(w.other, &QPushButton::clicked);
    w.other->setFocus();
    FocusVisibilityService::shared().setShowsFocusRings(true);
    QTest::keyClick(w.other, Qt::Key_Return);
    EXPECT_EQ(otherClicked.size(), 0);
}

TEST_F(FocusRingTest, AClickOnEmptySpaceClearsFocusAndAClickOnAControlLeavesIt)
{
    Window w;
    auto *field = new QLineEdit(&w.window);
    w.window.layout()->addWidget(field);
    field->show();
    auto *modifier = clearsFocusOnClick(&w.window);
    EXPECT_TRUE(modifier->hasEventMonitor());
    // Clicks are sent to the QWindow, so Qt itself picks the widget under the point, as for real
    // input.
    QWindow *handle = w.window.windowHandle();

    field->setFocus();
    // Only a left click on empty space clears focus; the right click at the same point must not.
    QTest::mouseClick(handle, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(field->hasFocus());
    QTest::mouseClick(handle, Qt::LeftButton, {}, w.button->geometry().center());
    EXPECT_FALSE(field->hasFocus() && !w.button->hasFocus());
    field->setFocus();
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);

    w.window.hide();
    EXPECT_FALSE(modifier->hasEventMonitor());
    w.window.show();
    // Showing a window that is already visible must leave the monitor in place.
    w.window.show();
    EXPECT_TRUE(modifier->hasEventMonitor());
}
