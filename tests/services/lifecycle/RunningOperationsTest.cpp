/*
 * Checks the registry of running work: which entries it holds, when it takes and releases the one
 * keep-awake, when it signals, and how it words the question asked before work is interrupted.
 * RecordingKeepAwake stands in for the platform's lock and counts calls, so a hold taken twice
 * shows up as a number. Work enters by begin() or a Scope with a label, or by insertKeepAwakeId()
 * without one, and both kinds count towards the same hold. The keep-awake is declared before the
 * registry that points to it, so it is destroyed after it.
 */
#include "services/lifecycle/RunningOperations.h"
#include "services/lifecycle/KeepAwake.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessary {
namespace {

// Counts holds and releases, and keeps the reason of the last hold.
class RecordingKeepAwake : public KeepAwake
{
public:
    void begin(const QString &reason) override
    {
        ++begun;
        lastReason = reason;
        held = true;
    }
    // `held` is a flag and not a depth: one end() clears it however many begin() calls came
    // before. The counters are what reveal a surplus hold.
    void end() override
    {
        ++ended;
        held = false;
    }
    bool isHeld() const override { return held; }

    int begun = 0;
    int ended = 0;
    bool held = false;
    QString lastReason;
};

TEST(RunningOperations, HoldsOneKeepAwakeWhileAnyWorkRuns)
{
    RecordingKeepAwake keepAwake;
    RunningOperations registry(&keepAwake);
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();

    registry.begin(first, QStringLiteral("Sync"));
    EXPECT_EQ(keepAwake.begun, 1);
    EXPECT_EQ(
        keepAwake.lastReason, QStringLiteral("Tessary is running a sync, backup, build, bulk action or agent run"));
    registry.begin(second, QStringLiteral("Backup"));
    EXPECT_EQ(keepAwake.begun, 1) << "a second piece of work takes no second hold";
    registry.end(first);
    EXPECT_TRUE(keepAwake.held) << "one piece of work still runs";
    registry.end(second);
    EXPECT_EQ(keepAwake.ended, 1);
    EXPECT_FALSE(registry.isKeepingAwake());

    // Ending what was never registered only re-evaluates.
    registry.end(QUuid::createUuid());
    EXPECT_EQ(keepAwake.begun, 1);
    EXPECT_EQ(keepAwake.ended, 1);

    // Unlabelled work (agent runs) keeps the computer awake too, without an entry.
    const QUuid agentRun = QUuid::createUuid();
    registry.insertKeepAwakeId(agentRun);
    EXPECT_EQ(keepAwake.begun, 2);
    EXPECT_TRUE(registry.operations().isEmpty());
    registry.removeKeepAwakeId(agentRun);
    EXPECT_EQ(keepAwake.ended, 2);
}

TEST(RunningOperations, NotifiesOnlyWhenTheEntriesChange)
{
    // The keep-awake is optional; without one the registry still tracks entries and signals.
    RunningOperations registry;
    QSignalSpy operations(&registry, &RunningOperations::operationsChanged);
    QSignalSpy syncing(&registry, &RunningOperations::syncingProjectIdsChanged);
    const QUuid id = QUuid::createUuid();

    registry.begin(id, QStringLiteral("Sync"));
    registry.begin(id, QStringLiteral("Sync"));
    EXPECT_EQ(operations.count(), 1);
    registry.begin(id, QStringLiteral("Sync to staging"));
    EXPECT_EQ(operations.count(), 2);
    EXPECT_EQ(registry.operations().size(), 1) << "the same identifier replaces its entry";
    registry.end(id);
    registry.end(id);
    // Three signals in all: the first begin, the changed label and the first end. The identical
    // begin and the second end left the entries as they were.
    EXPECT_EQ(operations.count(), 3);

    const QUuid project = QUuid::createUuid();
    registry.insertSyncingProjectId(project);
    registry.insertSyncingProjectId(project);
    EXPECT_TRUE(registry.isSyncing(project));
    registry.removeSyncingProjectId(project);
    registry.removeSyncingProjectId(project);
    EXPECT_FALSE(registry.isSyncing(project));
    // One signal for the insert and one for the removal; the repeated calls add none.
    EXPECT_EQ(syncing.count(), 2);
}

TEST(RunningOperations, WordsTheQuestionBeforeInterruptingWork)
{
    struct Case
    {
        const char *name;
        QStringList labels;
        int agentRuns;
        QStringList extraLines;
        std::optional<QString> informativeLines; // nullopt: nothing to ask
    };
    // Labels come first, sorted by character code, so "B" stands before "a" and "b". Agent runs
    // follow, then the caller's lines. Equal labels are not merged, since each belongs to its own
    // identifier.
    const std::vector<Case> cases = {
        { "nothing running", {}, 0, {}, std::nullopt },
        { "labels in plain character order, agent runs, extra lines", { "b", "a", "B" }, 1,
            { "1 terminal tab(s) running a command" },
            QStringLiteral("• B\n• a\n• b\n• 1 agent run(s)\n• 1 terminal tab(s) running a command") },
        { "only agent runs", {}, 2, {}, QStringLiteral("• 2 agent run(s)") },
        { "the same label twice", { "Backup", "Backup" }, 0, {}, QStringLiteral("• Backup\n• Backup") },
        { "only the caller's own line", {}, 0, { "1 terminal tab(s) running a command" },
            QStringLiteral("• 1 terminal tab(s) running a command") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunningOperations registry;
        for (const QString &label : c.labels)
            registry.begin(QUuid::createUuid(), label);
        const int agentRuns = c.agentRuns;
        // Agent runs reach the question as a number from this callback, not as registered entries,
        // so the case "only agent runs" has a question although operations() is empty.
        registry.setAgentRunCounter([agentRuns] { return agentRuns; });

        const auto question = registry.interruptionQuestion(QStringLiteral("Quit"), c.extraLines);
        // Must be fatal: the code below dereferences both optionals, and after this check one test
        // of `question` covers the two.
        ASSERT_EQ(question.has_value(), c.informativeLines.has_value());
        if (!question)
            continue;
        // The action word passed in appears in the title and again as the label of the button that
        // proceeds.
        EXPECT_EQ(question->messageText, QStringLiteral("Quit while work is still running?"));
        EXPECT_EQ(question->informativeText,
            *c.informativeLines
                + QStringLiteral("\n\nIt stops part-way, which can leave a database or a project folder half done."));
        EXPECT_EQ(question->keepWorkingButton, QStringLiteral("Keep Working"));
        EXPECT_EQ(question->proceedButton, QStringLiteral("Quit"));
    }
}

TEST(RunningOperations, AScopeEndsItsEntryOnEveryWayOut)
{
    RecordingKeepAwake keepAwake;
    RunningOperations registry(&keepAwake);
    {
        RunningOperations::Scope scope(registry, QStringLiteral("Build"));
        EXPECT_EQ(registry.operations().value(scope.id()), QStringLiteral("Build"));
        // The move hands over the entry under the same identifier, so the size stays 1. Both
        // scopes are destroyed at the closing brace, and the hold is still released just once.
        RunningOperations::Scope moved = std::move(scope);
        EXPECT_EQ(registry.operations().size(), 1);
    }
    EXPECT_TRUE(registry.operations().isEmpty());
    EXPECT_EQ(keepAwake.ended, 1);

    RunningOperations::Scope early(registry, QStringLiteral("Restore"));
    // The scope's destructor still runs at the end of the test, so ending by hand comes before a
    // second, automatic end. The registry is declared earlier and is still alive then.
    early.end();
    EXPECT_TRUE(registry.operations().isEmpty());
    RunningOperations::Scope replaced(registry, QStringLiteral("A"));
    // "B" is registered while "A" still runs. The assignment ends "A" and takes over "B", and the
    // temporary's destructor must leave "B" in place.
    replaced = RunningOperations::Scope(registry, QStringLiteral("B"));
    EXPECT_EQ(registry.runningWorkDescriptions(), QStringList { QStringLiteral("B") });
}

} // namespace
} // namespace tessary
