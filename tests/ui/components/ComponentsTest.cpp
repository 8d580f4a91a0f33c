/*
 * Drives display widgets from outside and checks what they report: sizes, texts, colours, symbols,
 * clipboard contents and callbacks. Plain calculations run over tables of cases, while widgets
 * with state get mouse, key and hover events and are queried straight afterwards. The tests on
 * ComponentsTest can also switch the colour scheme and appearance flags through their fixture. The
 * clipboard and the SecretCopyGate authenticator outlive a single widget, so a test that expects
 * the clipboard to stay untouched first puts a known text there, and the test that installs an
 * authenticator removes it at the end.
 */
#include "ComponentTest.h"

#include "ui/components/ActionBar.h"
#include "ui/components/Badge.h"
#include "ui/components/CheckboxGlyph.h"
#include "ui/components/CopyButton.h"
#include "ui/components/DetailRow.h"
#include "ui/components/DividedForEach.h"
#include "ui/components/Divider.h"
#include "ui/components/FlowLayout.h"
#include "ui/components/HoverIconButton.h"
#include "ui/components/PathHoverChip.h"
#include "ui/components/RoundedSection.h"
#include "ui/components/SecretCopyGate.h"
#include "ui/components/SectionHeader.h"
#include "ui/components/SegmentedPills.h"
#include "ui/components/ShimmerText.h"
#include "ui/components/SlidingNumber.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/ColorMath.h"
#include "ui/tokens/StatusTones.h"

#include <QClipboard>
#include <QEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <limits>

using namespace tessary;

namespace {

// A fixed-size item for layout cases.
class Block : public QWidget
{
public:
    Block(int w, int h)
        : m_size(w, h)
    { }
    // The layout sizes an item from this hint, so the frames it returns can be compared with the
    // sizes the case put in.
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// Delivers enter or leave straight to the widget without moving the real pointer. sendEvent
// returns once the event has been handled, so the caller can check the hover state on its next
// line. It takes no ownership, which is why the events can live on the stack.
void hover(QWidget *widget, bool inside)
{
    if (inside) {
        const QPointF centre = QRectF(widget->rect()).center();
        QEnterEvent enter(centre, centre, widget->mapToGlobal(centre));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

using ComponentsTest = test::ComponentTest;

} // namespace

// Spacing is 6 between items and between lines. With three items of 40 in a width of 100, the
// second ends at 40 + 6 + 40 = 86, but the third would end at 132, so it wraps to y = 20 + 6 = 26
// and the height becomes 26 + 20 = 46.
TEST(FlowLayoutTest, WrapsItemsLikeWords)
{
    struct Case
    {
        const char *name;
        QList<QSize> items;
        int width;
        QList<QPoint> origins;
        int height;
    };
    // The edge cases fix the rules. 47 + 6 + 47 is exactly 100 and still fits. An item wider than
    // the line keeps its 150 and gets no empty line before it. A line is as tall as its tallest
    // item, so the 90 wide item starts at y = 30 + 6 = 36.
    const QList<Case> cases {
        { "three of 40", { { 40, 20 }, { 40, 20 }, { 40, 20 } }, 100, { { 0, 0 }, { 46, 0 }, { 0, 26 } }, 46 },
        { "equality fits", { { 47, 20 }, { 47, 20 } }, 100, { { 0, 0 }, { 53, 0 } }, 20 },
        { "none", {}, 100, {}, 0 },
        { "wide first item", { { 150, 20 }, { 10, 10 } }, 100, { { 0, 0 }, { 0, 26 } }, 36 },
        { "tallest sets the line", { { 20, 20 }, { 20, 30 }, { 90, 10 } }, 100, { { 0, 0 }, { 26, 0 }, { 0, 36 } },
            46 },
    };
    for (const Case &c : cases) {
        QWidget host;
        auto *layout = new FlowLayout(6, &host);
        for (const QSize &size : c.items)
            layout->addWidget(new Block(size.width(), size.height()));
        // The arrangement is computed for a given width, so the host needs neither a size nor to
        // be shown.
        const FlowLayout::Arrangement arrangement = layout->arrangeItems(c.width);
        // Stops the test on a mismatch, because the loop below indexes the frames by the number of
        // expected origins.
        ASSERT_EQ(arrangement.frames.size(), c.origins.size()) << c.name;
        for (qsizetype i = 0; i < c.origins.size(); ++i) {
            EXPECT_EQ(arrangement.frames.at(i).topLeft(), c.origins.at(i)) << c.name << " item " << i;
            EXPECT_EQ(arrangement.frames.at(i).size(), c.items.at(i)) << c.name << " item " << i;
        }
        // The offered width comes back unchanged, even with no items or with one that is wider.
        // heightForWidth must agree with the arrangement, since that is what Qt asks when it sizes
        // the host.
        EXPECT_EQ(arrangement.width, c.width) << c.name;
        EXPECT_EQ(arrangement.height, c.height) << c.name;
        EXPECT_EQ(layout->heightForWidth(c.width), c.height) << c.name;
    }
}

TEST(DividedForEachTest, SeparatesRowsButNotAfterTheLast)
{
    struct Case
    {
        QStringList ids;
        int separators;
    };
    // The last case repeats an id: four rows get two separators, not three. That fits a rule that
    // goes by id rather than position, where a row gets no separator if its id equals that of the
    // last row: a and b have one, both c rows have none.
    const QList<Case> cases { { {}, 0 }, { { "a" }, 0 }, { { "a", "b", "c" }, 2 }, { { "a", "c", "b", "c" }, 2 } };
    for (const Case &c : cases) {
        DividedForEach list;
        QList<std::pair<QString, QWidget *>> rows;
        for (const QString &id : c.ids)
            rows.append({ id, new QWidget });
        list.setRows(rows);
        const QList<QWidget *> arranged = list.arrangedWidgets();
        int separators = 0;
        for (QWidget *widget : arranged)
            separators += qobject_cast<Divider *>(widget) ? 1 : 0;
        EXPECT_EQ(separators, c.separators) << c.ids.join(',').toStdString();
        // Counts rows and separators together, so a row lost because its id repeats would show
        // here: the last case must give 4 + 2 = 6 widgets.
        EXPECT_EQ(arranged.size(), c.ids.size() + c.separators);
        if (!arranged.isEmpty()) {
            EXPECT_FALSE(qobject_cast<Divider *>(arranged.last()));
        }
    }
}

TEST(SlidingNumberTest, DigitStrings)
{
    struct Case
    {
        qint64 value;
        std::optional<int> pad;
        QString digits;
    };
    // The pad is a minimum length: 7 padded to 3 gives 007, but 12345 is not cut. The sign is not
    // part of the digits. The smallest qint64 has a magnitude one above the largest qint64, so
    // negating it in the signed type would overflow.
    const QList<Case> cases {
        { 0, std::nullopt, "0" },
        { 0, 2, "00" },
        { 7, 3, "007" },
        { 12345, 3, "12345" },
        { -42, std::nullopt, "42" },
        { std::numeric_limits<qint64>::min(), std::nullopt, "9223372036854775808" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SlidingNumber::digitString(c.value, c.pad), c.digits) << c.value;
}

TEST_F(ComponentsTest, SlidingNumberRollsEachPosition)
{
    SlidingNumber number(19, test::font13(), Qt::black);
    // One strip per digit, leftmost first, each standing at the value of its digit: 19 gives 1 and
    // 9.
    EXPECT_EQ(number.stripPositions(), (QList<double> { 1, 9 }));
    const int width = number.sizeHint().width();
    number.setValue(20);
    // Read right after setValue with no turn of the event loop, so the positions must already be
    // those of the new digits.
    EXPECT_EQ(number.stripPositions(), (QList<double> { 2, 0 }));
    // Going from 19 to 20 keeps the number of digits, and the width must not move, or neighbouring
    // widgets would shift as the number counts. Only the minus sign below makes it wider.
    EXPECT_EQ(number.sizeHint().width(), width);
    number.setValue(-20);
    EXPECT_GT(number.sizeHint().width(), width);
    number.setValue(std::numeric_limits<qint64>::min());
    // The smallest qint64 has 19 digits, and its sign adds no strip.
    EXPECT_EQ(number.stripPositions().size(), 19);
}

TEST_F(ComponentsTest, CountBadges)
{
    struct Case
    {
        qint64 count;
        QString text;
    };
    // 99 is the last count written out; from 100 on the text stays at 99+, which bounds the width.
    // Zero and negative counts give an empty text.
    const QList<Case> cases { { 0, "" }, { -3, "" }, { 9, "9" }, { 10, "10" }, { 99, "99" }, { 100, "99+" },
        { 123456, "99+" } };
    for (const Case &c : cases)
        EXPECT_EQ(Badge::countText(c.count), c.text) << c.count;
    // A badge with nothing to count asks for no room at all, instead of leaving an empty capsule
    // in the layout.
    EXPECT_EQ(Badge(0, BadgeStyle::fixed(BadgeStyle::Kind::info), Badge::Size::regular).sizeHint(), QSize(0, 0));
    const QSize one = Badge(9, BadgeStyle::fixed(BadgeStyle::Kind::info), Badge::Size::regular).sizeHint();
    EXPECT_GE(one.width(), 16);
    EXPECT_GE(one.height(), 16);
    const QSize two = Badge(10, BadgeStyle::fixed(BadgeStyle::Kind::info), Badge::Size::regular).sizeHint();
    // Two digits must widen the badge to at least 24, while a single digit only has to reach the
    // 16 by 16 minimum.
    EXPECT_GE(two.width(), 16 + 8);
}

// The same chip is queried before and after the scheme changes, so its dot colour has to follow
// the current scheme rather than the one it was built in.
TEST_F(ComponentsTest, StatusBadgeAdaptsOtherColoursInTheDark)
{
    const DynamicColor blue(QColor(0, 0, 255));
    // The factory returns a bare pointer and the chip has no parent here, so the test takes
    // ownership.
    std::unique_ptr<Badge> chip(Badge::statusChip(QStringLiteral("Live"), blue));
    EXPECT_EQ(chip->dotColor(), QColor(0, 0, 255));
    setScheme(ColorScheme::dark);
    const Hsb adapted = hsbFromRGB(ThemeRGB::fromColor(chip->dotColor()));
    // Pure blue has saturation 1 and brightness 1. In the dark its saturation drops to 0.72 and
    // its brightness stays full. The tolerance absorbs the rounding of going through RGB and back.
    EXPECT_NEAR(adapted.saturation, 0.72, 0.01);
    EXPECT_NEAR(adapted.brightness, 1.0, 0.01);
    // A built-in status colour stays as it is.
    const DynamicColor success = Theme::successColor();
    std::unique_ptr<Badge> ok(Badge::statusChip(QStringLiteral("OK"), success));
    EXPECT_EQ(ok->dotColor(), success.dark);
    // Other styles keep the dot's colour in both schemes.
    Badge plain(QStringLiteral("x"), QString(), BadgeStyle::fixed(BadgeStyle::Kind::secondary));
    plain.setDot(blue);
    EXPECT_EQ(plain.dotColor(), QColor(0, 0, 255));
    // The border is optional and depends on the style: a status style has none in the dark, while
    // the error style has one in the light.
    EXPECT_FALSE(BadgeStyle::status(blue).borderColor(ColorScheme::dark));
    EXPECT_TRUE(BadgeStyle::fixed(BadgeStyle::Kind::error).borderColor(ColorScheme::light));
}

TEST_F(ComponentsTest, CheckboxMarkSizeAndDisabledLook)
{
    // The mark size steps up at a box size of exactly 13, so the two calls sit on either side of
    // that limit.
    EXPECT_EQ(CheckboxGlyph::checkmarkSize(12.9), 7);
    EXPECT_EQ(CheckboxGlyph::checkmarkSize(13), 8);
    QWidget parent;
    auto *glyph = new CheckboxGlyph(true, 14, &parent);
    EXPECT_EQ(glyph->size(), QSize(14, 14));
    // Mouse events pass through the glyph to the widget beneath it, so a row or button that
    // contains it handles the click.
    EXPECT_TRUE(glyph->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QImage enabled = glyph->grab().toImage();
    // Disables the parent, not the glyph: Qt passes the disabled state down to children, and the
    // glyph must redraw from that.
    parent.setEnabled(false);
    const QImage disabled = glyph->grab().toImage();
    // The accent fill shows through at 0.45: closer to the background than when enabled.
    EXPECT_NE(disabled.pixelColor(3, 7), enabled.pixelColor(3, 7));
    // Lighter counts as closer to the background only while the background is lighter than the
    // accent fill, as it is in this test.
    EXPECT_GT(disabled.pixelColor(3, 7).lightness(), enabled.pixelColor(3, 7).lightness());
}

// The band runs in a straight line from -1 to 1 + 0.3, a distance of 2.3 per period of 2. Half way
// through, at 1, it stands at -1 + 1.15 = 0.15. At 4 two full periods have passed, so it is back
// at -1.
TEST_F(ComponentsTest, ShimmerBandCrossesOncePerPeriod)
{
    EXPECT_DOUBLE_EQ(ShimmerText::bandPosition(0, 2, 0.3), -1);
    EXPECT_DOUBLE_EQ(ShimmerText::bandPosition(4, 2, 0.3), -1);
    EXPECT_NEAR(ShimmerText::bandPosition(1, 2, 0.3), 0.15, 1e-9);
    // Just before the period ends the band is at its far end. It then jumps back to -1, which is
    // why the time here stays slightly below 2.
    EXPECT_NEAR(ShimmerText::bandPosition(1.999999, 2, 0.3), 1.3, 1e-5);
    ShimmerText text(QStringLiteral("Building"), test::font13(), Qt::gray, Qt::white, 2, 0.3);
    EXPECT_TRUE(text.showsShimmer());
    // The flag is set after the text was built, so the widget must react to a change during its
    // lifetime.
    setFlag(AppearanceKeys::reduceMotion, true);
    EXPECT_FALSE(text.showsShimmer());
}

TEST_F(ComponentsTest, CopyButtonCopiesAndConfirms)
{
    CopyButton button(QStringLiteral("value to copy"), false);
    button.show();
    EXPECT_EQ(button.currentSymbol(), QStringLiteral("doc.on.doc"));
    // A value that is not secret is copied within the click itself, so the clipboard is checked
    // without running the event loop.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("value to copy"));
    EXPECT_TRUE(button.showCopied());
    EXPECT_EQ(button.currentSymbol(), QStringLiteral("checkmark"));
    // The symbol changes to confirm the copy, but the accessible name stays the same.
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Copy"));
}

TEST_F(ComponentsTest, SecretCopyNeedsTheUser)
{
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // With no authenticator installed, a secret copy is refused rather than let through.
    SecretCopyGate::setAuthenticator({});
    CopyButton refusedWithoutCheck(QStringLiteral("s3cret"), true);
    refusedWithoutCheck.copy();
    // copy() hands a secret to an asynchronous check, so the event loop gets a turn before the
    // result is read. Without it, the unchanged clipboard could merely mean that the check had not
    // finished.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_FALSE(refusedWithoutCheck.showCopied());

    bool answer = false;
    QString reason;
    // The lambda holds references to answer and reason, so changing answer later changes the
    // outcome of the next check without installing a new authenticator.
    SecretCopyGate::setAuthenticator([&](QString why) -> QCoro::Task<bool> {
        reason = why;
        co_return answer;
    });
    CopyButton button(QStringLiteral("s3cret"), true);
    button.copy();
    QApplication::processEvents();
    // The reason arrives even though the answer was no, which proves that the user was asked and
    // the refusal did not come from somewhere earlier.
    EXPECT_EQ(reason, QStringLiteral("copy a secret"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_FALSE(button.showCopied());

    answer = true;
    // The same button is used again: an earlier refusal must not stick, and each copy asks afresh.
    button.copy();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("s3cret"));
    // The hint travels beside the text in the same clipboard data and asks clipboard managers that
    // honour it not to keep the value in their history.
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")),
        QByteArrayLiteral("secret"));
    EXPECT_TRUE(button.showCopied());
    // The authenticator refers to locals of this test, so it has to be removed before they go out
    // of scope.
    SecretCopyGate::setAuthenticator({});
}

TEST_F(ComponentsTest, PathChipOffersItsActionsOnHover)
{
    QStringList revealed;
    bool ran = false;
    PathHoverChip chip(
        QStringLiteral("/home/dev/sites/shop"), QStringLiteral("No path"), true, true, false, [&] { ran = true; });
    // Records the path instead of opening anything, so the test can check exactly what was asked
    // for.
    chip.setRevealHandler([&](const QString &path) { revealed.append(path); });
    chip.resize(chip.sizeHint());
    chip.show();
    EXPECT_TRUE(chip.actionButtons().isEmpty());
    hover(&chip, true);
    // These pointers are used for several clicks, so the chip must keep the same buttons while the
    // pointer stays inside. After the leave below they are not touched again.
    const QList<HoverIconButton *> buttons = chip.actionButtons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons.at(0)->accessibleName(), QStringLiteral("Copy path"));
    EXPECT_EQ(buttons.at(1)->accessibleName(), QStringLiteral("Run in terminal"));
    EXPECT_EQ(buttons.at(2)->accessibleName(), QStringLiteral("Open in the file manager"));
    EXPECT_EQ(buttons.at(0)->width(), 17);
    QTest::mouseClick(buttons.at(0), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("/home/dev/sites/shop"));
    EXPECT_TRUE(chip.justCopied());
    // Here the accessible name changes along with the symbol, unlike that of CopyButton.
    EXPECT_EQ(buttons.at(0)->accessibleName(), QStringLiteral("Copied"));
    EXPECT_EQ(buttons.at(0)->symbol(), QStringLiteral("checkmark"));
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    EXPECT_TRUE(ran);
    QTest::mouseClick(buttons.at(2), Qt::LeftButton);
    EXPECT_EQ(revealed, QStringList { QStringLiteral("/home/dev/sites/shop") });
    hover(&chip, false);
    EXPECT_TRUE(chip.actionButtons().isEmpty());

    // An empty path shows the placeholder and offers nothing.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    PathHoverChip empty(QString(), QStringLiteral("Choose sites directory"), false, true, false);
    empty.setRevealHandler([&](const QString &path) { revealed.append(path); });
    empty.show();
    hover(&empty, true);
    EXPECT_TRUE(empty.actionButtons().isEmpty());
    EXPECT_EQ(empty.shownText(), QStringLiteral("Choose sites directory"));
    EXPECT_TRUE(empty.accessibilityActions().isEmpty());
    // Called directly because there are no buttons to click: the methods themselves must ignore an
    // empty path. The clipboard keeps its text, and revealed still holds just the one entry from
    // the first chip.
    empty.copyPath();
    empty.revealPath();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(revealed.size(), 1);
    // The hue is passed as a fraction of the full circle, hence 220 degrees over 360.
    EXPECT_EQ(empty.textColor(), colorFromHSB(220.0 / 360.0, 0.03, 0.56));

    // As a command, the chip names its copy action accordingly and offers no action to reveal or
    // run.
    PathHoverChip command(QStringLiteral("composer update"), QString(), false, false, true);
    EXPECT_EQ(command.textFont().pixelSize(), 12);
    EXPECT_EQ(command.accessibilityActions(), QStringList { QStringLiteral("Copy command") });
}

TEST_F(ComponentsTest, DetailRowLinksAndCopy)
{
    struct Case
    {
        QString value;
        QString url;
    };
    // A web address is kept as it is, and a bare host gets https in front. Another scheme, an
    // empty value or a value with a space gives no link.
    const QList<Case> cases {
        { "https://shop.test/admin", "https://shop.test/admin" },
        { "http://localhost:8000", "http://localhost:8000" },
        { "shop.test", "https://shop.test" },
        { "javascript:alert(1)", "" },
        { "", "" },
        { "two words", "" },
    };
    for (const Case &c : cases) {
        const auto url = DetailRow::linkUrl(c.value);
        // A missing url is turned into an empty string, so one column of the table covers both
        // outcomes.
        EXPECT_EQ(url ? url->toString() : QString(), c.url) << c.value.toStdString();
    }

    // The link and path flags are both set here, and the link wins: no path chip is built.
    DetailRow both(QStringLiteral("Site"), QStringLiteral("shop.test"), false, true, true, true);
    EXPECT_NE(both.link(), nullptr);
    EXPECT_EQ(both.pathChip(), nullptr);
    QList<QUrl> opened;
    both.setLinkOpener([&](const QUrl &url) { opened.append(url); });
    both.openLink();
    // The link opens with the completed address, although the row was given only the bare host.
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://shop.test")) });

    DetailRow path(QStringLiteral("Folder"), QStringLiteral("/srv/shop"), false, false, true, true);
    // The copy flag is set, yet there is no separate button, because the path chip already offers
    // copying itself.
    EXPECT_EQ(path.copyButton(), nullptr);
    EXPECT_NE(path.pathChip(), nullptr);

    DetailRow text(QStringLiteral("Size"), QStringLiteral("12 MB"), false, false, false, true);
    text.show();
    ASSERT_NE(text.copyButton(), nullptr);
    EXPECT_FALSE(text.copyButton()->isEnabled());
    // Away from the row the button is disabled but not hidden. A hidden widget would give up its
    // place in the layout, and the row would shift on hover.
    EXPECT_FALSE(text.copyButton()->isHidden());
    hover(&text, true);
    EXPECT_TRUE(text.copyButton()->isEnabled());
    hover(&text, false);
    EXPECT_FALSE(text.copyButton()->isEnabled());
}

TEST_F(ComponentsTest, ActionBarButtonsAndKeys)
{
    int confirmed = 0;
    int cancelled = 0;
    ActionBar::Options options;
    options.cancelTitle = QStringLiteral("Cancel");
    options.confirmTitle = QStringLiteral("Delete");
    options.onConfirm = [&] { ++confirmed; };
    options.isDestructive = true;
    {
        // A title alone does not create a cancel button; without an onCancel action there would be
        // nothing for it to do.
        ActionBar noCancelAction(options);
        EXPECT_EQ(noCancelAction.cancelButton(), nullptr);
    }
    options.onCancel = [&] { ++cancelled; };
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // A copy taken before cancelUsesEscape is set further down, so this bar keeps the default, in
    // which Escape does nothing.
    ActionBar::Options escapeOff = options;
    auto *bar = new ActionBar(escapeOff, &window);
    layout->addWidget(bar);
    window.show();
    ASSERT_NE(bar->cancelButton(), nullptr);
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 0);
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(confirmed, 1);
    bar->setConfirmDisabled(true);
    QTest::keyClick(bar, Qt::Key_Return);
    // Disabling confirm must block both ways to trigger it, the Return key and the click, so the
    // count stays at 1.
    QTest::mouseClick(bar->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(confirmed, 1);

    options.cancelUsesEscape = true;
    ActionBar withEscape(options);
    withEscape.show();
    QTest::keyClick(&withEscape, Qt::Key_Escape);
    // The first bar ignored Escape, so this single cancel comes from the bar that opted in.
    EXPECT_EQ(cancelled, 1);
}

TEST_F(ComponentsTest, SegmentedPillsWriteTheChoice)
{
    // The last field of each item tells whether it can be chosen; monthly cannot.
    SegmentedPills pills(
        { { "daily", "Daily", {}, true }, { "weekly", "Weekly", {}, true }, { "monthly", "Monthly", {}, false } },
        QStringLiteral("daily"), SegmentedPills::Style::regular);
    pills.resize(300, pills.sizeHint().height());
    pills.show();
    QStringList written;
    QObject::connect(&pills, &SegmentedPills::selectionWritten, [&](const QString &value) { written.append(value); });
    const QList<QRectF> rects = pills.segmentRects();
    ASSERT_EQ(rects.size(), 3);
    // Regular segments share the width equally.
    EXPECT_NEAR(rects.at(0).width(), rects.at(2).width(), 0.01);
    QTest::mouseClick(&pills, Qt::LeftButton, {}, rects.at(1).center().toPoint());
    QTest::mouseClick(&pills, Qt::LeftButton, {}, rects.at(1).center().toPoint());
    QTest::mouseClick(&pills, Qt::LeftButton, {}, rects.at(2).center().toPoint());
    // Three clicks give two writes. Clicking the selected segment writes its value again, and
    // clicking the disabled one writes nothing.
    EXPECT_EQ(written, (QStringList { "weekly", "weekly" }));
    EXPECT_EQ(pills.selection(), QStringLiteral("weekly"));
    EXPECT_EQ(pills.pillRect(), rects.at(1));

    pills.setFocus(Qt::TabFocusReason);
    // The arrow moves only the keyboard position, from weekly to daily, and Space then makes the
    // choice.
    QTest::keyClick(&pills, Qt::Key_Left);
    QTest::keyClick(&pills, Qt::Key_Space);
    EXPECT_EQ(pills.selection(), QStringLiteral("daily"));

    pills.setEnabled(false);
    QTest::mouseClick(&pills, Qt::LeftButton, {}, rects.at(1).center().toPoint());
    EXPECT_EQ(pills.selection(), QStringLiteral("daily"));

    SegmentedPills compact({ { "a", "A", {}, true }, { "bb", "Longer", {}, true } }, QStringLiteral("none"),
        SegmentedPills::Style::compact);
    compact.resize(compact.sizeHint());
    // The selection matches no segment, so there is no pill to draw.
    EXPECT_TRUE(compact.pillRect().isNull());
    const QList<QRectF> hugging = compact.segmentRects();
    // Compact segments take the width of their own text instead of equal shares.
    EXPECT_LT(hugging.at(0).width(), hugging.at(1).width());
}

TEST_F(ComponentsTest, RoundedSectionLayouts)
{
    RoundedSection divided(QStringLiteral("General"), true);
    divided.addRow(new QWidget, QStringLiteral("a"));
    // A divider comes with the second row and each later one, so three rows have two.
    EXPECT_TRUE(divided.dividers().isEmpty());
    divided.addRow(new QWidget, QStringLiteral("b"));
    divided.addRow(new QWidget, QStringLiteral("c"));
    EXPECT_EQ(divided.dividers().size(), 2);
    EXPECT_EQ(divided.card()->layout()->contentsMargins(), QMargins(12, 4, 12, 4));

    QWidget plainHost;
    // Plain is set on the host, not on the section, and before the section is created as its
    // child. It removes the padding of the card but keeps the dividers.
    RoundedSection::setPlain(&plainHost, true);
    auto *plain = new RoundedSection(QStringLiteral("Embedded"), true, std::nullopt, &plainHost);
    plain->addRow(new QWidget, QStringLiteral("a"));
    plain->addRow(new QWidget, QStringLiteral("b"));
    EXPECT_TRUE(plain->isPlain());
    EXPECT_EQ(plain->card()->layout()->contentsMargins(), QMargins());
    EXPECT_EQ(plain->dividers().size(), 1);

    RoundedSection tinted(QString(), false, QColor(Qt::red));
    // An empty title produces no header at all.
    EXPECT_EQ(tinted.header(), nullptr);
    EXPECT_EQ(tinted.borderColor(), QColor(Qt::red));
    // Without dividers the card pads its content by 12 on all sides; with them the top and bottom
    // shrink to 4.
    EXPECT_EQ(tinted.card()->layout()->contentsMargins(), QMargins(12, 12, 12, 12));
}

// A count of 0 is shown, unlike in a count badge. A missing count hides the pill even when a unit
// is given, since the unit only follows a number.
TEST_F(ComponentsTest, SectionHeaderCountPill)
{
    EXPECT_EQ(SectionHeader(QStringLiteral("Projects"), 0).countPillText(), QStringLiteral("0"));
    EXPECT_EQ(SectionHeader(QStringLiteral("Projects"), 1234, QStringLiteral("sites")).countPillText(),
        QStringLiteral("1234 sites"));
    EXPECT_EQ(
        SectionHeader(QStringLiteral("Projects"), std::nullopt, QStringLiteral("sites")).countPillText(), QString());
}

TEST_F(ComponentsTest, HoverIconButtonSquare)
{
    HoverIconButton button(QStringLiteral("xmark"), 12, 3, std::nullopt, QStringLiteral("Clear search"));
    // The square is the icon size plus padding on both sides: 12 + 3 + 3 = 18.
    EXPECT_EQ(button.size(), QSize(18, 18));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Clear search"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Clear search"));
}
