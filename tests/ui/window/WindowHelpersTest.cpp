/*
 * Checks three window helpers against real widgets: saving and restoring a window's frame,
 * blocking window drags over certain regions, and painting the window in the theme colour. Frames
 * pass as text through a settings file of the test's own. Drags go through the shared
 * WindowDragExclusion: blockers add to a hover count per window, the drag surface starts no move
 * while that count forbids it, and a modal flag can overrule the count. Enter and leave events are
 * sent by hand, so their order is under the test's control.
 */
#include "ui/UiTestEnvironment.h"

#include "platform/UserDefaults.h"
#include "ui/tokens/Theme.h"
#include "ui/window/WindowDragBlocker.h"
#include "ui/window/WindowDragExclusion.h"
#include "ui/window/WindowDragSurface.h"
#include "ui/window/WindowFramePersistence.h"
#include "ui/window/WindowShell.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace tessary;

namespace {

const bool registered = test::registerUiEnvironment();

// sendEvent delivers before it returns, so the hover count is up to date on the next line. The
// real pointer doesn't move.
void enter(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent event(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

class WindowFrameTest : public test::UiTest
{
protected:
    // Declared before the defaults, whose path lies inside it: it is created first and removed
    // last.
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    const QString key = QStringLiteral("mainWindowFrame");
};

} // namespace

TEST(WindowFrameTextTest, RoundTripsAndRefusesWhatIsNoRectangle)
{
    for (const QRect &frame : { QRect(0, 0, 1280, 800), QRect(-1600, 40, 900, 700), QRect(3000, -20, 1, 1) }) {
        const QString text = WindowFramePersistence::frameText(frame);
        EXPECT_EQ(WindowFramePersistence::parseFrameText(text), frame) << text.toStdString();
    }
    EXPECT_EQ(WindowFramePersistence::frameText(QRect(10, 20, 300, 400)), QStringLiteral("{{10, 20}, {300, 400}}"));
    EXPECT_EQ(WindowFramePersistence::parseFrameText(QStringLiteral(" {{ 10.4 ,20},{300, 400.6}} ")),
        QRect(10, 20, 300, 401));

    for (const char *text : { "", "garbage", "{{10, 20}, {300}}", "{{10, 20}, {0, 400}}", "{{10, 20}, {-3, 400}}",
             "{{a, 20}, {300, 400}}", "{{10, 20}, {300, 400}} trailing" })
        EXPECT_EQ(WindowFramePersistence::parseFrameText(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(WindowFrameTextTest, AFrameCountsOnlyWhenItMeetsAScreen)
{
    const QList<QRect> screens { QRect(0, 0, 1920, 1050), QRect(1920, 0, 1280, 1024) };
    struct Case
    {
        QRect frame;
        std::optional<QRect> screen;
    };
    // The first screen that overlaps wins, not the one that overlaps most: the frame from x 1800
    // to 2599 has 120 columns on the first screen and 680 on the second, yet the first is
    // expected. At x -700 the frame ends at 99 and still touches; at -900 it ends at -101 and
    // meets nothing.
    const QList<Case> cases {
        { QRect(100, 100, 800, 600), screens.at(0) },
        { QRect(2000, 100, 800, 600), screens.at(1) },
        { QRect(1800, 100, 800, 600), screens.at(0) },
        { QRect(-700, 100, 800, 600), screens.at(0) },
        { QRect(-900, 100, 800, 600), std::nullopt },
        { QRect(100, 2000, 800, 600), std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowFramePersistence::screenMeeting(c.frame, screens), c.screen)
            << c.frame.x() << "," << c.frame.y();
}

TEST_F(WindowFrameTest, RestoresAStoredFrameOnAScreenAndSavesMoves)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect stored(screen.x() + 30, screen.y() + 40, 420, 300);
    defaults.setString(key, WindowFramePersistence::frameText(stored));

    QWidget window;
    window.resize(200, 200);
    WindowFramePersistence::install(&window, key, defaults);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.geometry(), stored);

    window.move(screen.x() + 60, screen.y() + 70);
    // Lets the move event and any queued saving run before the settings are read.
    QApplication::processEvents();
    const std::optional<QRect> saved = WindowFramePersistence::parseFrameText(defaults.string(key).value_or(QString()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, window.geometry());
    EXPECT_NE(*saved, stored);
}

TEST_F(WindowFrameTest, IgnoresAFrameOffEveryScreenOrUnreadable)
{
    // The union's right edge lies at or beyond that of each screen, so 500 past it is off them
    // all, whatever screens the machine has. For one 1920-wide screen at 0 that is 1919 + 500 =
    // 2419.
    QRect away = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens())
        away = away.united(screen->availableGeometry());
    // One text is well formed but off screen, the other can't be parsed; both must make restore
    // return false and leave the geometry alone.
    for (const QString &text :
        { WindowFramePersistence::frameText(QRect(away.right() + 500, 0, 400, 300)), QStringLiteral("not a frame") }) {
        defaults.setString(key, text);
        QWidget window;
        window.setGeometry(50, 60, 300, 200);
        WindowFramePersistence *persistence = WindowFramePersistence::install(&window, key, defaults);
        EXPECT_FALSE(persistence->restore()) << text.toStdString();
        EXPECT_EQ(window.geometry(), QRect(50, 60, 300, 200)) << text.toStdString();
    }
}

TEST_F(WindowFrameTest, WithSavingOffNothingIsRestoredOrSavedUntilItIsOnAgain)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString stored = WindowFramePersistence::frameText(QRect(screen.x() + 10, screen.y() + 10, 400, 300));
    defaults.setString(key, stored);
    defaults.setBool(QLatin1String(WindowFramePersistence::saveWindowLocationKey), false);

    QWidget window;
    window.setGeometry(screen.x() + 100, screen.y() + 100, 250, 250);
    WindowFramePersistence::install(&window, key, defaults);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The stored frame is 400 by 300, so keeping 250 by 250 shows that nothing was restored.
    EXPECT_EQ(window.size(), QSize(250, 250));
    window.move(screen.x() + 120, screen.y() + 130);
    QApplication::processEvents();
    EXPECT_EQ(defaults.string(key), stored);

    // The helper is already installed, so the setting has to take effect without installing it
    // again.
    defaults.setBool(QLatin1String(WindowFramePersistence::saveWindowLocationKey), true);
    window.resize(260, 270);
    QApplication::processEvents();
    EXPECT_NE(defaults.string(key), stored) << "the next resize saves once the setting is on";
}

TEST(WindowDragTest, BlockersCountOncePerRegionAndGiveTheirCountBack)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QWidget;
    auto *second = new QWidget;
    layout->addWidget(first);
    layout->addWidget(second);
    WindowDragBlocker *firstBlocker = WindowDragBlocker::install(first);
    WindowDragBlocker::install(second);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WindowDragExclusion &exclusion = WindowDragExclusion::shared();
    EXPECT_TRUE(exclusion.isMovable(&window));

    // Straight from one region into the next, in either order of the events.
    enter(first);
    enter(first);
    EXPECT_EQ(exclusion.hoverCount(&window), 1) << "a second entry without an exit changes nothing";
    // Entering the second region before leaving the first takes the count from 1 to 2 and back to
    // 1, so the window doesn't become movable in between.
    enter(second);
    leave(first);
    EXPECT_FALSE(exclusion.isMovable(&window));
    leave(second);
    leave(second);
    EXPECT_EQ(exclusion.hoverCount(&window), 0) << "an exit without an entry changes nothing";
    EXPECT_TRUE(exclusion.isMovable(&window));

    // A region hidden (or taken away) while the pointer is over it gives its count back.
    enter(first);
    EXPECT_TRUE(firstBlocker->isInside());
    first->hide();
    EXPECT_EQ(exclusion.hoverCount(&window), 0);
    EXPECT_FALSE(firstBlocker->isInside());
    enter(second);
    // Once detached, the region is its own window, so the count has to be given back to the window
    // it was taken from. With no parent it is also no longer deleted with the window, hence the
    // delete below.
    second->setParent(nullptr);
    EXPECT_EQ(exclusion.hoverCount(&window), 0);
    delete second;
}

TEST(WindowDragTest, ASheetKeepsTheWindowMovableOverBlockersAndTheSurfaceObeys)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *blocked = new QWidget;
    auto *surface = new WindowDragSurface;
    surface->setMinimumSize(100, 100);
    layout->addWidget(blocked);
    layout->addWidget(surface);
    WindowDragBlocker::install(blocked);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WindowDragExclusion &exclusion = WindowDragExclusion::shared();

    QTest::mousePress(surface, Qt::LeftButton);
    QTest::mouseRelease(surface, Qt::LeftButton);
    EXPECT_EQ(surface->moveRequests(), 1);

    enter(blocked);
    QTest::mousePress(surface, Qt::LeftButton);
    QTest::mouseRelease(surface, Qt::LeftButton);
    EXPECT_EQ(surface->moveRequests(), 1) << "not movable while a blocker is hovered";

    // The flag overrules the hover count without clearing it, so the count of 1 is back in force
    // when the flag goes.
    exclusion.setModalDraggable(true, &window);
    EXPECT_TRUE(exclusion.isMovable(&window));
    QTest::mousePress(surface, Qt::LeftButton);
    QTest::mouseRelease(surface, Qt::LeftButton);
    EXPECT_EQ(surface->moveRequests(), 2);
    exclusion.setModalDraggable(false, &window);
    EXPECT_FALSE(exclusion.isMovable(&window)) << "the blocker still holds once the sheet goes";
    leave(blocked);
    EXPECT_TRUE(exclusion.isMovable(&window));

    QWidget other;
    // Ending a hover that never began must leave 0. At -1 the next real hover would only reach 0,
    // and the window would stay movable over a blocker.
    exclusion.endHover(&other);
    EXPECT_EQ(exclusion.hoverCount(&other), 0);
    EXPECT_TRUE(exclusion.isMovable(&other));
    exclusion.setModalDraggable(false, &other);
    EXPECT_TRUE(exclusion.isMovable(&other));
}

TEST_F(WindowFrameTest, TheShellPaintsTheWindowInTheThemeColourAgainOnEachChange)
{
    QWidget window;
    WindowShell::install(&window);
    EXPECT_EQ(window.palette().color(QPalette::Window), Theme::windowBackground());
    EXPECT_TRUE(window.autoFillBackground());

    // A foreign colour stands for an outside change of the palette; it has to be gone by the time
    // the window is exposed.
    QPalette changed = window.palette();
    changed.setColor(QPalette::Window, Qt::magenta);
    window.setPalette(changed);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.palette().color(QPalette::Window), Theme::windowBackground());
}
