// How the container service reads what the engine prints: failure lines, progress lines, the time-out
// text, streamed lines and Podman's JSON.

#include "services/containers/ContainerService.h"
#include "services/containers/StreamLineCollector.h"
#include "services/containers/internal/PodmanCommandLine.h"

#include <gtest/gtest.h>

using namespace tessary;

// Pins how the first line worth showing is picked: lines are trimmed, blank ones are passed over,
// and the caller's fallback stands in when nothing is left.
TEST(ContainerOutputTextTest, FirstMeaningfulLineSkipsBlankLinesAndTrims)
{
    const QString fallback = QStringLiteral("fallback");
    // The first two lines hold no text once trimmed. The third, "\t x failed \r", loses its tab,
    // blanks and carriage return and gives "x failed"; "next" is not reached.
    EXPECT_EQ(ContainerService::firstMeaningfulLine(QStringLiteral("\n   \n\t x failed \r\nnext"), fallback),
        QStringLiteral("x failed"));
    // The Unicode line separator ends a line just as a line feed does, so "b" counts as a second
    // line.
    EXPECT_EQ(ContainerService::firstMeaningfulLine(QStringLiteral("a\u2028b"), fallback), QStringLiteral("a"));
    EXPECT_EQ(ContainerService::firstMeaningfulLine(QString(), fallback), fallback);
    // Text made of blanks and line ends alone counts as empty, the same as the null string above.
    EXPECT_EQ(ContainerService::firstMeaningfulLine(QStringLiteral(" \n\t\r\n"), fallback), fallback);
}

// Podman writes what it was doing before it says what went wrong; the reason is its "Error: " line.
TEST(ContainerOutputTextTest, FailureLineIsPodmansErrorLineElseTheFirstLine)
{
    const QString fallback = QStringLiteral("fallback");
    // The "Error: " prefix is cut off and the first letter of the rest raised, so "initializing"
    // comes back as "Initializing". The pull line before it is ignored.
    EXPECT_EQ(
        ContainerService::failureLine(
            QStringLiteral("Trying to pull 127.0.0.1:5000/x:y...\nError: initializing source: manifest unknown\n"),
            fallback),
        QStringLiteral("Initializing source: manifest unknown"));
    // With more than one "Error: " line the last one gives the reason: "second" wins over "first"
    // and becomes "Second".
    EXPECT_EQ(ContainerService::failureLine(
                  QStringLiteral("time=\"…\" level=warning msg=\"x\"\nError: first\nError: second\n"), fallback),
        QStringLiteral("Second"));
    // "error:" in the middle of a line is not Podman's prefix. The line is returned whole, and its
    // lower-case first letter stays.
    EXPECT_EQ(ContainerService::failureLine(QStringLiteral("\nmysqldump: Got error: 1045\n"), fallback),
        QStringLiteral("mysqldump: Got error: 1045"));
    // The rulers and the SQL statement repeated between them come first but explain nothing, so
    // the line beginning with "ERROR" is chosen over the first non-blank one.
    EXPECT_EQ(ContainerService::failureLine(QStringLiteral("--------------\nINSERT INTO nope VALUES (1)\n"
                                                           "--------------\n\nERROR 1146 (42S02) at line 1: Table\n"),
                  fallback),
        QStringLiteral("ERROR 1146 (42S02) at line 1: Table"));
    // A database client's own error line also wins over the notice printed before it, and keeps
    // its "psql:<stdin>:1:" part.
    EXPECT_EQ(ContainerService::failureLine(QStringLiteral("NOTICE: x\npsql:<stdin>:1: ERROR:  relation\n"), fallback),
        QStringLiteral("psql:<stdin>:1: ERROR:  relation"));
    // A prefix with no reason after it does not give an empty message: the trimmed line itself is
    // shown, and not the fallback.
    EXPECT_EQ(ContainerService::failureLine(QStringLiteral("Error: \n"), fallback), QStringLiteral("Error:"));
    EXPECT_EQ(ContainerService::failureLine(QString(), fallback), fallback);
}

TEST(ContainerOutputTextTest, CleanProgressLineDropsStepCountersAndElapsedTimes)
{
    struct Case
    {
        QString line;
        QString cleaned;
    };
    // A counter in front and a time at the end are removed along with the terminal colour codes
    // around them. Brackets holding other text, such as "[INFO]" or "[abc]", stay. A line that is
    // nothing but a time becomes empty, and "[s]" is dropped even without a digit.
    const Case cases[] = {
        { QStringLiteral("\x1b[32m[1/3] Fetching layer [4s]\x1b[0m"), QStringLiteral("Fetching layer") },
        { QStringLiteral("[INFO] pulling"), QStringLiteral("[INFO] pulling") },
        { QStringLiteral("Done [abc]"), QStringLiteral("Done [abc]") },
        { QStringLiteral("Unpacking [12s]"), QStringLiteral("Unpacking") },
        { QStringLiteral("[3s]"), QString() },
        { QStringLiteral("  Copying blob sha256:abc done  "), QStringLiteral("Copying blob sha256:abc done") },
        { QStringLiteral("Waiting [s]"), QStringLiteral("Waiting") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ContainerService::cleanProgressLine(c.line), c.cleaned) << c.line.toStdString();
}

TEST(ContainerOutputTextTest, TimeoutTextRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(ContainerService::timeoutMessage(45), QStringLiteral("The container CLI did not respond after 45s"));
    EXPECT_EQ(ContainerService::timeoutMessage(12), QStringLiteral("The container CLI did not respond after 12s"));
    // Exactly half a second goes up: 2.5 gives 3, where rounding to the even number would give 2.
    // The 2.4 below goes down to 2.
    EXPECT_EQ(ContainerService::timeoutMessage(2.5), QStringLiteral("The container CLI did not respond after 3s"));
    EXPECT_EQ(ContainerService::timeoutMessage(2.4), QStringLiteral("The container CLI did not respond after 2s"));
}

// takeCompleteLines changes the buffer it is given: finished lines are taken out and returned, and
// the unfinished tail stays for the next chunk.
TEST(ContainerOutputTextTest, CompleteLinesEndAtEachCarriageReturnOrLineFeed)
{
    QByteArray buffer("a\r\nb");
    // "\r\n" counts as two line ends, so an empty line follows "a". Callers have to expect such
    // empty entries.
    EXPECT_EQ(StreamLineCollector::takeCompleteLines(buffer), QStringList({ QStringLiteral("a"), QString() }));
    EXPECT_EQ(buffer, QByteArray("b"));

    // Carriage returns split a progress display that redraws itself in place. The line with the
    // byte 0xFF is not valid UTF-8: it is missing from the result but still removed from the
    // buffer.
    QByteArray redrawn("10%\r20%\rok\xff\nlast");
    EXPECT_EQ(
        StreamLineCollector::takeCompleteLines(redrawn), QStringList({ QStringLiteral("10%"), QStringLiteral("20%") }));
    EXPECT_EQ(redrawn, QByteArray("last"));
}

TEST(ContainerOutputTextTest, CollectorReportsCleanLinesOfBothStreamsAndKeepsTheErrorText)
{
    StreamLineCollector collector;
    QStringList reported;
    const auto onProgress = [&](const QString &line) { reported.append(line); };
    // "Copy" has no line end yet and waits. Error text arrives before "ing config" completes it,
    // so each stream needs its own buffer or the two would run together.
    collector.appendOutput("Getting image source signatures\nCopy", onProgress);
    collector.appendError("[1/2] Copying blob [2s]\n\n", onProgress);
    collector.appendOutput("ing config\n", onProgress);
    // The two bytes of "é" arrive in separate chunks. Decoding each chunk by itself would spoil
    // the letter, so the bytes must be joined first.
    collector.appendError("Error: \xc3", onProgress);
    collector.appendError("\xa9tat\nunfinished", onProgress);
    // Lines are reported in the order they are completed, after cleaning. The blank line and
    // "unfinished", which has no line end, are not reported.
    EXPECT_EQ(reported,
        QStringList({ QStringLiteral("Getting image source signatures"), QStringLiteral("Copying blob"),
            QStringLiteral("Copying config"), QStringLiteral("Error: \u00e9tat") }));
    // The kept error text is the raw one: counter, time, blank line and unfinished tail are still
    // there for a later failure message.
    EXPECT_EQ(collector.stderrText(), QStringLiteral("[1/2] Copying blob [2s]\n\nError: \u00e9tat\nunfinished"));
}

TEST(ContainerOutputTextTest, ListingDecodesNamesStatesLabelsAndImages)
{
    // The second entry has null labels and no image; the third has no state and a label whose
    // value is a number.
    const QByteArray listing = R"([
      {"Names": ["tessary-1"], "State": "running", "Image": "docker.io/library/php:8.4",
       "Labels": {"com.tessary.project": "ABC"}},
      {"Names": ["tessary-2"], "State": "exited", "Labels": null},
      {"Names": ["tessary-3"], "Labels": {"a": 1}}
    ])";
    const auto decoded = PodmanCommandLine::decodeListing(listing);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().toStdString();
    ASSERT_EQ(decoded->size(), 3);
    EXPECT_EQ(decoded->at(0),
        (ContainerService::ContainerSummary { QStringLiteral("tessary-1"), QStringLiteral("running"),
            { { QStringLiteral("com.tessary.project"), QStringLiteral("ABC") } },
            QStringLiteral("docker.io/library/php:8.4") }));
    EXPECT_EQ(decoded->at(1).state, QStringLiteral("exited"));
    EXPECT_FALSE(decoded->at(1).imageReference);
    // A missing state reads as "stopped", and the label with the numeric value is left out without
    // failing the entry.
    EXPECT_EQ(decoded->at(2).state, QStringLiteral("stopped"));
    EXPECT_TRUE(decoded->at(2).labels.isEmpty());

    // Blank output means no containers. An entry without a name, or text ahead of the JSON, fails
    // the whole listing instead.
    EXPECT_EQ(PodmanCommandLine::decodeListing("  \n"), QList<ContainerService::ContainerSummary> {});
    EXPECT_FALSE(PodmanCommandLine::decodeListing("[{\"State\": \"running\"}]"));
    EXPECT_FALSE(PodmanCommandLine::decodeListing("level=warning\n[]"));
}

TEST(ContainerOutputTextTest, AddressIsTheFirstNetworkAddress)
{
    // The top-level address is empty here, so the one listed under the container's network is
    // used. The next case has no networks and takes the top-level address.
    EXPECT_EQ(PodmanCommandLine::decodeIpAddress(R"([{"NetworkSettings": {"IPAddress": "",
        "Networks": {"tessary-net-x": {"IPAddress": "10.89.0.2", "IPPrefixLen": 24}}}}])"),
        QStringLiteral("10.89.0.2"));
    EXPECT_EQ(PodmanCommandLine::decodeIpAddress(R"([{"NetworkSettings": {"IPAddress": "10.88.0.5"}}])"),
        QStringLiteral("10.88.0.5"));
    EXPECT_FALSE(PodmanCommandLine::decodeIpAddress(R"([{"NetworkSettings": {"IPAddress": ""}}])"));
    EXPECT_FALSE(PodmanCommandLine::decodeIpAddress("[]"));
    EXPECT_FALSE(PodmanCommandLine::decodeIpAddress("not json"));
}

TEST(ContainerOutputTextTest, ShortImageNamesAreQualifiedWithTheDefaultRegistry)
{
    // A bare name gains "docker.io/library/", while a name that already has an owner part gains
    // just "docker.io/".
    EXPECT_EQ(
        PodmanCommandLine::qualifiedReference(QStringLiteral("php:8.4")), QStringLiteral("docker.io/library/php:8.4"));
    EXPECT_EQ(
        PodmanCommandLine::qualifiedReference(QStringLiteral("acme/app:1")), QStringLiteral("docker.io/acme/app:1"));
    // A first part that is "localhost" or holds a dot or a port already names a registry, so these
    // references must come back unchanged.
    for (const QString &kept : { QStringLiteral("localhost/x:1"), QStringLiteral("ghcr.io/acme/php:8"),
             QStringLiteral("127.0.0.1:5000/t/php:1"), QStringLiteral("docker.io/library/mysql:8") })
        EXPECT_EQ(PodmanCommandLine::qualifiedReference(kept), kept);
}

TEST(ContainerOutputTextTest, VariablesGoToTheEnvironmentFileUnlessItCannotHoldThem)
{
    const PodmanCommandLine::EnvironmentPlan plan = PodmanCommandLine::planEnvironment({
        { QStringLiteral("APP_KEY"), QStringLiteral("base64:abc=") },
        { QStringLiteral("SPACED"), QStringLiteral(" x ") },
        { QStringLiteral("PEM"), QStringLiteral("-----BEGIN-----\nabc\n-----END-----") },
        { QStringLiteral("#HASH"), QStringLiteral("1") },
        { QStringLiteral("CR"), QStringLiteral("x\r") },
    });
    EXPECT_FALSE(plan.invalidName);
    // Values are written as they are, without quotes: the "=" at the end of the key and the blanks
    // around "x" survive.
    EXPECT_EQ(plan.fileText, QByteArray("APP_KEY=base64:abc=\nSPACED= x \n"));
    // A line feed or carriage return in a value, or a "#" at the start of a name, does not fit a
    // file of one NAME=value per line. These variables are passed by name, in name order, with
    // their values in the engine's own environment.
    EXPECT_EQ(plan.namedOnly, QStringList({ QStringLiteral("#HASH"), QStringLiteral("CR"), QStringLiteral("PEM") }));
    EXPECT_EQ(
        plan.engineEnvironment.value(QStringLiteral("PEM")), QStringLiteral("-----BEGIN-----\nabc\n-----END-----"));

    // A name containing "=" could not be told from its value, so the plan reports it as invalid.
    EXPECT_EQ(PodmanCommandLine::planEnvironment({ { QStringLiteral("A=B"), QStringLiteral("x") } }).invalidName,
        QStringLiteral("A=B"));
}
