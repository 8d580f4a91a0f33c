/*
 * Checks how raw terminal text is cut into lines, and how the view that lists such lines counts,
 * scrolls, collapses, wraps and copies them. The splitter cases need no widget; the others start
 * from a view shown at 480 by 260 in SetUp, feed it through setLines or appendLines, and read the
 * outcome from its header, its inner list or that list's scroll bar. Row and scroll geometry is
 * real, so several tests run pending events first to let the layout settle.
 */
#include "ComponentTest.h"

#include "ui/components/TerminalLineSplitter.h"
#include "ui/components/TerminalOutputList.h"
#include "ui/components/TerminalOutputView.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

using namespace tessary;

namespace {

// The interface services, once for this program.
const bool environment = test::registerUiEnvironment();

QList<TerminalOutputLine> makeLines(int count, const QString &prefix = QStringLiteral("line"))
{
    QList<TerminalOutputLine> lines;
    for (int i = 0; i < count; ++i)
        lines.append(TerminalOutputLine::make(
            QStringLiteral("%1 %2").arg(prefix).arg(i), TerminalOutputLine::OutputType::stdout));
    return lines;
}

class TerminalOutputViewTest : public test::ComponentTest
{
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        // The third argument decides whether the output can be collapsed: true gives a toggle
        // button, false, as at the end of the collapse test, gives none.
        view = std::make_unique<TerminalOutputView>(QStringLiteral("Terminal"), 220, true, false);
        view->resize(480, 260);
        view->show();
        QApplication::processEvents();
    }

    QScrollBar *bar() const { return view->list()->verticalScrollBar(); }

    std::unique_ptr<TerminalOutputView> view;
};

} // namespace

TEST(TerminalLineSplitterTest, CutsLinesAcrossPieces)
{
    struct Case
    {
        QStringList pieces;
        QStringList lines;
        QString rest;
    };
    // Each case lists the pieces as they arrive, the lines they complete and what flush then
    // returns: "ab" completes nothing, "c\nd" then completes "abc" and leaves "d". In the third
    // case the carriage return and its newline arrive apart and must still count as one line end.
    const QList<Case> cases {
        { { "a\nb\n" }, { "a", "b" }, "" },
        { { "ab", "c\nd" }, { "abc" }, "d" },
        { { "one\r\ntwo\r", "\n" }, { "one", "two" }, "" },
        { { "\n\n" }, { "", "" }, "" },
        { { "tail\r" }, {}, "tail" },
    };
    for (const Case &c : cases) {
        // A splitter carries unfinished text from one append to the next, so each case needs its
        // own.
        TerminalLineSplitter splitter;
        QStringList lines;
        for (const QString &piece : c.pieces)
            lines += splitter.append(piece);
        EXPECT_EQ(lines, c.lines) << c.pieces.join('|').toStdString();
        EXPECT_EQ(splitter.flush(), c.rest) << c.pieces.join('|').toStdString();
        // flush must also empty the splitter, or text already handed out would be joined to
        // whatever comes next.
        EXPECT_FALSE(splitter.hasPending());
    }
}

TEST_F(TerminalOutputViewTest, CountsLinesInTheHeader)
{
    EXPECT_EQ(view->headerCountText(), QString());
    view->setLines(makeLines(1));
    EXPECT_EQ(view->headerCountText(), QStringLiteral("1 line"));
    view->setLines(makeLines(2));
    EXPECT_EQ(view->headerCountText(), QStringLiteral("2 lines"));
    view->setLines({});
    EXPECT_EQ(view->headerCountText(), QString());
}

TEST_F(TerminalOutputViewTest, NewestLineComesIntoViewAsLinesArrive)
{
    QList<TerminalOutputLine> lines = makeLines(200);
    view->setLines(lines);
    QApplication::processEvents();
    // Without a scrollable range the next check would pass as 0 equal to 0.
    ASSERT_GT(bar()->maximum(), 0);
    EXPECT_EQ(bar()->value(), bar()->maximum());

    // The caller's longer list is taken over by appending.
    bar()->setValue(0);
    lines += makeLines(5, QStringLiteral("more"));
    view->setLines(lines);
    EXPECT_EQ(view->list()->lineCount(), 205);
    EXPECT_EQ(view->list()->lines(), lines);
    // No events have run since setLines, so the scroll has to happen inside that call.
    EXPECT_EQ(bar()->value(), bar()->maximum());

    // The same lines again (nothing new) leave the user's scroll position alone.
    bar()->setValue(0);
    view->setLines(lines);
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(TerminalOutputViewTest, CappedListKeepsScrollingToTheNewestLine)
{
    view->list()->setMaximumLineCount(50);
    view->appendLines(makeLines(50));
    QApplication::processEvents();
    ASSERT_EQ(view->list()->lineCount(), 50);
    bar()->setValue(0);
    // The count stays at 50 while the newest line changes.
    const QList<TerminalOutputLine> more = makeLines(3, QStringLiteral("late"));
    // Adding 3 to a full 50 pushes 3 out, and the last line becomes "late 2".
    view->appendLines(more);
    EXPECT_EQ(view->list()->lineCount(), 50);
    EXPECT_EQ(view->list()->lines().last(), more.last());
    EXPECT_EQ(bar()->value(), bar()->maximum());

    // A caller that rebuilds the capped list (oldest dropped, one new) scrolls it too.
    QList<TerminalOutputLine> rebuilt = view->list()->lines().mid(1);
    // mid(1) leaves 49 lines and this one makes 50 again, so the count alone cannot tell the view
    // that anything changed.
    rebuilt.append(TerminalOutputLine::make(QStringLiteral("newest"), TerminalOutputLine::OutputType::stderr));
    bar()->setValue(0);
    view->setLines(rebuilt);
    EXPECT_EQ(view->list()->lines(), rebuilt);
    EXPECT_EQ(bar()->value(), bar()->maximum());
}

TEST_F(TerminalOutputViewTest, CollapseControlHidesTheList)
{
    QAbstractButton *toggle = view->toggleButton();
    ASSERT_NE(toggle, nullptr);
    // The tooltip names what a click will do, the accessible name what the button controls, and
    // the accessible description the present state.
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Collapse output"));
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Output"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(view->isExpanded());
    EXPECT_FALSE(view->list()->isVisible());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Expand output"));
    EXPECT_EQ(toggle->accessibleDescription(), QStringLiteral("Collapsed"));
    EXPECT_EQ(view->sizeHint().height(), view->headerHeight());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(view->isExpanded());
    EXPECT_TRUE(view->list()->isVisible());

    TerminalOutputView fixed(QStringLiteral("Build"), 220, false, false);
    EXPECT_EQ(fixed.toggleButton(), nullptr);
    EXPECT_TRUE(fixed.isExpanded());
}

TEST_F(TerminalOutputViewTest, LongLinesWrapBesideTheTimeColumn)
{
    const QString longText(400, QLatin1Char('x'));
    view->setLines({ TerminalOutputLine::make(longText, TerminalOutputLine::OutputType::stdout),
        TerminalOutputLine::make(QStringLiteral("short"), TerminalOutputLine::OutputType::system) });
    TerminalOutputList *list = view->list();
    // The short line gives the height of a single row, the measure for the wrapped one.
    const int oneRow = list->rowHeight(1);
    const int wrapped = list->rowHeight(0);
    EXPECT_GT(wrapped, 3 * oneRow);
    EXPECT_EQ(list->rowTop(1), list->rowTop(0) + wrapped + TerminalOutputList::rowSpacing);
    list->setShowTimestamps(true);
    // The time column takes width from the text, so the long line needs more rows while the short
    // one still fits in one.
    EXPECT_GT(list->rowHeight(0), wrapped);
    EXPECT_EQ(list->rowHeight(1), oneRow);
    // Only minutes and seconds are looked for, so both "15:07:09" and a 12-hour "3:07:09" would
    // pass.
    EXPECT_TRUE(
        TerminalOutputList::timeText(QDateTime(QDate(2026, 1, 2), QTime(15, 7, 9))).contains(QStringLiteral("07:09")));
}

TEST_F(TerminalOutputViewTest, SelectedTextIsCopied)
{
    view->setLines({ TerminalOutputLine::make(QStringLiteral("first line"), TerminalOutputLine::OutputType::stdout),
        TerminalOutputLine::make(QStringLiteral("second line"), TerminalOutputLine::OutputType::stderr) });
    QApplication::processEvents();
    TerminalOutputList *list = view->list();
    QWidget *viewport = list->viewport();
    const int left = TerminalOutputList::inset + 1;
    // Row tops are used directly as viewport positions, which holds while the list is not
    // scrolled. The 3 pixels put the pointer inside the row.
    const int firstY = int(list->rowTop(0)) + 3;
    const int secondY = int(list->rowTop(1)) + 3;
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(left, firstY));
    // A move has no button of its own; the held left button goes in the button state, which marks
    // this as a drag. The end point must lie right of the text for the whole second line to be
    // selected.
    QMouseEvent move(QEvent::MouseMove, QPointF(TerminalOutputList::inset + 200, secondY), QPointF(), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(TerminalOutputList::inset + 200, secondY));
    EXPECT_EQ(list->selectedText(), QStringLiteral("first line\nsecond line"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first line\nsecond line"));
}
