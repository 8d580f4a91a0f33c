/*
 * Follows sheets from presentation to removal and checks the host, cards, headers and overlays
 * that show them on a window. The fixture's presenter holds the stack of entries and schedules its
 * removals on a clock that the tests move by hand, in seconds. Tests present either straight on
 * the presenter or through a modifier attached to a view, which keeps a flag or an item on the
 * presenting side. A host installed on a window follows the stack, makes a card for each entry and
 * holds back the content beneath. A dismissed entry stays in the stack for 0.22 seconds, inactive,
 * before it goes.
 */
#include "OverlayTest.h"

#include "services/toasts/ToastService.h"
#include "ui/overlays/AppSheetBoolModifier.h"
#include "ui/overlays/AppSheetCard.h"
#include "ui/overlays/AppSheetHost.h"
#include "ui/overlays/AppSheetItemModifier.h"
#include "ui/overlays/AppSheetPresenter.h"
#include "ui/overlays/AppSheetScaffold.h"
#include "ui/overlays/DimmedOverlay.h"
#include "ui/overlays/SheetCloseButton.h"
#include "ui/overlays/SheetHeader.h"
#include "ui/overlays/ToastOverlay.h"
#include "ui/overlays/ToastStack.h"
#include "ui/window/WindowDragSurface.h"

#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tessary;
using namespace tessary::test;

namespace {

// Registers the environment before the tests start; the value is not read.
const bool environment = registerUiEnvironment();

// The widget has no parent yet, so whoever receives it must take it over.
QWidget *labelSheet(const QString &text)
{
    auto *sheet = new QWidget;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new QLabel(text));
    return sheet;
}

class SheetsTest : public OverlayTest
{
protected:
    // Declared before the presenter, which takes its address. Members are destroyed in reverse
    // order, so the clock outlives its user.
    ManualDeferredWork clock;
    AppSheetPresenter presenter { &clock };

    void present(
        const QUuid &id, std::function<void()> onDismiss = [] {})
    {
        presenter.present(id, std::move(onDismiss), false, false, [] { return labelSheet(QStringLiteral("A sheet")); });
    }

    // Ids from the bottom sheet to the top one, entries that are being dismissed included.
    QList<QUuid> ids() const
    {
        QList<QUuid> result;
        for (const AppSheetPresenter::Entry &entry : presenter.stack())
            result << entry.id;
        return result;
    }
};

} // namespace

TEST_F(SheetsTest, PresentingTheSameIdAgainReplacesTheEntryWhereItStands)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    QSignalSpy changes(&presenter, &AppSheetPresenter::stackChanged);
    present(a);
    present(b);
    present(a);
    // Presenting a again leaves it at the bottom, so b is still on top. It counts as a change all
    // the same: three calls, three signals.
    EXPECT_EQ(ids(), (QList<QUuid> { a, b }));
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(presenter.topSheetId(), b);
    EXPECT_EQ(presenter.stack().at(0).openLocation, std::nullopt) << "nothing clicked: no open location";
}

TEST_F(SheetsTest, DismissalRemovesTheEntryAfterItsDelayOnce)
{
    const QUuid a = QUuid::createUuid();
    present(a);
    presenter.dismiss(a);
    // The entry is only marked and keeps its place. hasActiveSheet leaves marked entries out, so
    // it is false at once.
    EXPECT_TRUE(presenter.stack().at(0).isDismissing);
    EXPECT_FALSE(presenter.hasActiveSheet());
    EXPECT_FALSE(presenter.stack().isEmpty()) << "still there while it fades";
    clock.advance(0.1);
    presenter.dismiss(a);
    EXPECT_EQ(clock.pendingCount(), 1) << "a second dismissal schedules nothing";
    // 0.1 + 0.13 = 0.23, just past the 0.22 counted from the first call. Had the second call
    // started the delay again, the entry would have stayed until 0.32.
    clock.advance(0.13);
    EXPECT_TRUE(presenter.stack().isEmpty()) << "0.22 s after the first call";
    // An id that is not in the stack is ignored and schedules no removal.
    presenter.dismiss(QUuid::createUuid());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(SheetsTest, ASheetPresentedAgainDuringItsDismissalStays)
{
    const QUuid a = QUuid::createUuid();
    present(a);
    presenter.dismiss(a);
    clock.advance(0.1);
    // Presenting the id again clears the dismissing mark on the entry, although a removal was
    // already scheduled for it.
    present(a);
    EXPECT_FALSE(presenter.stack().at(0).isDismissing);
    // The clock reaches 0.6, well past the 0.22 at which the first removal was due.
    clock.advance(0.5);
    ASSERT_EQ(ids(), QList<QUuid> { a }) << "the earlier removal leaves the new presentation alone";
    presenter.dismiss(a);
    // The new dismissal has a delay of its own, counted from its own call, and 0.25 covers it.
    clock.advance(0.25);
    EXPECT_TRUE(presenter.stack().isEmpty());
}

TEST_F(SheetsTest, DismissAllAsksEveryActiveSheetTopmostFirst)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    QStringList asked;
    present(a, [&] { asked << QStringLiteral("A"); });
    present(b, [&] { asked << QStringLiteral("B"); });
    present(c, [&] { asked << QStringLiteral("C"); });
    // Dismissing by id does not call onDismiss, and dismissAll passes over an entry that is
    // already on its way out. So B is missing from the list.
    presenter.dismiss(b);
    presenter.dismissAll();
    EXPECT_EQ(asked, (QStringList { QStringLiteral("C"), QStringLiteral("A") }));
    // The callbacks here only record, so it is dismissAll itself that puts the entries into
    // dismissal and does not leave this to the presenting side.
    EXPECT_FALSE(presenter.hasActiveSheet());
    clock.advance(0.25);
    EXPECT_TRUE(presenter.stack().isEmpty());
}

TEST_F(SheetsTest, ASheetOpenedByAClickRemembersWhereRelativeToTheWindow)
{
    std::unique_ptr<QWidget> window = makeWindow();
    auto *button = new QPushButton(QStringLiteral("Open"), window.get());
    button->setGeometry(100, 200, 80, 30);
    const QUuid id = QUuid::createUuid();
    QObject::connect(button, &QPushButton::clicked, &presenter, [&] { present(id); });
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 5));
    ASSERT_EQ(presenter.stack().size(), 1);
    // The click at (10, 5) in a button placed at (100, 200) is (110, 205) in the window.
    EXPECT_EQ(presenter.stack().at(0).openLocation, QPoint(110, 205));

    presenter.dismiss(id);
    // The entry must be gone before the button is used again, or the same id would be replaced
    // where it stands and the new location would not come from a new entry.
    clock.advance(1);
    QApplication::processEvents();
    // Space also emits clicked, but without a mouse press, and the location of the earlier click
    // must not be used again.
    QTest::keyClick(button, Qt::Key_Space);
    ASSERT_EQ(presenter.stack().size(), 1);
    EXPECT_EQ(presenter.stack().at(0).openLocation, std::nullopt) << "from the keyboard";
}

TEST_F(SheetsTest, TheHostHoldsTheContentBackAndOnlyTheTopCardTakesInput)
{
    std::unique_ptr<QWidget> window = makeWindow();
    auto *content = new QPushButton(QStringLiteral("Content"), window.get());
    content->setGeometry(10, 10, 100, 30);
    // With an empty stack the host stays hidden, and the content is neither disabled nor blurred.
    AppSheetHost *host = AppSheetHost::install(window.get(), presenter);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_FALSE(host->isVisible());
    EXPECT_TRUE(content->isEnabled());
    EXPECT_EQ(content->graphicsEffect(), nullptr);

    const QUuid lower = QUuid::createUuid();
    const QUuid upper = QUuid::createUuid();
    present(lower);
    // The host follows the stack within the call to present, so no events need to be processed
    // before these checks.
    EXPECT_TRUE(host->isVisible());
    EXPECT_FALSE(content->isEnabled());
    EXPECT_NE(qobject_cast<QGraphicsBlurEffect *>(content->graphicsEffect()), nullptr);
    present(upper);
    ASSERT_EQ(host->cards().size(), 2);
    EXPECT_FALSE(host->card(lower)->isEnabled());
    EXPECT_TRUE(host->card(upper)->isEnabled());

    presenter.dismiss(upper);
    // A dismissed entry no longer counts as the top one, so the card below takes input without
    // waiting for the 0.22 seconds.
    EXPECT_TRUE(host->card(lower)->isEnabled()) << "the lower sheet is the top one at once";
    EXPECT_TRUE(host->holdsContent());

    presenter.dismiss(lower);
    EXPECT_TRUE(content->isEnabled()) << "usable again while the last card fades";
    EXPECT_EQ(content->graphicsEffect(), nullptr);
    // The host still lies over the window while its last card fades, so it has to let the mouse
    // through to the content.
    EXPECT_TRUE(host->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(host->card(lower)->isEnabled());
    clock.advance(0.25);
    // The entry is due to go 0.22 after its dismissal. The event loop gets a turn before the host
    // is checked for being empty and hidden.
    QApplication::processEvents();
    EXPECT_FALSE(host->isVisible());
    EXPECT_TRUE(host->cards().isEmpty());
}

TEST_F(SheetsTest, AClickOnTheDimmedAreaDragsAndEscapeClosesThroughThePresentingSide)
{
    std::unique_ptr<QWidget> window = makeWindow();
    auto *opener = new QPushButton(QStringLiteral("Open"), window.get());
    AppSheetHost *host = AppSheetHost::install(window.get(), presenter);
    AppSheetBoolModifier *modifier = nullptr;
    // The header closes through the card it is in.
    modifier = new AppSheetBoolModifier(
        opener,
        [] {
            auto *sheet = new QWidget;
            auto *layout = new QVBoxLayout(sheet);
            // The action is looked up when the header closes, not while the sheet is built: at
            // that time no card is around the sheet yet, and the lookup starts from the sheet.
            auto *header = new SheetHeader({ QStringLiteral("Rename project"), std::nullopt, {}, {},
                [sheet] { AppSheetPresenter::dismissAction(sheet)(); } });
            layout->addWidget(header);
            return sheet;
        },
        false, false, presenter);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    modifier->setPresented(true);
    ASSERT_EQ(host->cards().size(), 1);
    AppSheetCard *card = host->cards().at(0);

    // The card's drag surface is the dimmed area around the panel, and it counts the requests to
    // move the window.
    QTest::mouseClick(card->dragSurface(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(card->dragSurface()->moveRequests(), 1) << "a press on the dimmed area moves the window";
    EXPECT_TRUE(presenter.hasActiveSheet()) << "and never closes the sheet";
    EXPECT_TRUE(modifier->isPresented());

    QTest::keyClick(window.get(), Qt::Key_Escape);
    // The flag belongs to the presenting side. Had only the presenter's entry been dismissed, it
    // would still be true here.
    EXPECT_FALSE(modifier->isPresented()) << "Escape runs the sheet's own dismissal";
    EXPECT_FALSE(presenter.hasActiveSheet());
}

TEST_F(SheetsTest, APresentingViewThatGoesAwayTakesItsSheet)
{
    std::unique_ptr<QWidget> window = makeWindow();
    auto *opener = new QPushButton(QStringLiteral("Open"), window.get());
    auto *modifier = new AppSheetBoolModifier(
        opener, [] { return labelSheet(QStringLiteral("x")); }, false, false, presenter);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    modifier->setPresented(true);
    EXPECT_TRUE(presenter.hasActiveSheet());
    // Hiding the opener is enough to end the presentation; it does not have to be destroyed.
    opener->hide();
    EXPECT_FALSE(presenter.hasActiveSheet());
    EXPECT_TRUE(modifier->isPresented()) << "the flag keeps its value";
}

TEST(SheetLayoutTest, CardWidthsAndScaffoldBodyLimits)
{
    struct WidthCase
    {
        bool sizesToContent;
        int content;
        int window;
        int width;
    };
    // Without sizesToContent the width is kept between 420 and 640 and within the window less 94:
    // 900 in a window of 700 gives 700 - 94 = 606. With it the content's width is taken as it is,
    // even 900 in a window of 700.
    for (const WidthCase &c : QList<WidthCase> {
             { false, 300, 1280, 420 },
             { false, 500, 1280, 500 },
             { false, 900, 1280, 640 },
             { false, 900, 700, 606 },
             { true, 900, 700, 900 },
             { true, 200, 1280, 200 },
         })
        EXPECT_EQ(AppSheetCard::panelWidth(c.sizesToContent, c.content, c.window), c.width)
            << c.content << " in " << c.window;

    // Header, footer and 2 more come off the card's height: 706 - 60 - 50 - 2 = 594. For 200 this
    // would leave 88, so the lower limit of 120 applies.
    EXPECT_EQ(AppSheetScaffold::bodyMaxHeight(706, 60, 50), 594);
    EXPECT_EQ(AppSheetScaffold::bodyMaxHeight(200, 60, 50), 120);
    // Without a widget, or with one that is in no card, the height falls back to 600.
    EXPECT_EQ(AppSheetPresenter::maxHeight(nullptr), 600);
    QWidget outside;
    EXPECT_EQ(AppSheetPresenter::maxHeight(&outside), 600);
}

TEST_F(SheetsTest, AScaffoldInACardLimitsItsBodyByTheWindow)
{
    // Within the offscreen screen, so the window keeps its size.
    std::unique_ptr<QWidget> window = makeWindow(QSize(700, 560));
    AppSheetHost *host = AppSheetHost::install(window.get(), presenter);
    AppSheetScaffold *scaffold = nullptr;
    presenter.present(
        QUuid::createUuid(), [] {}, false, true,
        [&] {
            auto *header = new QWidget;
            header->setFixedHeight(60);
            auto *footer = new QWidget;
            footer->setFixedHeight(50);
            auto *body = new QWidget;
            // Far higher than the window, so the limits below have to take effect.
            body->setMinimumHeight(2000);
            scaffold = new AppSheetScaffold(header, body, footer);
            return scaffold;
        });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The pointer is set when the builder runs, so this also shows that the sheet was built.
    ASSERT_NE(scaffold, nullptr);
    // The window's 560 less 94 gives 466. Header, footer and 2 more leave 466 - 112 = 354 for the
    // body, so the panel keeps within 466 although the body asks for 2000.
    EXPECT_EQ(host->cards().at(0)->maxHeight(), 560 - 94);
    EXPECT_EQ(AppSheetPresenter::maxHeight(scaffold), 466);
    EXPECT_EQ(scaffold->currentBodyMaxHeight(), 466 - 60 - 50 - 2);
    EXPECT_LE(host->cards().at(0)->panelRect().height(), 466);
}

TEST_F(SheetsTest, HeaderAndCloseButton)
{
    // An empty close callback means no close button, and no subtitle means no label, so both
    // getters return null and callers have to check.
    SheetHeader plain({ QStringLiteral("Settings"), std::nullopt, QStringLiteral("key.fill"), QColor(Qt::red), {} });
    EXPECT_EQ(plain.closeButton(), nullptr);
    EXPECT_EQ(plain.subtitleLabel(), nullptr);

    int closed = 0;
    std::unique_ptr<QWidget> window = makeWindow(QSize(300, 120));
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new SheetHeader({ QStringLiteral("A title far too long to fit on one line of this narrow sheet"),
        QStringLiteral("A subtitle that is long enough to wrap onto a second line here"), {}, {}, [&] { ++closed; } });
    layout->addWidget(header);
    layout->addStretch(1);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The displayed title is a shortened copy ending in the ellipsis character, because 300 pixels
    // are too few for the whole of it. The subtitle wraps onto another line instead.
    EXPECT_TRUE(header->displayedTitle().endsWith(QChar(0x2026)));
    EXPECT_TRUE(header->subtitleLabel()->wordWrap());
    SheetCloseButton *close = header->closeButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Close"));
    // Black at 4 percent opacity, rising to 6 percent under the pointer.
    EXPECT_EQ(close->discColor(), QColor::fromRgbF(0, 0, 0, 0.04f));
    sendEnter(close);
    EXPECT_EQ(close->discColor(), QColor::fromRgbF(0, 0, 0, 0.06f));
    const int centreOfRow = header->height() / 2;
    // The halved height and QRect::center both round to whole pixels, hence the tolerance of 1.
    EXPECT_NEAR(close->geometry().center().y(), centreOfRow - 12, 1) << "drawn 12 above its slot";
    // Escape and the click each run the callback once, which makes 2. The header handles Escape
    // itself here, without a card or a presenter.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    close->click();
    EXPECT_EQ(closed, 2);
}

TEST_F(SheetsTest, ADimmedOverlayCoversTheViewOnlyWhilePresented)
{
    std::unique_ptr<QWidget> view = makeWindow(QSize(400, 300));
    auto *button = new QPushButton(QStringLiteral("Under"), view.get());
    button->setGeometry(10, 10, 100, 30);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    // Installed after the button, so the overlay lies above it once it is presented.
    DimmedOverlay *dim = DimmedOverlay::install(view.get(), 0.3, [] { return new QLabel(QStringLiteral("Scanning")); });
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // mouseClick goes straight to the widget it is given, whatever covers it. childAt finds the
    // widget that would really be hit: the button here, the overlay further down.
    QTest::mouseClick(view->childAt(20, 20), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pressed, 1) << "nothing blocks clicks while not presented";

    dim->setPresented(true);
    // The overlay takes the view's whole area, with its content in the middle.
    EXPECT_EQ(dim->geometry(), view->rect());
    ASSERT_NE(dim->content(), nullptr);
    EXPECT_EQ(dim->content()->geometry().center(), view->rect().center());
    QWidget *under = view->childAt(20, 20);
    EXPECT_EQ(under, dim);
    QTest::mouseClick(under, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(pressed, 1);
    dim->setPresented(false);
    EXPECT_EQ(view->childAt(20, 20), button);
}

TEST_F(SheetsTest, ToastsStayAboveASheet)
{
    ToastService service(&clock);
    std::unique_ptr<QWidget> window = makeWindow();
    ToastOverlay *toasts = ToastOverlay::install(window.get(), service, &clock);
    // The host is installed after the toasts, so by creation order it would lie above them.
    // Something has to raise the stack for the check below to hold.
    AppSheetHost *host = AppSheetHost::install(window.get(), presenter);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    service.show(makeToast(ToastStyle::Kind::error, QStringLiteral("Sync failed")));
    present(QUuid::createUuid());
    const QObjectList &children = window->children();
    EXPECT_GT(children.indexOf(toasts->stack()), children.indexOf(host)) << "later siblings draw on top";
    // The host disables the content beneath a sheet, but the toasts must stay usable.
    EXPECT_TRUE(toasts->stack()->isEnabled());
}

TEST_F(SheetsTest, AnItemPresentsReplacesInPlaceAndClears)
{
    // The id tells whether a new item is the same one, and the name is what the sheet shows.
    struct Project
    {
        int id;
        QString name;
    };
    std::unique_ptr<QWidget> window = makeWindow();
    auto *list = new QWidget(window.get());
    AppSheetHost *host = AppSheetHost::install(window.get(), presenter);
    auto *editor = new AppSheetItemModifier<Project>(
        list, [](const Project &project) { return new QLabel(project.name); }, false, false, &presenter);
    int cleared = 0;
    editor->itemCleared = [&] { ++cleared; };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    editor->setItem(Project { 1, QStringLiteral("shop") });
    ASSERT_EQ(host->cards().size(), 1);
    AppSheetCard *card = host->cards().at(0);
    EXPECT_EQ(qobject_cast<QLabel *>(card->content())->text(), QStringLiteral("shop"));

    // The id is still 1, so the sheet is not built again and the new name does not appear.
    editor->setItem(Project { 1, QStringLiteral("shop renamed") });
    EXPECT_EQ(qobject_cast<QLabel *>(card->content())->text(), QStringLiteral("shop")) << "same identity: as built";
    // With another id the content is built anew inside the same card. The label is fetched from
    // the card again because the earlier one has been replaced.
    editor->setItem(Project { 2, QStringLiteral("docs") });
    ASSERT_EQ(host->cards().size(), 1);
    EXPECT_EQ(host->cards().at(0), card) << "replaced in place";
    EXPECT_EQ(qobject_cast<QLabel *>(card->content())->text(), QStringLiteral("docs"));

    // The action is looked up from the content and run at once. It goes through the modifier,
    // which empties its item and reports this once, and the sheet is dismissed.
    AppSheetPresenter::dismissAction(card->content())();
    EXPECT_FALSE(editor->item());
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(presenter.hasActiveSheet());

    editor->setItem(std::nullopt);
    // The one pending call is the removal scheduled by the dismissal above.
    EXPECT_EQ(clock.pendingCount(), 1) << "clearing an item that is gone schedules nothing more";
}
