#include "services/activity/ProjectStatusNotificationService.h"
#include "models/Project.h"
#include "platform/UserDefaults.h"
#include "services/health/HealthCheckService.h"
#include "services/runtime/ProjectRunStateStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tessary;
using Kind = ProjectStatusNotificationKind;
using State = ProjectRunState;
using Health = ProjectHealthStatus;

namespace {

// Health statuses given by the test; projects it was told nothing about are healthy.
class GivenHealth : public HealthCheckService
{
public:
    ProjectHealth evaluate(const Project &project) const override
    {
        return { statuses.value(project.id(), Health::healthy), std::nullopt };
    }
    QHash<QUuid, Health> statuses;
};

class ProjectStatusNotificationServiceTest : public testing::Test
{
protected:
    ProjectStatusNotificationServiceTest()
    {
        service.setRunStateSource(&runStates);
        service.setHealthCheckService(&health);
        service.setMissingFolders([this] { return missing; });
    }

    Project &addProject(const QString &name)
    {
        projects.push_back(std::make_unique<Project>(name, QStringLiteral("/srv/") + name, ProjectType::laravel));
        return *projects.back();
    }

    QList<Project *> all() const
    {
        QList<Project *> list;
        for (const auto &project : projects)
            list.append(project.get());
        return list;
    }

    // The kinds posted since the last call, oldest first.
    QList<Kind> posted()
    {
        QList<Kind> fresh;
        for (const ProjectStatusNotification &notification : service.notifications())
            if (!seen.contains(notification.id)) {
                seen.insert(notification.id);
                fresh.prepend(notification.kind);
            }
        return fresh;
    }

    // Sets the state and runs one pass.
    QList<Kind> pass(Project &project, State state)
    {
        runStates.setState(state, project.id());
        service.update(all());
        return posted();
    }

    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    ProjectStatusNotificationService service { defaults };
    ProjectRunStateStore runStates { service };
    GivenHealth health;
    QSet<QUuid> missing;
    std::vector<std::unique_ptr<Project>> projects;
    QSet<QUuid> seen;
};

} // namespace

TEST_F(ProjectStatusNotificationServiceTest, KindsTitlesAndSettings)
{
    const struct
    {
        Kind kind;
        const char *raw;
        const char *title;
        const char *key;
    } rows[] = {
        { Kind::devServerStarted, "devServerStarted", "Dev server started", "notifyDevServerStarted" },
        { Kind::devServerStopped, "devServerStopped", "Dev server stopped", "notifyDevServerStopped" },
        { Kind::runtimeFailed, "runtimeFailed", "Runtime failed to start", "notifyRuntimeFailed" },
        { Kind::healthDegraded, "healthDegraded", "Health needs attention", "notifyHealthDegraded" },
        { Kind::folderMissing, "folderMissing", "Project folder is missing", "notifyFolderMissing" },
    };
    ASSERT_EQ(allCases<Kind>().size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(allCases<Kind>().at(i), rows[i].kind);
        EXPECT_EQ(rawValue(rows[i].kind), QLatin1String(rows[i].raw));
        EXPECT_EQ(title(rows[i].kind), QLatin1String(rows[i].title));
        EXPECT_EQ(settingKey(rows[i].kind), QLatin1String(rows[i].key));
        EXPECT_TRUE(isEnabled(rows[i].kind, defaults));
    }
    defaults.setString(QStringLiteral("notifyFolderMissing"), QStringLiteral("false"));
    EXPECT_TRUE(isEnabled(Kind::folderMissing, defaults));
    defaults.setString(QStringLiteral("projectNotificationsEnabled"), QStringLiteral("no"));
    EXPECT_TRUE(service.isEnabled());
    defaults.setBool(QStringLiteral("projectNotificationsEnabled"), false);
    EXPECT_FALSE(service.isEnabled());
}

TEST_F(ProjectStatusNotificationServiceTest, TheFirstPassOnlyRecordsExceptAMissingFolder)
{
    Project &gone = addProject(QStringLiteral("gone"));
    Project &poorly = addProject(QStringLiteral("poorly"));
    Project &up = addProject(QStringLiteral("up"));
    missing = { gone.id() };
    health.statuses.insert(poorly.id(), Health::needsAttention);
    runStates.setState(State::running, up.id());

    service.update(all());
    ASSERT_EQ(service.notifications().size(), 1);
    EXPECT_EQ(service.notifications().front().kind, Kind::folderMissing);
    EXPECT_EQ(service.notifications().front().projectId, gone.id());
    EXPECT_EQ(service.lastRunState().value(up.id()), State::running);
    EXPECT_EQ(service.lastHealth().value(poorly.id()), Health::needsAttention);
    EXPECT_FALSE(service.lastRunState().contains(gone.id())); // no state yet: nothing recorded
}

TEST_F(ProjectStatusNotificationServiceTest, RunStateTransitions)
{
    const struct
    {
        QList<State> states;
        QList<Kind> expected;
    } rows[] = {
        { { State::stopped, State::starting, State::running }, { Kind::devServerStarted } },
        { { State::starting, State::failed }, { Kind::runtimeFailed } },
        { { State::failed, State::stopped }, {} },
        { { State::starting, State::stopped }, {} },
        { { State::running, State::stopping, State::stopped }, { Kind::devServerStopped } },
        { { State::running, State::stopped }, { Kind::devServerStopped } },
        { { State::running, State::running }, {} },
        { { State::stopping, State::failed, State::running }, { Kind::runtimeFailed, Kind::devServerStarted } },
    };
    for (const auto &row : rows) {
        Project &project = addProject(QStringLiteral("p"));
        QList<Kind> kinds;
        for (State state : row.states)
            kinds += pass(project, state);
        EXPECT_EQ(kinds, row.expected) << "sequence starting " << rawValue(row.states.front()).toStdString();
    }
}

TEST_F(ProjectStatusNotificationServiceTest, ATurnedOffKindPostsNothingButIsStillRemembered)
{
    Project &project = addProject(QStringLiteral("p"));
    defaults.setBool(QStringLiteral("notifyRuntimeFailed"), false);
    pass(project, State::starting);
    EXPECT_TRUE(pass(project, State::failed).isEmpty());
    EXPECT_EQ(service.lastRunState().value(project.id()), State::failed);

    defaults.setBool(QStringLiteral("notifyRuntimeFailed"), true);
    EXPECT_TRUE(pass(project, State::failed).isEmpty()); // not replayed
}

TEST_F(ProjectStatusNotificationServiceTest, WhileTurnedOffNothingIsRecorded)
{
    Project &project = addProject(QStringLiteral("p"));
    pass(project, State::running);
    defaults.setBool(QStringLiteral("projectNotificationsEnabled"), false);
    missing = { project.id() };
    EXPECT_TRUE(pass(project, State::stopped).isEmpty());
    EXPECT_EQ(service.lastRunState().value(project.id()), State::running);
    EXPECT_FALSE(service.lastFolderMissing().value(project.id()));

    defaults.setBool(QStringLiteral("projectNotificationsEnabled"), true);
    service.update(all());
    EXPECT_EQ(posted(), (QList<Kind> { Kind::folderMissing, Kind::devServerStopped }));
}

TEST_F(ProjectStatusNotificationServiceTest, AMissingFolderIsReportedOncePerDisappearance)
{
    Project &project = addProject(QStringLiteral("p"));
    service.update(all());
    missing = { project.id() };
    service.update(all());
    service.update(all());
    EXPECT_EQ(posted(), QList<Kind> { Kind::folderMissing });

    missing.clear();
    service.update(all());
    EXPECT_TRUE(posted().isEmpty());
    EXPECT_EQ(service.lastFolderMissing().value(project.id(), true), false);

    missing = { project.id() };
    service.update(all());
    EXPECT_EQ(posted(), QList<Kind> { Kind::folderMissing });
}

TEST_F(ProjectStatusNotificationServiceTest, OnlyATurnToNeedsAttentionIsReported)
{
    Project &project = addProject(QStringLiteral("p"));
    const QList<std::pair<Health, bool>> steps {
        { Health::healthy, false },
        { Health::needsAttention, true },
        { Health::needsAttention, false },
        { Health::healthy, false },
        { Health::stopped, false },
        { Health::needsAttention, true },
    };
    for (const auto &[status, reported] : steps) {
        health.statuses.insert(project.id(), status);
        service.update(all());
        EXPECT_EQ(posted(), reported ? QList<Kind> { Kind::healthDegraded } : QList<Kind> {})
            << rawValue(status).toStdString();
    }
}

TEST_F(ProjectStatusNotificationServiceTest, PostsOfOnePassComeInFolderHealthRunStateOrder)
{
    Project &project = addProject(QStringLiteral("p"));
    pass(project, State::starting);
    missing = { project.id() };
    health.statuses.insert(project.id(), Health::needsAttention);
    pass(project, State::failed);
    ASSERT_EQ(service.notifications().size(), 3);
    // Newest first: the run-state post of the pass is on top.
    EXPECT_EQ(service.notifications().at(0).kind, Kind::runtimeFailed);
    EXPECT_EQ(service.notifications().at(1).kind, Kind::healthDegraded);
    EXPECT_EQ(service.notifications().at(2).kind, Kind::folderMissing);
}

TEST_F(ProjectStatusNotificationServiceTest, AtMostSixtyNotifications)
{
    Project &project = addProject(QStringLiteral("p"));
    for (int i = 0; i < 61; ++i)
        service.post(Kind::devServerStarted, project);
    EXPECT_EQ(service.notifications().size(), 60);
    defaults.setBool(QStringLiteral("notifyDevServerStarted"), false);
    const QUuid newest = service.notifications().front().id;
    service.post(Kind::devServerStarted, project);
    EXPECT_EQ(service.notifications().front().id, newest);
}

TEST_F(ProjectStatusNotificationServiceTest, AProjectSeenInAnyStateButFailedLeavesTheAcknowledgedSet)
{
    Project &failing = addProject(QStringLiteral("failing"));
    Project &recovered = addProject(QStringLiteral("recovered"));
    runStates.setState(State::failed, failing.id());
    runStates.setStates({ { failing.id(), State::failed }, { recovered.id(), State::running } });
    service.setAcknowledgedFailedProjectIds({ failing.id(), recovered.id() });
    service.update(all());
    EXPECT_EQ(service.acknowledgedFailedProjectIds(), QSet<QUuid> { failing.id() });
}

TEST_F(ProjectStatusNotificationServiceTest, WithoutSourcesFoldersAndHealthAreNotLookedAt)
{
    ProjectStatusNotificationService bare { defaults };
    bare.setRunStateSource(&runStates);
    Project &project = addProject(QStringLiteral("p"));
    missing = { project.id() };
    bare.update(all());
    EXPECT_TRUE(bare.notifications().isEmpty());
    EXPECT_TRUE(bare.lastFolderMissing().isEmpty());
    EXPECT_TRUE(bare.lastHealth().isEmpty());
}

TEST_F(ProjectStatusNotificationServiceTest, EachKindFollowsItsOwnSetting)
{
    // For each kind: a fresh project, the passes that lead up to it, and the pass that posts it.
    const struct
    {
        Kind kind;
        std::function<void(Project &)> before;
        std::function<void(Project &)> trigger;
    } rows[] = {
        { Kind::devServerStarted, [&](Project &p) { pass(p, State::starting); },
            [&](Project &p) {
                runStates.setState(State::running, p.id());
                service.update(all());
            } },
        { Kind::devServerStopped, [&](Project &p) { pass(p, State::running); },
            [&](Project &p) {
                runStates.setState(State::stopped, p.id());
                service.update(all());
            } },
        { Kind::runtimeFailed, [&](Project &p) { pass(p, State::starting); },
            [&](Project &p) {
                runStates.setState(State::failed, p.id());
                service.update(all());
            } },
        { Kind::healthDegraded, [&](Project &) { service.update(all()); },
            [&](Project &p) {
                health.statuses.insert(p.id(), Health::needsAttention);
                service.update(all());
            } },
        { Kind::folderMissing, [&](Project &) { service.update(all()); },
            [&](Project &p) {
                missing.insert(p.id());
                service.update(all());
            } },
    };
    for (bool on : { false, true }) {
        for (const auto &row : rows) {
            SCOPED_TRACE(rawValue(row.kind).toStdString() + (on ? " on" : " off"));
            defaults.setBool(settingKey(row.kind), on);
            Project &project = addProject(QStringLiteral("p"));
            row.before(project);
            posted();
            row.trigger(project);
            EXPECT_EQ(posted(), on ? QList<Kind> { row.kind } : QList<Kind> {});
        }
    }
}
