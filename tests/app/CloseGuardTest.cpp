/*
 * Checks when closing the window or quitting asks for confirmation. Each case launches the
 * application through the shared fixture, which records every alert and answers it with the button
 * index in `answer`, so no dialog blocks. One case keeps an operation registered and tries both
 * answers; the other has nothing running and expects no question.
 */
#include "AppFixture.h"

#include "app/lifecycle/QuitController.h"
#include "services/lifecycle/RunningOperations.h"

namespace tessary {
namespace {

using CloseGuardTest = test::AppFixture;

TEST_F(CloseGuardTest, AsksWhileAnOperationRunsAndKeepsTheWindowWhenTheUserKeepsWorking)
{
    launch();
    // The scope object lives to the end of the case, so the operation still counts as running at
    // the last close.
    RunningOperations::Scope sync(RunningOperations::shared(), QStringLiteral("Sync to staging"));

    answer = 0; // "Keep Working"
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(window().isVisible());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].messageText, QStringLiteral("Close the Window while work is still running?"));
    EXPECT_EQ(alerts[0].informativeText,
        QStringLiteral(
            "• Sync to staging\n\nIt stops part-way, which can leave a database or a project folder half done."));
    EXPECT_EQ(alerts[0].buttons, (QStringList { QStringLiteral("Keep Working"), QStringLiteral("Close the Window") }));
    EXPECT_EQ(alerts[0].destructiveButton, 1);
    EXPECT_FALSE(QuitController::isTerminating());

    // The quit question names running terminal tabs as well.
    QuitController::shared().setTerminalCommandCounter([] { return 1; });
    // The answer is still 0, so this question is declined as well and adds a second recorded
    // alert.
    EXPECT_FALSE(QuitController::shared().shouldTerminate());
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[1].messageText, QStringLiteral("Quit while work is still running?"));
    EXPECT_TRUE(alerts[1].informativeText.startsWith(
        QStringLiteral("• Sync to staging\n• 1 terminal tab(s) running a command\n\n")));
    EXPECT_FALSE(QuitController::isTerminating()) << "Keep Working cancels the quit";

    answer = 1; // "Close the Window"
    EXPECT_TRUE(window().close());
    EXPECT_FALSE(window().isVisible());
}

TEST_F(CloseGuardTest, NothingRunningClosesWithoutAsking)
{
    launch();
    EXPECT_TRUE(QuitController::shared().terminalLines().isEmpty());
    // An accepted quit sets the terminating state, which the check below relies on; the window is
    // closed only afterwards.
    EXPECT_TRUE(QuitController::shared().shouldTerminate());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(QuitController::isTerminating());
    EXPECT_TRUE(window().close());
    EXPECT_TRUE(alerts.isEmpty());
}

} // namespace
} // namespace tessary
