/*
 * Pins down the stored JSON form of activity events: the text each kind is saved under, the keys
 * and timestamp scale of an encoded event, and what decoding accepts or refuses. Events travel
 * from fullEvent() through toJson() and back through fromJson(), while hand-written JSON goes
 * through parse() to cover input the encoder would not produce. The tests share no state, so they
 * can run in any order.
 */
#include "services/activity/ActivityEvent.h"
#include "core/UuidText.h"

#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tessary;
using Kind = ActivityEventKind;

namespace {

// Fills in every optional as well, so a round trip has something to lose in each field. The ids
// are random, so two calls give unequal events; a test that needs equal events copies one result.
ActivityEvent fullEvent()
{
    ActivityEvent event;
    event.id = QUuid::createUuid();
    // The 250 ms part makes a codec that rounds to whole seconds fail the round trip.
    event.timestamp = QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15, 250), QTimeZone::utc());
    event.projectId = QUuid::createUuid();
    event.projectName = QStringLiteral("Shop");
    event.kind = Kind::backupCreated;
    event.detail = QStringLiteral("nightly");
    event.relatedId = QUuid::createUuid();
    return event;
}

// Text that is not a JSON object gives an empty object instead of an error, so a typo in a literal
// shows up as missing keys.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(ActivityEventKindTest, TableOfStoredNamesTitlesAndIcons)
{
    struct Row
    {
        Kind kind;
        const char *raw;
        const char *title;
        const char *icon;
    };
    // The rows stand in the order of allCases(), since the loop compares both by index. A new kind
    // needs a row at the same position and a higher count in the two places that say 21.
    const Row rows[] = {
        { Kind::projectCreated, "projectCreated", "Project created", "plus.circle" },
        { Kind::projectStarted, "projectStarted", "Started project", "play.circle" },
        { Kind::projectStopped, "projectStopped", "Stopped project", "stop.circle" },
        { Kind::projectRestarted, "projectRestarted", "Restarted project", "arrow.clockwise.circle" },
        { Kind::projectStartFailed, "projectStartFailed", "Project failed to start", "exclamationmark.triangle" },
        { Kind::projectStopFailed, "projectStopFailed", "Project failed to stop", "exclamationmark.triangle" },
        { Kind::serviceRestarted, "serviceRestarted", "Services restarted", "arrow.clockwise.circle" },
        { Kind::databaseMigrated, "databaseMigrated", "Database migrated", "cylinder.split.1x2" },
        { Kind::dependencyUpdated, "dependencyUpdated", "Dependencies updated", "arrow.up.circle" },
        { Kind::commitCreated, "commitCreated", "Commit created", "point.3.filled.connected.trianglepath.dotted" },
        { Kind::backupCreated, "snapshotCreated", "Backup created", "externaldrive" },
        { Kind::backupRestored, "snapshotRestored", "Backup restored", "arrow.uturn.backward.circle" },
        { Kind::backupFailed, "backupFailed", "Backup failed", "exclamationmark.triangle" },
        { Kind::productionDatabasePulled, "productionDatabasePulled", "Production database pulled",
            "arrow.down.circle" },
        { Kind::deployed, "deployed", "Deployed", "paperplane" },
        { Kind::agentRunStarted, "agentRunStarted", "Agent started", "sparkles" },
        { Kind::agentRunCompleted, "agentRunCompleted", "Agent finished", "checkmark.seal" },
        { Kind::agentRunFailed, "agentRunFailed", "Agent failed", "exclamationmark.triangle" },
        { Kind::agentChangesApplied, "agentChangesApplied", "Agent changes applied", "checkmark.circle" },
        { Kind::projectImported, "projectImported", "Project imported", "square.and.arrow.down" },
        { Kind::projectRemoved, "projectRemoved", "Project removed", "trash" },
    };
    const QList<Kind> cases = allCases<Kind>();
    // An assertion that ends the test, because cases.at(i) below must not run past a shorter list.
    ASSERT_EQ(cases.size(), 21);
    for (int i = 0; i < 21; ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(cases.at(i), row.kind);
        // The stored name is checked in both directions. It can differ from the case name:
        // backupCreated is saved as "snapshotCreated", and events already saved depend on that
        // text staying as it is.
        EXPECT_EQ(rawValue(row.kind), QLatin1String(row.raw));
        EXPECT_EQ(fromRawValue<Kind>(QLatin1String(row.raw)), row.kind);
        EXPECT_EQ(title(row.kind), QLatin1String(row.title));
        EXPECT_EQ(icon(row.kind), QLatin1String(row.icon));
    }
}

// Matching is exact. "backupCreated" is a case name but not a stored one, and a change of case, an
// empty string or a trailing space is refused as well, giving nullopt and no fallback kind.
TEST(ActivityEventKindTest, CaseNamesOfRenamedKindsAndOtherCasingAreNotKinds)
{
    for (const char *text : { "backupCreated", "backupRestored", "ProjectCreated", "DEPLOYED", "", "deployed " })
        EXPECT_EQ(fromRawValue<Kind>(QLatin1String(text)), std::nullopt) << text;
}

TEST(ActivityEventTest, EncodesEveryFieldInTheStoredForm)
{
    const ActivityEvent event = fullEvent();
    const QJsonObject object = event.toJson();
    EXPECT_EQ(object.size(), 7);
    EXPECT_EQ(object.value(QStringLiteral("id")).toString(), uuidText(event.id));
    // 36 characters are 32 hex digits and four hyphens, so the braces that QUuid::toString() adds
    // by default would fail here.
    EXPECT_EQ(object.value(QStringLiteral("id")).toString().size(), 36);
    EXPECT_EQ(object.value(QStringLiteral("kind")).toString(), QStringLiteral("snapshotCreated"));
    EXPECT_EQ(object.value(QStringLiteral("projectId")).toString(), uuidText(*event.projectId));
    // The key ends in a capital "ID", unlike "projectId". Making the two alike would lose the
    // value in events already stored.
    EXPECT_EQ(object.value(QStringLiteral("relatedID")).toString(), uuidText(*event.relatedId));
    // Seconds since 2001-01-01 00:00:00 UTC.
    const double expected = double(event.timestamp.toMSecsSinceEpoch()) / 1000.0 - 978307200.0;
    // For fullEvent() this is 1709296215.25 - 978307200 = 730989015.25, so milliseconds are kept
    // as a fraction.
    EXPECT_DOUBLE_EQ(object.value(QStringLiteral("timestamp")).toDouble(), expected);

    const auto decoded = ActivityEvent::fromJson(object);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, event);
}

TEST(ActivityEventTest, AbsentOptionalsAreLeftOutAndReadBackAbsent)
{
    ActivityEvent event;
    event.id = QUuid::createUuid();
    // This instant is the zero point of the stored scale, so a valid timestamp of 0 must still be
    // written and not be taken for a missing one.
    event.timestamp = QDateTime::fromMSecsSinceEpoch(978307200000LL, QTimeZone::utc());
    event.kind = Kind::projectStarted;
    const QJsonObject object = event.toJson();
    // QJsonObject returns its keys sorted, hence the alphabetical list. Absent optionals leave no
    // key at all, not even a null.
    EXPECT_EQ(
        object.keys(), (QStringList { QStringLiteral("id"), QStringLiteral("kind"), QStringLiteral("timestamp") }));
    EXPECT_EQ(object.value(QStringLiteral("timestamp")).toDouble(), 0.0);

    // Decoding is more lenient than encoding: null counts as absent and an unknown key is ignored.
    // A negative timestamp lies before 2001, so -10.5 becomes 10500 ms before the zero point.
    const auto decoded = ActivityEvent::fromJson(
        parse(R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","timestamp":-10.5,"kind":"deployed",)"
              R"("projectName":null,"detail":null,"extra":[1,2]})"));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->kind, Kind::deployed);
    EXPECT_EQ(decoded->projectName, std::nullopt);
    EXPECT_EQ(decoded->detail, std::nullopt);
    EXPECT_EQ(decoded->timestamp.toMSecsSinceEpoch(), 978307200000LL - 10500);
}

TEST(ActivityEventTest, DecodingFailuresNameTheKey)
{
    // Each row has a single fault, so the expected key does not depend on the order in which
    // fields are checked. The faults are missing keys, wrong types and unreadable values; the last
    // two rows show that a bad optional fails the whole event instead of being dropped.
    const struct
    {
        const char *json;
        const char *key;
    } rows[] = {
        { R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","timestamp":1,"kind":"backupCreated"})", "kind" },
        { R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","timestamp":1})", "kind" },
        { R"({"timestamp":1,"kind":"deployed"})", "id" },
        { R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","kind":"deployed"})", "timestamp" },
        { R"({"id":"not-a-uuid","timestamp":1,"kind":"deployed"})", "id" },
        { R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","timestamp":"1","kind":"deployed"})", "timestamp" },
        { R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","timestamp":1,"kind":3})", "kind" },
        { R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","timestamp":1,"kind":"deployed","projectId":"x"})",
            "projectId" },
        { R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","timestamp":1,"kind":"deployed","detail":5})", "detail" },
    };
    for (const auto &row : rows) {
        const auto decoded = ActivityEvent::fromJson(parse(row.json));
        // Stops here if a row decodes after all, since error() has a meaning only when there is no
        // value.
        ASSERT_FALSE(decoded.has_value()) << row.json;
        EXPECT_EQ(decoded.error().key, QLatin1String(row.key)) << row.json;
    }
}

TEST(ActivityEventTest, EqualityAndHashCoverEveryField)
{
    const ActivityEvent event = fullEvent();
    ActivityEvent otherDetail = event;
    otherDetail.detail = QStringLiteral("weekly");
    ActivityEvent noDetail = event;
    noDetail.detail = std::nullopt;
    ActivityEvent emptyDetail = event;
    // The optional holds a value here, an empty string, which must stay distinct from no detail at
    // all.
    emptyDetail.detail = QString();

    // The id is the same in all the copies, so the inequality below proves that comparison looks
    // past it.
    EXPECT_EQ(otherDetail.id, event.id);
    EXPECT_NE(otherDetail, event);
    EXPECT_NE(noDetail, emptyDetail);

    // Five insertions, one of them a repeat, leave four members. The repeat is dropped only if
    // equal events also hash alike.
    const QSet<ActivityEvent> set { event, otherDetail, noDetail, emptyDetail, event };
    EXPECT_EQ(set.size(), 4);
}
