/*
 * Checks the thin scroll indicator, the choice of icons, the info panel and the scroll area that
 * follows the height of its content. The geometry of the indicator is a plain value type and is
 * tested with numbers alone. The widgets are shown and given a turn of the event loop where layout
 * has to settle before their sizes, ranges or visibility mean anything.
 */
#include "ComponentTest.h"

#include "ui/components/AssetIcon.h"
#include "ui/components/AutoHeightScroll.h"
#include "ui/components/InfoHint.h"
#include "ui/components/RevealToggleIcon.h"
#include "ui/components/ScrollViewWithThinIndicator.h"
#include "ui/styles/InlineIconButton.h"

#include <QEnterEvent>
#include <QScrollBar>
#include <QTest>

using namespace tessary;

namespace {

using ScrollAndIconsTest = test::ComponentTest;
using Geometry = ScrollViewWithThinIndicator::Geometry;

} // namespace

TEST(ThinIndicatorGeometryTest, LengthPlaceAndFades)
{
    struct Case
    {
        const char *name;
        Geometry geometry;
        qreal height;
        qreal offset;
        qreal topFade;
        qreal bottomFade;
        bool scrollable;
    };
    // A geometry holds content length, visible length, offset and two insets. Half way: 400 * 400
    // / 800 - 20 = 180 long, and 10 + 200 / 400 * (380 - 180) = 110 down. The length never drops
    // below 30, which very long content would otherwise do: 1.6 - 20 is negative. An offset above
    // the top is held at the start. Ten points of scrolling give half a fade. One spare point does
    // not count as scrollable, and zero lengths must not lead to a division by zero.
    const QList<Case> cases {
        { "half way", { 800, 400, 200, 10, 10 }, 180, 110, 1, 1, true },
        { "at the top", { 800, 400, 0, 10, 10 }, 180, 10, 0, 1, true },
        { "at the bottom", { 800, 400, 400, 10, 10 }, 180, 210, 1, 0, true },
        { "ten points down", { 800, 400, 10, 10, 10 }, 180, 15, 0.5, 1, true },
        { "rubber band above the top", { 800, 400, -30, 10, 10 }, 180, 10, 0, 1, true },
        { "very long content", { 100000, 400, 0, 10, 10 }, 30, 10, 0, 1, true },
        { "one point taller", { 401, 400, 0, 10, 10 }, 400.0 * 400.0 / 401.0 - 20, 10, 0, 0, false },
        { "nothing measured", { 0, 0, 0, 10, 10 }, 30, 10, 0, 0, false },
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(c.geometry.indicatorHeight(), c.height) << c.name;
        EXPECT_DOUBLE_EQ(c.geometry.indicatorOffset(), c.offset) << c.name;
        EXPECT_DOUBLE_EQ(c.geometry.topFadeOpacity(true), c.topFade) << c.name;
        EXPECT_DOUBLE_EQ(c.geometry.bottomFadeOpacity(true), c.bottomFade) << c.name;
        EXPECT_EQ(c.geometry.isScrollable(), c.scrollable) << c.name;
        // The argument switches the fade off altogether, whatever the offset.
        EXPECT_DOUBLE_EQ(c.geometry.topFadeOpacity(false), 0) << c.name;
    }
}

TEST_F(ScrollAndIconsTest, IndicatorShowsWhileScrollingOrHovered)
{
    ScrollViewWithThinIndicator scroll(Qt::Vertical, true, false);
    auto *content = new QWidget;
    content->setMinimumHeight(800);
    scroll.setWidget(content);
    scroll.resize(300, 400);
    scroll.show();
    // The scroll range exists only after layout. Before that, setValue would be clamped and the
    // offset of 100 would be lost.
    QApplication::processEvents();
    // The native bar is never drawn, but its value still drives the offset and the indicator.
    EXPECT_EQ(scroll.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    scroll.verticalScrollBar()->setValue(100);
    EXPECT_TRUE(scroll.isScrolling());
    EXPECT_TRUE(scroll.showsIndicator());
    EXPECT_DOUBLE_EQ(scroll.geometryNow().scrollOffset, 100);
    // Half a point of jitter changes nothing.
    scroll.updateScrollOffset(100.4);
    EXPECT_DOUBLE_EQ(scroll.geometryNow().scrollOffset, 100);

    ScrollViewWithThinIndicator shortContent(Qt::Vertical, true, true);
    shortContent.setWidget(new QWidget);
    shortContent.resize(300, 400);
    shortContent.show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), shortContent.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&shortContent, &enter);
    EXPECT_TRUE(shortContent.isHovering());
    // Hovering alone is not enough: with nothing to scroll, the indicator stays away.
    EXPECT_FALSE(shortContent.showsIndicator());
    // A short content fills the visible height.
    EXPECT_GE(shortContent.widget()->height(), shortContent.viewport()->height());
}

TEST_F(ScrollAndIconsTest, IconsPickArtworkOrSymbol)
{
    // The pair holds the optional artwork name first and the symbol to use in its place second.
    EXPECT_EQ(AssetIcon::editorIcon(PreferredEditor::terminal).first, std::nullopt);
    EXPECT_EQ(AssetIcon::editorIcon(PreferredEditor::terminal).second, QStringLiteral("terminal"));
    EXPECT_EQ(AssetIcon::editorIcon(PreferredEditor::sublime).first, QStringLiteral("icon-sublime-text"));
    std::unique_ptr<AssetIcon> tall(AssetIcon::project(ProjectType::tall, 20));
    EXPECT_EQ(tall->customIcon(), QStringLiteral("icon-livewire"));
    EXPECT_EQ(tall->size(), QSize(20, 20));
    std::unique_ptr<AssetIcon> hammer(AssetIcon::project(ProjectType::laravel, 20, QStringLiteral("hammer")));
    // A symbol chosen for the project replaces the artwork of its type.
    EXPECT_EQ(hammer->customIcon(), std::nullopt);
    EXPECT_EQ(hammer->drawnName(), QStringLiteral("hammer"));
    struct Case
    {
        QString provider;
        QString symbol;
    };
    // Provider names are matched by case: Herd gets the plain cube, while herd below has artwork.
    // An empty or unknown name also ends at the cube.
    for (const Case &c : QList<Case> {
             { "apple-container", "server.rack" }, { "Herd", "cube" }, { "", "cube" }, { "podman", "cube" } }) {
        std::unique_ptr<AssetIcon> glyph(AssetIcon::runtime(c.provider));
        EXPECT_EQ(glyph->symbol(), c.symbol) << c.provider.toStdString();
        EXPECT_EQ(glyph->customIcon(), std::nullopt) << c.provider.toStdString();
    }
    std::unique_ptr<AssetIcon> herd(AssetIcon::runtime(QStringLiteral("herd")));
    EXPECT_EQ(herd->customIcon(), QStringLiteral("icon-herd"));
    // Artwork the registry lacks falls back to the symbol.
    EXPECT_EQ(herd->drawnName(), QStringLiteral("cube"));
}

TEST_F(ScrollAndIconsTest, InfoHintTogglesItsPanel)
{
    QWidget window;
    window.resize(300, 200);
    // Each of the 40 letters becomes a word of four letters and a space, giving 200 characters,
    // far too many for one line of 200.
    InfoHint *hint = InfoHint::button(
        QString(40, QLatin1Char('w')).replace(QLatin1Char('w'), QStringLiteral("word ")), 200, &window);
    hint->move(50, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(hint->glyph()->accessibleName(), QStringLiteral("More info"));
    EXPECT_GE(hint->glyph()->width(), 16);
    EXPECT_GE(hint->glyph()->height(), 16);
    QTest::mouseClick(hint->glyph(), Qt::LeftButton);
    // Must hold before the panel is measured below.
    ASSERT_TRUE(hint->isPresented());
    // The long explanation wraps: the panel grows taller, not wider.
    EXPECT_LE(hint->panel()->width(), 200 + 12 + 12 + 2);
    EXPECT_GT(hint->panel()->height(), 40);
    hint->setPresented(false);
    QApplication::processEvents();
    EXPECT_FALSE(hint->isPresented());
}

TEST_F(ScrollAndIconsTest, AutoHeightFollowsContentUpToItsMaximum)
{
    struct Case
    {
        std::optional<qreal> maximum;
        int content;
        int height;
    };
    // The content decides the height up to the maximum: 120 stays 120 and 900 is cut to 400.
    // Without a maximum the full 900 is used.
    for (const Case &c : QList<Case> { { 400, 120, 120 }, { 400, 900, 400 }, { std::nullopt, 900, 900 } }) {
        AutoHeightScroll scroll(true, c.maximum, 0, 0, false);
        auto *content = new QWidget;
        content->setFixedHeight(c.content);
        scroll.setWidget(content);
        // The current height of 50 is deliberately different from the expected ones: the hint must
        // come from the content, not from the size the scroll area happens to have.
        scroll.resize(300, 50);
        scroll.show();
        QApplication::processEvents();
        EXPECT_EQ(scroll.sizeHint().height(), c.height) << c.content;
    }
    AutoHeightScroll unmeasured(true, 400, 0, 0, true);
    // With no content measured the answer is no value rather than 0, so callers can tell unknown
    // from empty.
    EXPECT_EQ(unmeasured.effectiveHeight(), std::nullopt);
    EXPECT_EQ(unmeasured.huggedWidth(), std::nullopt);
    EXPECT_EQ(RevealToggleIcon::symbolFor(false), QStringLiteral("eye"));
    EXPECT_EQ(RevealToggleIcon::symbolFor(true), QStringLiteral("eye.slash"));
}
