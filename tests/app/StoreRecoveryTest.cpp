/*
 * Opens the project database in a series of simulated launches on one data folder, and runs the
 * check that compares the stored projects with a remembered count. Each launch has its own
 * instance lock and backup service and then opens the store, so a restore staged in one launch
 * takes effect in the next. Alerts go to a responder that records them and answers from a queue,
 * which a test fills before the step that asks. The data folder and the remembered count outlive a
 * launch, so the fixture clears both before a test starts.
 */
#include "app/lifecycle/DataLossCheck.h"
#include "app/lifecycle/ModalAlert.h"
#include "app/lifecycle/StoreContainer.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "platform/AppPaths.h"
#include "platform/InstanceLock.h"
#include "platform/UserDefaults.h"
#include "services/store/DatabaseBackupService.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace tessary {
namespace {

// One launch after another on the same data folder: each with its own copies service, as a new
// process would have.
class StoreRecoveryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir(AppPaths::dataFolder()).removeRecursively();
        UserDefaults::standard().remove(DatabaseBackupService::lastKnownProjectCountKey());
        // The answer is the index of the chosen button. With no answer queued the alert gets -1,
        // since takeFirst() must not be called on an empty list; the alert is recorded either way.
        ModalAlert::setResponder([this](const ModalAlert &alert) {
            alerts.append(alert);
            return answers.isEmpty() ? -1 : answers.takeFirst();
        });
    }
    // The responder captures this fixture, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { ModalAlert::setResponder({}); }

    // The member order matters: the backup service holds the address of the lock, and members are
    // destroyed in reverse, so the store goes first and the lock last.
    struct Launch
    {
        InstanceLock lock { AppPaths::dataPath(QStringLiteral("instance.lock")) };
        DatabaseBackupService backups { DatabaseBackupService::Options { &UserDefaults::standard(), &lock, {} } };
        std::unique_ptr<ModelContext> store;
        bool startedFresh = false;
    };

    // The result itself is never null. When the store could not be opened, its store member is
    // null instead, and a test has to check that before using it.
    std::unique_ptr<Launch> launch()
    {
        // Allocated on the heap so that the addresses of the lock and the backup service stay the
        // same when the launch is handed to the test.
        auto next = std::make_unique<Launch>();
        StoreContainer::Options options;
        options.backups = &next->backups;
        // A fixed clock makes file names predictable: 26 December 2026, 21:05:09 becomes the
        // suffix 20261226_210509.
        options.now = [] { return QDateTime(QDate(2026, 12, 26), QTime(21, 5, 9)); };
        if (auto opened = StoreContainer::open(options)) {
            next->store = std::move(opened->context);
            next->startedFresh = opened->startedFresh;
        }
        return next;
    }

    static void addProjects(ModelContext &store, const QStringList &names)
    {
        for (const QString &name : names)
            store.insert(new Project(name, QStringLiteral("/tmp/") + name, ProjectType::laravel));
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(store.save());
    }

    static QStringList projectNames(ModelContext &store)
    {
        QStringList names;
        const QList<Project *> projects = store.fetch<Project>().value();
        for (const Project *project : projects)
            names.append(project->name());
        // Sorted so that the checks do not depend on the order of the fetch: "shop" and "blog"
        // compare as blog, shop.
        std::sort(names.begin(), names.end());
        return names;
    }

    QList<ModalAlert> alerts;
    QList<int> answers;
};

TEST_F(StoreRecoveryTest, AStagedRestoreIsSwappedInBeforeTheStoreOpens)
{
    {
        // The enclosing block ends this launch, releasing its store and lock, before the second
        // one opens the same folder.
        auto first = launch();
        ASSERT_TRUE(first->store);
        addProjects(*first->store, { QStringLiteral("kept") });
        ASSERT_TRUE(test::await(first->backups.createBackup()));
        // Added after the copy was made, so "later" is missing from the second launch only if the
        // copy really replaced the live file.
        addProjects(*first->store, { QStringLiteral("later") });
        ASSERT_TRUE(test::await(first->backups.restoreBackup(first->backups.listBackups().first())));
        EXPECT_EQ(projectNames(*first->store), (QStringList { "kept", "later" }))
            << "nothing changes before the restart";
    }
    auto second = launch();
    ASSERT_TRUE(second->store);
    EXPECT_FALSE(second->startedFresh);
    EXPECT_EQ(projectNames(*second->store), QStringList { "kept" });
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(StoreRecoveryTest, ACorruptStoreIsReplacedByItsStagedCopy)
{
    // Kept outside the block because the path is still needed once the launch that supplied it is
    // gone.
    QString storePath;
    {
        auto first = launch();
        addProjects(*first->store, { QStringLiteral("shop"), QStringLiteral("blog") });
        ASSERT_TRUE(test::await(first->backups.createBackup()));
        ASSERT_TRUE(test::await(first->backups.restoreBackup(first->backups.listBackups().first())));
        storePath = first->backups.storeUrl();
    }
    // The live file is damaged after the restore was chosen.
    for (const QString &file : StoreContainer::storeFiles(storePath))
        QFile::remove(file);
    test::writeFile(storePath, QByteArray(4096, 'x'));

    auto second = launch();
    ASSERT_TRUE(second->store);
    EXPECT_EQ(projectNames(*second->store), (QStringList { "blog", "shop" }));
    EXPECT_TRUE(alerts.isEmpty()) << "the copy opens; nothing to ask";
}

TEST_F(StoreRecoveryTest, AStoreThatWillNotOpenIsSetAsideOnlyWhenTheUserSaysSo)
{
    const QString storePath = AppPaths::dataPath(ModelContext::storeFileName());
    test::writeFile(storePath, QByteArray(4096, 'x'));
    // Any count other than 0 would do; it shows below that starting fresh resets the remembered
    // number.
    UserDefaults::standard().setInteger(DatabaseBackupService::lastKnownProjectCountKey(), 5);

    answers = { 0 }; // "Quit"
    // The temporary launch is destroyed at the end of this statement, so its lock is released
    // before the next launch.
    EXPECT_FALSE(launch()->store);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].messageText, QStringLiteral("Tessary couldn't open its database"));
    EXPECT_EQ(alerts[0].buttons, (QStringList { "Quit", "Set Database Aside & Start Fresh" }));
    EXPECT_EQ(QFile(storePath).size(), 4096) << "quitting leaves the file as it was";

    answers = { 1 };
    auto fresh = launch();
    ASSERT_TRUE(fresh->store);
    EXPECT_TRUE(fresh->startedFresh);
    EXPECT_TRUE(QFile::exists(storePath + QStringLiteral(".backup-20261226_210509")));
    // Only the main file was written above, so there is no -wal file to rename.
    EXPECT_FALSE(QFile::exists(storePath + QStringLiteral("-wal.backup-20261226_210509")))
        << "missing companions are skipped";
    EXPECT_EQ(fresh->backups.lastKnownProjectCount(), 0);
    EXPECT_TRUE(projectNames(*fresh->store).isEmpty());
}

TEST_F(StoreRecoveryTest, VanishedProjectsAreOfferedTheNewestCopyAndComeBackAfterTheRestart)
{
    {
        auto first = launch();
        addProjects(*first->store, { QStringLiteral("shop"), QStringLiteral("blog") });
        DataLossCheck check(*first->store, first->backups);
        // SetUp removed the remembered count, so this first run has nothing to compare with; it
        // passes, records 2 and makes a copy.
        EXPECT_EQ(test::await(check.run()), DataLossCheck::Outcome::passed);
        EXPECT_EQ(first->backups.lastKnownProjectCount(), 2);
        EXPECT_EQ(first->backups.listBackups().size(), 1) << "the start-up copy";
        const QList<Project *> projects = first->store->fetch<Project>().value();
        for (Project *project : projects)
            first->store->remove(project);
        // The projects are deleted without another check, so the remembered count stays 2 while
        // the store holds 0. That is the mismatch the second launch finds.
        ASSERT_TRUE(first->store->save());
    }
    int relaunches = 0;
    {
        auto second = launch();
        DataLossCheck check(*second->store, second->backups);
        // Counts the restart instead of performing it; the third launch below plays the restarted
        // program.
        check.setRelaunch([&] { ++relaunches; });
        answers = { 0 }; // "Restore from Backup"
        EXPECT_EQ(test::await(check.run()), DataLossCheck::Outcome::restored);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].messageText, QStringLiteral("Data Loss Detected"));
        EXPECT_EQ(alerts[0].buttons, (QStringList { "Restore from Backup", "Continue Anyway" }));
        EXPECT_EQ(relaunches, 1);
        EXPECT_EQ(second->backups.lastKnownProjectCount(), 2) << "the remembered count stands";
    }
    auto third = launch();
    EXPECT_EQ(projectNames(*third->store), (QStringList { "blog", "shop" }));
}

TEST(DataLossCheck, SuspectsALossOnlyWhenMostProjectsVanished)
{
    struct Case
    {
        std::optional<qint64> remembered;
        qint64 current;
        bool suspected;
    };
    // The rows fix the limits. Going from 10 to 5 or from 3 to 1 passes, 10 to 4 does not, and
    // reaching 0 from any positive count is suspect. An absent, zero or negative count gives
    // nothing to compare with.
    const std::vector<Case> cases = {
        { std::nullopt, 0, false },
        { 0, 0, false },
        { 1, 0, true },
        { 2, 1, false },
        { 3, 1, false },
        { 3, 0, true },
        { 10, 5, false },
        { 10, 4, true },
        { -3, 0, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DataLossCheck::isLossSuspected(c.remembered, c.current), c.suspected)
            << c.remembered.value_or(-99) << " then " << c.current;
}

} // namespace
} // namespace tessary
