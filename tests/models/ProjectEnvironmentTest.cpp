/*
 * Checks ProjectEnvironment, one deployment target of a project, along with the EnvironmentType
 * inferred from its name and the SavedCommand entries it holds. Setters fill in the connection
 * data, and the SSH texts and the configuration status are then worked out from those fields, the
 * name and the linked project's type. Excluded paths and saved commands are kept as JSON bytes;
 * the tests write damaged bytes straight through the data setters to show that reading skips bad
 * entries instead of failing.
 */
#include "models/ProjectEnvironment.h"
#include "models/EnvironmentType.h"
#include "models/SavedCommand.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tessary;

namespace {
using Status = ProjectEnvironment::ConfigurationStatus;
}

TEST(EnvironmentTypeTest, InferredFromTheLowerCasedName)
{
    // The whole name must match once lower-cased. It is not trimmed and no prefix is accepted, so
    // " staging" and "staging-2" both end up as custom, as does an empty name.
    const QList<std::pair<const char *, EnvironmentType>> cases {
        { "local", EnvironmentType::local },
        { "LOCAL", EnvironmentType::local },
        { "staging", EnvironmentType::staging },
        { "Stage", EnvironmentType::staging },
        { "dev", EnvironmentType::staging },
        { "development", EnvironmentType::staging },
        { "production", EnvironmentType::production },
        { "PROD", EnvironmentType::production },
        { "live", EnvironmentType::production },
        { " staging", EnvironmentType::custom },
        { "staging-2", EnvironmentType::custom },
        { "", EnvironmentType::custom },
        { "qa", EnvironmentType::custom },
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(inferEnvironmentType(QString::fromLatin1(name)), type) << name;
    // The lower-cased name has eleven characters where "production" has ten, so the comparison
    // fails.
    EXPECT_EQ(inferEnvironmentType(QStringLiteral("PRODUCTİON")), EnvironmentType::custom)
        << "full Unicode lower-casing turns the dotted capital I into i plus a combining dot";

    EXPECT_EQ(fromRawValue<EnvironmentType>(QStringLiteral("staging")), EnvironmentType::staging);
    // Parsing a raw value is stricter than inferring from a name: "Staging" gives nothing here,
    // while the inference above ignores case.
    EXPECT_EQ(fromRawValue<EnvironmentType>(QStringLiteral("Staging")), std::nullopt);
    EXPECT_EQ(title(EnvironmentType::custom), QStringLiteral("Custom"));
}

TEST(ProjectEnvironmentTest, DisplayTitleTranslatesOnlyTheDefaultLabel)
{
    // A stored label counts as the default when it equals the title of the type inferred from the
    // name. For "qa" that type is custom, so "Production" is the user's own text. An empty label
    // stays empty and is not replaced by the type's title.
    const QList<std::tuple<const char *, const char *, const char *>> cases {
        { "staging", "Staging", "Staging" },
        { "prod", "Production", "Production" },
        { "qa", "Production", "Production" }, // differs from "Custom": shown as stored
        { "staging", "Pre-live", "Pre-live" },
        { "local", "", "" },
    };
    for (const auto &[name, displayName, expected] : cases) {
        ProjectEnvironment environment(QString::fromLatin1(name), QString::fromLatin1(displayName), 0);
        EXPECT_EQ(environment.displayTitle(), QString::fromLatin1(expected)) << name << " / " << displayName;
    }
}

TEST(ProjectEnvironmentTest, NewEnvironmentStartsAtItsInitialValues)
{
    ProjectEnvironment environment(QStringLiteral("staging"), QStringLiteral("Staging"), 1);
    EXPECT_EQ(environment.sshPort(), 22);
    EXPECT_EQ(environment.sortOrder(), 1);
    // The constructor links no project; setProject() does that later, so code using project() must
    // expect null.
    EXPECT_EQ(environment.project(), nullptr);
    EXPECT_FALSE(environment.createBranchIfMissing());
    EXPECT_FALSE(environment.autoDeploy());
    EXPECT_FALSE(environment.passwordsLoaded());
    // An empty optional here goes with passwordsLoaded() being false: it says nothing about
    // whether a password is stored.
    EXPECT_EQ(environment.sshPassword(), std::nullopt);
    // Two separate clock readings could differ, so both stamps must hold the same moment.
    EXPECT_EQ(environment.createdAt(), environment.updatedAt());
}

TEST(ProjectEnvironmentTest, SshTargetAndDestination)
{
    ProjectEnvironment environment(QStringLiteral("production"), QStringLiteral("Production"), 2);
    EXPECT_EQ(environment.sshTarget(), std::nullopt);
    EXPECT_EQ(environment.sshDestination(), std::nullopt);

    // Set but empty differs from not set. sshTarget() demands text in both fields and gives
    // nothing, while sshDestination() asks just that both are set and joins the empty parts to
    // "@".
    environment.setSshUser(QString());
    environment.setSshHost(QString());
    EXPECT_EQ(environment.sshTarget(), std::nullopt);
    EXPECT_EQ(environment.sshDestination(), QStringLiteral("@"));

    environment.setSshUser(QStringLiteral("deploy"));
    environment.setSshHost(QStringLiteral("example.com"));
    EXPECT_EQ(environment.sshTarget(), QStringLiteral("deploy@example.com"));
    EXPECT_EQ(environment.sshDestination(), QStringLiteral("deploy@example.com"));
    // Without a port there is no suffix, just as with the initial 22 checked before; 2222 below is
    // a port that gets written out.
    environment.setSshPort(std::nullopt);
    EXPECT_EQ(environment.sshDestination(), QStringLiteral("deploy@example.com"));
    environment.setSshPort(2222);
    EXPECT_EQ(environment.sshDestination(), QStringLiteral("deploy@example.com:2222"));
    EXPECT_EQ(environment.sshTarget(), QStringLiteral("deploy@example.com")) << "never the port";
}

TEST(ProjectEnvironmentTest, ConfigurationStatusFollowsTheNameAndTheProjectType)
{
    // The table holds plain pointers to these two projects, so they must outlive the loop that
    // uses them.
    Project wordpress(QStringLiteral("wp"), QString(), ProjectType::wordpress);
    Project laravel(QStringLiteral("app"), QString(), ProjectType::laravel);
    struct Case
    {
        const char *name;
        Project *project;
        bool ssh;
        bool database;
        bool localDatabase;
        Status expected;
    };
    // For the exact name "local" the local database alone decides: configured with it, otherwise
    // partial, and SSH or a remote database changes nothing. Other names ignore the local
    // database. They are configured with SSH and a remote database, partial with one of the two
    // and not set up with neither. WordPress is the exception, where SSH alone is enough; a remote
    // database alone still leaves it partial.
    const QList<Case> cases {
        { "local", nullptr, false, false, false, Status::partial },
        { "local", nullptr, false, false, true, Status::configured },
        { "local", nullptr, true, true, false, Status::partial },
        { "LOCAL", nullptr, false, false, true, Status::notSetUp }, // only the exact name is the local one
        { "staging", &wordpress, true, false, false, Status::configured },
        { "staging", &laravel, true, false, false, Status::partial },
        { "staging", nullptr, true, false, false, Status::partial },
        { "staging", &laravel, true, true, false, Status::configured },
        { "staging", &laravel, false, true, false, Status::partial },
        { "staging", &wordpress, false, true, false, Status::partial },
        { "production", &laravel, false, false, true, Status::notSetUp },
    };
    for (const Case &c : cases) {
        ProjectEnvironment environment(QString::fromLatin1(c.name), QString(), 0);
        // A null project is allowed and follows the same rule as Laravel: with SSH but no remote
        // database it is partial.
        environment.setProject(c.project);
        // Host and user are set as a pair because SSH counts as configured when both hold text;
        // the port keeps its initial value.
        if (c.ssh) {
            environment.setSshHost(QStringLiteral("h"));
            environment.setSshUser(QStringLiteral("u"));
        }
        if (c.database) {
            environment.setRemoteDbHost(QStringLiteral("db"));
            environment.setRemoteDbName(QStringLiteral("app"));
        }
        // The "LOCAL" row gets these fields too and still ends as not set up, although its
        // inferred type is local: the status compares the name exactly.
        if (c.localDatabase) {
            environment.setLocalDbHost(QStringLiteral("127.0.0.1"));
            environment.setLocalDbName(QStringLiteral("app"));
        }
        EXPECT_EQ(environment.configurationStatus(), c.expected)
            << c.name << " ssh=" << c.ssh << " db=" << c.database << " local=" << c.localDatabase;
    }

    ProjectEnvironment blanks(QStringLiteral("staging"), QString(), 0);
    blanks.setSshHost(QString());
    // The user is filled in so that the empty host alone makes the check fail.
    blanks.setSshUser(QStringLiteral("u"));
    EXPECT_FALSE(blanks.hasSSHConfig()) << "an empty host is not set";
    EXPECT_EQ(title(Status::configured), QStringLiteral("Configured"));
    EXPECT_EQ(title(Status::partial), QStringLiteral("Partial"));
    EXPECT_EQ(title(Status::notSetUp), QStringLiteral("Not Setup"));
}

TEST(ProjectEnvironmentTest, ExcludedPathsSkipDamagedEntries)
{
    ProjectEnvironment environment(QStringLiteral("staging"), QString(), 0);
    // No data at all reads as an empty list, the same result as the unreadable data further down.
    EXPECT_TRUE(environment.excludeFiles().isEmpty());
    environment.setExcludeFiles({ QStringLiteral("vendor/"), QStringLiteral("node_modules"), QStringLiteral(".env") });
    EXPECT_EQ(environment.excludeFiles(), QStringList({ "vendor/", "node_modules", ".env" }));

    // Inside a valid array the loss is limited to the entries that are not strings: 7 and null go,
    // "a" and "b" stay in order.
    environment.setExcludeFilesData(QByteArray(R"(["a", 7, null, "b"])"));
    EXPECT_EQ(environment.excludeFiles(), QStringList({ "a", "b" }));
    // None of these has an array at its root, so there are no entries to save and the list is
    // empty.
    for (const char *bytes : { "{\"a\":1}", "not json", "\"a\"" }) {
        environment.setExcludeFilesData(QByteArray(bytes));
        EXPECT_TRUE(environment.excludeFiles().isEmpty()) << bytes;
    }
}

TEST(SavedCommandTest, JsonFormAndListRoundTrip)
{
    // The empty braces leave the notes unset, and an unset note is left out of the JSON instead of
    // being written as null.
    SavedCommand plain { QUuid::createUuid(), QStringLiteral("Migrate"), QStringLiteral("php artisan migrate"), {} };
    const QJsonObject json = plain.toJson();
    EXPECT_FALSE(json.contains(QStringLiteral("notes")));
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), uuidText(plain.id));

    SavedCommand noted = plain;
    noted.id = QUuid::createUuid();
    noted.notes = QStringLiteral("run after deploy");
    EXPECT_NE(noted, plain) << "same name and command, another id: another entry";

    ProjectEnvironment environment(QStringLiteral("local"), QStringLiteral("Local"), 0);
    // Both commands share name and text, so getting two back shows that the list is not reduced by
    // content; their order is kept as well.
    environment.setSavedCommands({ plain, noted });
    EXPECT_EQ(environment.savedCommands(), QList<SavedCommand>({ plain, noted }));
    // Compact JSON fits on one line, while Qt's indented form would bring line breaks. The
    // optional can be dereferenced because setSavedCommands() has just filled it.
    EXPECT_FALSE(environment.savedCommandsData()->contains('\n'));

    // Reading is more lenient than writing: a null note counts as no note, and the unknown key
    // "extra" is ignored.
    auto withNullNotes = SavedCommand::fromJson(
        QJsonDocument::fromJson(QStringLiteral(R"({"id":"%1","name":"n","command":"c","notes":null,"extra":1})")
                                    .arg(uuidText(plain.id))
                                    .toUtf8())
            .object());
    ASSERT_TRUE(withNullNotes.has_value());
    EXPECT_EQ(withNullNotes->notes, std::nullopt);
}

TEST(SavedCommandTest, ADamagedCommandCostsOnlyItself)
{
    ProjectEnvironment environment(QStringLiteral("local"), QStringLiteral("Local"), 0);
    // An upper-case id without braces must be readable too, since both surviving entries below
    // carry it.
    const QString good = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Three of the five entries are dropped: one lacks its command, one has an id that is no UUID
    // and one is a bare string. arg() replaces each %1, so the two good entries share an id, and
    // both are kept: reading does not remove duplicates.
    environment.setSavedCommandsData(QStringLiteral(
        R"([{"id":"%1","name":"ok","command":"ls"},{"id":"%1","name":"no command"},)"
        R"({"id":"not-a-uuid","name":"x","command":"y"},"text",{"id":"%1","name":"ok too","command":"pwd"}])")
                                         .arg(good)
                                         .toUtf8());
    const auto commands = environment.savedCommands();
    // A wrong count must end the test here, because at() below needs both indexes to exist.
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands.at(0).name, QStringLiteral("ok"));
    // Index 1 is the last entry of the text: survivors move up and keep their order.
    EXPECT_EQ(commands.at(1).command, QStringLiteral("pwd"));
}
