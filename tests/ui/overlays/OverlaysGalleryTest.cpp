/*
 * Draws toasts and sheets in sample states and writes the pictures as gallery sheets, once in the
 * light and once in the dark scheme. Each test sets the scheme, builds its widgets, lets pending
 * events settle the layout, grabs images and hands them to a GallerySheet under a name ending in
 * the scheme. The expectations cover little more than that windows appear and the card pictures
 * are written; the look itself is not compared. Both toast tests pick from one list of samples by
 * index.
 */
#include "OverlayTest.h"

#include "services/toasts/ToastService.h"
#include "ui/overlays/AppSheetHost.h"
#include "ui/overlays/AppSheetPresenter.h"
#include "ui/overlays/AppSheetScaffold.h"
#include "ui/overlays/SheetHeader.h"
#include "ui/overlays/ToastNotification.h"
#include "ui/overlays/ToastOverlay.h"
#include "ui/overlays/ToastStack.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace tessary;
using namespace tessary::test;
using Kind = ToastStyle::Kind;

namespace {

// Evaluated for its effect alone, ahead of the tests.
const bool environment = registerUiEnvironment();

class OverlaysGalleryTest : public OverlayTest
{
};

// Draws one card and returns its picture as a list of one, the form in which a gallery row takes
// its cells.
std::vector<QImage> cardCells(const Toast &toast, bool expanded, bool cancellable = false)
{
    Cell cell([&](QWidget *parent) {
        // Without cancellable the card gets an empty function, that is, no cancel callback. The
        // lambda is wrapped in std::function because a lambda and nullptr have no common type for
        // the conditional.
        auto *card = new ToastNotification(
            toast, [] {}, cancellable ? std::function<void()>([] {}) : nullptr, std::nullopt, false, parent);
        card->setExpanded(expanded);
        return card;
    });
    // The first round lets the card lay itself out, expanded or not. Only then can the window
    // shrink to the right size, and the second round applies that size before the grab.
    QApplication::processEvents();
    cell.window()->adjustSize();
    QApplication::processEvents();
    return { cell.grab() };
}

// The order is fixed, since the tests use the indexes: 0 success, 1 info, 2 error, 3 warning, 4
// progress, 5 spinning. A new sample belongs at the end.
QList<Toast> sampleToasts()
{
    Toast success = makeToast(Kind::success, QStringLiteral("Project created"), QStringLiteral("shop-backend"));
    Toast info = makeToast(Kind::info, QStringLiteral("Copied"), QStringLiteral("Database URL"));
    info.actions = { { QUuid::createUuid(), QStringLiteral("Undo"), std::nullopt, [] {} } };
    Toast error = makeToast(Kind::error, QStringLiteral("Import failed"));
    // Three failures out of ten items, chosen for their lengths: a long path with a text that
    // wraps, a short one, and one whose third value is left empty.
    error.totalItems = 10;
    error.failures = {
        { QUuid::createUuid(),
            QStringLiteral("/home/ada/projects/shop/app/Http/Controllers/VeryLongControllerName.php"),
            QStringLiteral("E42"),
            QStringLiteral("Unexpected token at line 12, which is a long explanation that wraps") },
        { QUuid::createUuid(), QStringLiteral("config/app.php"), QStringLiteral("E7"), QStringLiteral("Missing key") },
        { QUuid::createUuid(), QStringLiteral("routes/web.php"), QString(), QStringLiteral("Unreadable") },
    };
    Toast warning = makeToast(Kind::warning, QStringLiteral("Certificate expires soon"),
        QStringLiteral("shop.test expires in 3 days.\nRenew it from the project's settings."));
    Toast progress
        = makeToast(Kind::progress, QStringLiteral("Syncing files"), QStringLiteral("Uploading media...\nstep 2"));
    // Counted back from now, so the toast has been running for about 75 seconds, or 1:15, whenever
    // the gallery is drawn.
    progress.startedAt = QDateTime::currentDateTime().addSecs(-75);
    // One item in each of four states. The pending one has no detail text, so a row without it is
    // drawn too.
    progress.detailItems = {
        { QStringLiteral("1-db"), QStringLiteral("Database"), ToastDetailItem::ItemState::done,
            QStringLiteral("12 tables") },
        { QStringLiteral("2-media"), QStringLiteral("Media"), ToastDetailItem::ItemState::working,
            QStringLiteral("340 files") },
        { QStringLiteral("3-plugins"), QStringLiteral("Plugins"), ToastDetailItem::ItemState::pending, std::nullopt },
        { QStringLiteral("4-themes"), QStringLiteral("Themes"), ToastDetailItem::ItemState::failed,
            QStringLiteral("permission denied") },
    };
    Toast spinning = makeToast(Kind::inProgress, QStringLiteral("Pulling image"), QStringLiteral("mariadb:11…"));
    // Three whole lines behind a short message that ends in an ellipsis, for the card that is
    // drawn open.
    spinning.fullMessage = QStringLiteral("11: Pulling from library/mariadb\nDigest: sha256:abc\nStatus: Downloaded");
    return { success, info, error, warning, progress, spinning };
}

} // namespace

TEST_F(OverlaysGalleryTest, ToastCardsOfEveryKind)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        useScheme(scheme);
        // Made anew for each scheme, after the scheme is set.
        const QList<Toast> toasts = sampleToasts();
        GallerySheet sheet(QStringLiteral("overlays"), QStringLiteral("toast-cards-") + suffix(scheme));
        sheet.add(QStringLiteral("Success"), cardCells(toasts.at(0), false));
        sheet.add(QStringLiteral("Info with action"), cardCells(toasts.at(1), false));
        sheet.add(QStringLiteral("Error"), cardCells(toasts.at(2), false));
        sheet.add(QStringLiteral("Error, open"), cardCells(toasts.at(2), true));
        sheet.add(QStringLiteral("Warning, open"), cardCells(toasts.at(3), true));
        // The progress toast alone is drawn with a cancel callback, first closed and then open.
        sheet.add(QStringLiteral("Progress"), cardCells(toasts.at(4), false, true));
        sheet.add(QStringLiteral("Progress, open"), cardCells(toasts.at(4), true, true));
        sheet.add(QStringLiteral("In progress, open"), cardCells(toasts.at(5), true));
        // Each row holds a single picture, so one column heading is enough.
        const QString path = sheet.write({ QStringLiteral("card") });
        EXPECT_TRUE(QFile::exists(path));
    }
}

TEST_F(OverlaysGalleryTest, ToastStackCollapsedAndSpread)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        useScheme(scheme);
        // The service and the overlay share a clock that the test moves by hand, so no toast runs
        // out between the two pictures. Clock, service and window are declared in this order
        // because locals are destroyed in reverse: the overlay in the window goes before the
        // service and the clock it uses.
        ManualDeferredWork clock;
        ToastService service(&clock);
        std::unique_ptr<QWidget> window = makeWindow(QSize(720, 420));
        ToastOverlay *overlay = ToastOverlay::install(window.get(), service, &clock);
        const QList<Toast> toasts = sampleToasts();
        service.show(toasts.at(4));
        service.show(toasts.at(2));
        service.show(toasts.at(0));
        window->show();
        // The pictures need a window that is really on screen and laid out, so the test stops here
        // if it does not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
        GallerySheet sheet(QStringLiteral("overlays"), QStringLiteral("toast-stack-") + suffix(scheme));
        overlay->relayout();
        const QImage collapsed = window->grab().toImage();
        // Called directly in place of a real pointer. The spread stack is laid out in the events
        // that follow, so the second picture is taken after them.
        overlay->stack()->pointerEntered();
        QApplication::processEvents();
        const QImage spread = window->grab().toImage();
        sheet.add(QStringLiteral("Three toasts"), { collapsed, spread });
        // The headings match the order of the two pictures in the row.
        sheet.write({ QStringLiteral("collapsed"), QStringLiteral("hovered") });
        // Leaving the stack and moving the clock on by 1 runs the work due by then while the
        // window and the overlay are still alive.
        overlay->stack()->pointerLeft();
        clock.advance(1);
    }
}

TEST_F(OverlaysGalleryTest, ASheetOverTheWindow)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        useScheme(scheme);
        ManualDeferredWork clock;
        // Declared after its clock and before the window, so the host in the window is destroyed
        // before the presenter it follows.
        AppSheetPresenter presenter(&clock);
        std::unique_ptr<QWidget> window = makeWindow(QSize(760, 520));
        // Created before the host, so as the earlier sibling it lies beneath the sheet.
        auto *content = new QWidget(window.get());
        auto *column = new QVBoxLayout(content);
        for (const char *text : { "shop-backend", "marketing-site", "docs", "api-gateway" })
            column->addWidget(new QLabel(QString::fromLatin1(text)));
        column->addStretch(1);
        // The window has no layout of its own, so the content is sized by hand. That is enough,
        // since the window is not resized later.
        content->setGeometry(window->rect());
        AppSheetHost::install(window.get(), presenter);
        // Presented before the window is shown, so the sheet is there from the first exposure. The
        // dismissal and the header's close callback are both empty, as nothing in this test closes
        // the sheet.
        presenter.present(
            QUuid::createUuid(), [] {}, false, true,
            [] {
                auto *header = new SheetHeader({ QStringLiteral("Rename project"),
                    QStringLiteral("The folder and the local address keep their names."), {}, {}, [] {} });
                auto *body = new QWidget;
                auto *bodyColumn = new QVBoxLayout(body);
                bodyColumn->setContentsMargins(16, 12, 16, 12);
                bodyColumn->addWidget(new QLabel(QStringLiteral("Name")));
                bodyColumn->addWidget(new QLineEdit(QStringLiteral("shop-backend")));
                auto *footer = new QWidget;
                auto *footerRow = new QHBoxLayout(footer);
                footerRow->setContentsMargins(16, 12, 16, 12);
                footerRow->addStretch(1);
                footerRow->addWidget(new StyledButton(QStringLiteral("Cancel"), SecondaryButtonStyle()));
                footerRow->addWidget(new StyledButton(QStringLiteral("Rename"), PrimaryButtonStyle(true)));
                return new AppSheetScaffold(header, body, footer);
            });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Handling one layout request can post another, since the card, the scaffold and its body
        // depend on each other's sizes. Several rounds let this settle before the grab.
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        GallerySheet sheet(QStringLiteral("overlays"), QStringLiteral("sheet-") + suffix(scheme));
        sheet.add(QStringLiteral("Sheet over a window"), { window->grab().toImage() });
        sheet.write({ QStringLiteral("window") });
    }
}
