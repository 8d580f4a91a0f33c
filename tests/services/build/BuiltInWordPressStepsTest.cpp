#include "models/BuildConfiguration.h"
#include "services/build/BuildSession.h"
#include "services/build/BuiltInStackCatalogue.h"
#include "services/build/LocalDatabaseLogin.h"

#include "PinnedShell.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::await;

namespace {

// The WordPress steps of the catalogue run in a real build shell against a stand-in for WP-CLI that
// records its arguments and what it reads on standard input.
struct WordPressStepsTest : testing::Test
{
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The placeholders filled as the step generation does: the name as typed, the WordPress values as
    // quoted references to their variables.
    static QString filled(QString command)
    {
        command.replace("{name}", "shop");
        command.replace("{site_url}", "https://shop.test");
        // The quoted form is replaced before the bare one. With the title, "{wp_title}" in quotes
        // becomes "$TESSARY_WP_TITLE" with one pair of quotes; replacing the bare form first would
        // add a second pair inside the first and leave the variable outside the quotes. A
        // placeholder that stands without quotes gets them from the second replacement.
        for (const auto &[placeholder, variable] : { std::pair { "{wp_title}", "TESSARY_WP_TITLE" },
                 { "{wp_admin_user}", "TESSARY_WP_ADMIN_USER" }, { "{wp_admin_password}", "TESSARY_WP_ADMIN_PASSWORD" },
                 { "{wp_admin_email}", "TESSARY_WP_ADMIN_EMAIL" } }) {
            command.replace(QString("\"%1\"").arg(placeholder), QString("\"$%1\"").arg(variable));
            command.replace(placeholder, QString("\"$%1\"").arg(variable));
        }
        return command;
    }

    struct Run
    {
        BuildSession::StepRunResult result;
        QStringList log;
    };

    // The index is a position in the catalogue's list of steps: these tests use 2 for the
    // configuration, 3 for the database and 4 for the installation. A change in the order of the
    // catalogue's steps has to be followed here.
    Run run(int stepIndex, bool overwriteApproved)
    {
        const QString logPath = folder.filePath("wp.log");
        // Without this, lines of an earlier run in the same test would count for this one, and a
        // check that something is absent from the log could fail wrongly.
        QFile::remove(logPath);
        EnvironmentMap extra;
        const auto addAll = [&](const QMap<QString, QString> &values) {
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                extra.insert(it.key(), it.value());
        };
        // The password holds a space and both kinds of quote, so a step that let the shell split
        // or reinterpret it would hand over something else than the exact text the test looks for.
        addAll(LocalDatabaseLogin::environment({ "dev", "s3cret pass'\"" }, overwriteApproved));
        addAll(
            BuildConfiguration::WordPressSettings { "boss", "admin pw 'x'", "boss@shop.test", "My Shop" }.environment(
                "shop"));
        // The folder of fakes comes first in the path, so its commands win over installed ones of
        // the same name. All variables have to be in the map before the session is made from it.
        extra.insert("PATH", test::fakesDir() + ":/usr/bin:/bin");
        extra.insert("FAKE_WP_LOG", logPath);
        extra.insert("FAKE_WP_DB", folder.filePath("database"));
        BuildSession session(folder.path(), extra);
        EXPECT_TRUE(session.start());
        const StackStep template_ = BuiltInStackCatalogue::builtInWordPress()->steps().at(stepIndex);
        Run outcome;
        outcome.result = await(session.runStep(
            BuildStep(template_.name, template_.icon, template_.stepDescription, filled(template_.command))));
        QFile log(logPath);
        if (log.open(QIODevice::ReadOnly))
            outcome.log = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        session.end();
        return outcome;
    }

    // As a member it sets SHELL and the startup file before a test body starts its session, and
    // keeps them until the fixture is destroyed.
    test::PinnedShell shell { "PROMPT='$ '\n" };
    QTemporaryDir folder;
};

} // namespace

TEST_F(WordPressStepsTest, TheDatabasePasswordGoesInOnStandardInputOnly)
{
    const Run config = run(2, false);
    EXPECT_EQ(config.result.exitCode, 0) << qPrintable(config.result.output);
    EXPECT_TRUE(config.log.contains("arg:--dbuser=dev"));
    EXPECT_TRUE(config.log.contains("arg:--dbname=shop"));
    EXPECT_TRUE(config.log.contains("stdin:s3cret pass'\"")) << qPrintable(config.log.join('\n'));
    // The log marks arguments with "arg:" and input with "stdin:". Filtering on the first mark and
    // then on part of the password finds it even inside a longer argument.
    EXPECT_TRUE(config.log.filter("arg:").filter("s3cret").isEmpty()) << "no argument holds the password";
    EXPECT_FALSE(config.result.output.contains("s3cret")) << "the password is not echoed in the terminal";
}

TEST_F(WordPressStepsTest, TheAdministratorPasswordGoesInOnStandardInputOnly)
{
    const Run install = run(4, false);
    EXPECT_EQ(install.result.exitCode, 0) << qPrintable(install.result.output);
    EXPECT_TRUE(install.log.contains("arg:--title=My Shop"));
    EXPECT_TRUE(install.log.contains("arg:--admin_user=boss"));
    EXPECT_TRUE(install.log.contains("arg:--admin_email=boss@shop.test"));
    EXPECT_TRUE(install.log.contains("arg:--url=https://shop.test"));
    EXPECT_TRUE(install.log.contains("stdin:admin pw 'x'"));
    EXPECT_TRUE(install.log.filter("arg:").filter("admin pw").isEmpty());
}

TEST_F(WordPressStepsTest, AnExistingDatabaseIsKeptUnlessOverwritingWasApproved)
{
    const QString database = folder.filePath("database");
    const Run fresh = run(3, false);
    EXPECT_EQ(fresh.result.exitCode, 0) << qPrintable(fresh.result.output);
    ASSERT_TRUE(QFile::exists(database));

    const Run refused = run(3, false);
    EXPECT_EQ(refused.result.exitCode, 1);
    EXPECT_TRUE(refused.result.output.contains("Tessary does not drop an existing database"))
        << qPrintable(refused.result.output);
    EXPECT_FALSE(refused.log.contains("arg:reset"));
    QFile kept(database);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().isEmpty()) << "the database was left as it was";

    const Run approved = run(3, true);
    EXPECT_EQ(approved.result.exitCode, 0) << qPrintable(approved.result.output);
    EXPECT_TRUE(approved.log.contains("arg:reset"));
}
