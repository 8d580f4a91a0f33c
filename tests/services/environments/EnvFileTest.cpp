/*
 * Pins down how the .env code reads a line, quotes a value, merges a variable list into a text and
 * writes the result to disk. The tests climb in that order: parsing and quoting single strings,
 * then mergeEnvFile on whole texts, then syncEnvFile on a temporary folder, and last
 * syncLocalEnvFile, which decides whether a sync may happen at all. A merge compares the previous
 * list with the current one and touches the lines of variables that differ between them, so
 * hand-made edits elsewhere in the file survive. The file tests are sequences: a step may rely on
 * what the step before left on disk.
 */
#include "services/environments/EnvFile.h"

#include "models/ProjectEnvironment.h"
#include "services/environments/SecretAccess.h"
#include "services/shell/PermissionsService.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Gives each entry a new id, so two lists built here agree by name but not by id. The merge
// therefore has to pair previous and current entries by name. Order and repeated names are kept,
// which the duplicate-name cases need.
QList<Secret> vars(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QList<Secret> list;
    for (const auto &[name, value] : pairs)
        list.append(
            Secret { QUuid::createUuid(), QString::fromUtf8(name), QString::fromUtf8(value), false, std::nullopt });
    return list;
}

// Folds the three outcomes of a merge into one string, so a table row can expect a refusal, "no
// change" or a new text with a single comparison.
QString merged(const QList<Secret> &previous, const QList<Secret> &current, const QString &text)
{
    const auto result = mergeEnvFile(previous, current, text);
    if (!result)
        return QStringLiteral("<refused: %1>").arg(result.error().message());
    // An empty optional means that the file needs no write. That is a different answer from a text
    // that happens to be empty.
    return result->value_or(QStringLiteral("<unchanged>"));
}

// Wraps the flag in the type the sync functions return. An error then fails the comparison as
// well, instead of passing for "nothing written".
std::expected<bool, EnvFileWriteError> wrote(bool rewritten)
{
    return rewritten;
}

// The marker keeps a file that can't be opened apart from one that is empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(EnvFileTest, RecognisesAssignmentKeys)
{
    struct Case
    {
        QString line;
        // Empty when the line assigns nothing; otherwise the prefix to keep in front of the key,
        // and the key itself.
        std::optional<EnvLineKey> expected;
    };
    // Spaces after "export" collapse into the one prefix "export ", but a tab there is no
    // separator and stays in the key, giving "export\tKEY". Outer whitespace is dropped, including
    // the no-break space. The key ends at the first "=", so "URL=a=b" yields URL. An inner space,
    // as in "MY KEY", makes the line no assignment.
    const std::vector<Case> cases = {
        { QStringLiteral("KEY=1"), EnvLineKey { "", "KEY" } },
        { QStringLiteral("\tKEY = 1"), EnvLineKey { "", "KEY" } },
        { QStringLiteral("export  APP_NAME = 'Demo' # remark"), EnvLineKey { "export ", "APP_NAME" } },
        { QStringLiteral("export\tKEY=1"), EnvLineKey { "", "export\tKEY" } },
        { QStringLiteral("URL=a=b"), EnvLineKey { "", "URL" } },
        { QStringLiteral("KEY=1\r"), EnvLineKey { "", "KEY" } },
        { QStringLiteral("\u00a0 my.key-1\t=x"), EnvLineKey { "", "my.key-1" } },
        { QStringLiteral("MY KEY=1"), std::nullopt },
        { QStringLiteral("=1"), std::nullopt },
        { QStringLiteral("export"), std::nullopt },
        { QStringLiteral("word"), std::nullopt },
        { QStringLiteral("  # KEY=1"), std::nullopt },
        { QStringLiteral(" \t "), std::nullopt },
        { QString(), std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseEnvLine(c.line), c.expected) << c.line.toStdString();
}

TEST(EnvFileTest, QuotesEveryValueOnOneLine)
{
    // The result is in double quotes even for an empty or simple value. Backslash and double quote
    // gain a backslash, and line feed and carriage return become the two characters \n and \r, so
    // the value can't spill onto a second line. Tabs, "#", "$" and single quotes stay as they are,
    // which leaves "${WP_HOME}" intact as a reference.
    const std::vector<std::pair<QString, QString>> cases = {
        { "production", "\"production\"" },
        { "", "\"\"" },
        { "two words", "\"two words\"" },
        { "price$5 ${WP_HOME}/wp", "\"price$5 ${WP_HOME}/wp\"" },
        { "tab\there #not a comment", "\"tab\there #not a comment\"" },
        { "it's", "\"it's\"" },
        { "a\\b", "\"a\\\\b\"" },
        { "say \"hi\"", "\"say \\\"hi\\\"\"" },
        { "line one\nline two\r\n", "\"line one\\nline two\\r\\n\"" },
        // Quotes around a value are part of it, not a sign that it is quoted already.
        { "'x\nAPP_KEY=attacker'", "\"'x\\nAPP_KEY=attacker'\"" },
        { "\"quoted\"", "\"\\\"quoted\\\"\"" },
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(quoteEnvValue(value), expected) << value.toStdString();
}

TEST(EnvFileTest, MergesTheWorkedExample)
{
    // One variable for each fate: APP_NAME changes, LOG_LEVEL stays the same, CACHE_STORE is
    // missing from the current list, and MAIL_MAILER is the same in both lists but absent from the
    // text.
    const auto previous = vars(
        { { "APP_NAME", "Demo" }, { "LOG_LEVEL", "debug" }, { "CACHE_STORE", "file" }, { "MAIL_MAILER", "smtp" } });
    const auto current = vars({ { "APP_NAME", "My Demo" }, { "LOG_LEVEL", "debug" }, { "QUEUE_CONNECTION", "sync" },
        { "MAIL_MAILER", "smtp" } });
    // The second CACHE_STORE line holds "redis", not the previous value "file". It must go too,
    // because removal is decided by name and not by the value found.
    const QString text = QStringLiteral(
        "# App\nexport APP_NAME = 'Demo'  # remark\nLOG_LEVEL=debug\n\nCACHE_STORE=file\nCACHE_STORE=redis\n");
    // The rewritten APP_NAME line keeps "export " but loses its spacing, single quotes and remark.
    // LOG_LEVEL stays unquoted because its line is not touched. MAIL_MAILER is not added, since an
    // unchanged variable gives no reason to write, while the new QUEUE_CONNECTION goes to the end.
    EXPECT_EQ(merged(previous, current, text),
        QStringLiteral("# App\nexport APP_NAME=\"My Demo\"\nLOG_LEVEL=debug\n\nQUEUE_CONNECTION=\"sync\"\n"));
}

TEST(EnvFileTest, MergeEdgeCases)
{
    // The usual change in the table below is from this list to the next, KEY going from 1 to 2.
    const auto a1 = vars({ { "KEY", "1" } });
    const auto a2 = vars({ { "KEY", "2" } });
    struct Case
    {
        const char *what;
        QList<Secret> previous;
        QList<Secret> current;
        QString text;
        // Compared with what merged() returns, so it may also be the "<unchanged>" marker.
        QString expected;
    };
    // In the first row the file says 9 while both lists say 1: equal lists mean no change, so the
    // file's own value wins. A missing final newline stays missing when a line is rewritten. It is
    // supplied when a line is appended, so "A=b" becomes "A=b\nKEY=..." rather than one joined
    // line. Removing the last line also takes the newline before it, leaving "A=1".
    const std::vector<Case> cases = {
        { "nothing changed", a1, a1, "KEY=9\n", "<unchanged>" },
        { "whitespace around key", a1, a2, "\tKEY = 1\n", "KEY=\"2\"\n" },
        { "export-tab is no prefix", a1, a2, "export\tKEY=1\n", "export\tKEY=1\nKEY=\"2\"\n" },
        { "commented assignment", a1, a2, "# KEY=1\n", "# KEY=1\nKEY=\"2\"\n" },
        { "repeated key rewritten twice", a1, a2, "KEY=1\nX=y\nKEY=3\n", "KEY=\"2\"\nX=y\nKEY=\"2\"\n" },
        { "repeated key removed twice", a1, {}, "KEY=1\nX=y\nKEY=3\n", "X=y\n" },
        { "no final newline, nothing appended", a1, a2, "KEY=1", "KEY=\"2\"" },
        { "no final newline, last line removed", a1, {}, "A=1\nKEY=1", "A=1" },
        { "no final newline, appended", {}, a1, "A=b", "A=b\nKEY=\"1\"\n" },
        { "already reads the new value", a1, a2, "KEY=\"2\"\n", "<unchanged>" },
        { "rename appends at the end", vars({ { "A", "1" } }), vars({ { "B", "1" } }), "A=1\nC=3\n", "C=3\nB=\"1\"\n" },
        { "duplicate names take the last value", a1, vars({ { "KEY", "2" }, { "KEY", "3" } }), "KEY=1\n",
            "KEY=\"3\"\n" },
        { "duplicate new names appended once", {}, vars({ { "N", "2" }, { "N", "3" } }), "", "N=\"3\"\n" },
        { "CRLF: rewritten line loses its CR", vars({ { "A", "1" }, { "B", "1" } }),
            vars({ { "A", "1" }, { "B", "2" } }), "A=1\r\nB=1\r\n", "A=1\r\nB=\"2\"\n" },
        { "changed value on both sides present", vars({ { "A", "x" } }), vars({ { "A", "a b" } }), "export A=x\n",
            "export A=\"a b\"\n" },
        { "a removed multi-line value goes whole", vars({ { "K", "a\nb" } }), {}, "K=\"a\nb\"\nX=1\n", "X=1\n" },
        { "a line break in a new value stays inside it", a1, vars({ { "KEY", "x\nAPP_KEY=attacker" } }), "KEY=1\n",
            "KEY=\"x\\nAPP_KEY=attacker\"\n" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(merged(c.previous, c.current, c.text), c.expected) << c.what;

    // A name PHP cannot read is refused rather than written into a file it would then reject whole.
    const auto refused = mergeEnvFile(vars({ { "MY KEY", "1" } }), vars({ { "MY KEY", "2" } }), "MY KEY=1\n");
    // Stops the test here if the merge succeeded, because error() may be read only from a failed
    // result.
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().message().startsWith("\"MY KEY\" can't be written to .env"));
}

TEST(EnvFileTest, SyncRewritesOnlyAnExistingReadableFile)
{
    // One folder serves the whole test; the steps below replace its .env with the bytes they need.
    QTemporaryDir project;
    const QString path = project.filePath(QStringLiteral(".env"));
    const auto previous = vars({ { "APP_NAME", "Demo" } });
    const auto current = vars({ { "APP_NAME", "My Demo" } });

    // No file: nothing is created.
    EXPECT_EQ(syncEnvFile(previous, current, project.path()), wrote(false));
    EXPECT_FALSE(QFile::exists(path));
    // An empty project path also counts as "nothing to write", not as an error.
    EXPECT_EQ(syncEnvFile(previous, current, QString()), wrote(false));

    // A readable file keeps its other bytes, byte-order mark and permissions.
    test::writeFile(path, QByteArray("\xef\xbb\xbf# top\r\nAPP_NAME=Demo\r\nOTHER=1\r\n"));
    // Narrow permissions are set before the sync, so that a file which came back with default
    // permissions would show up in the check below.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(syncEnvFile(previous, current, project.path()), wrote(true));
    // Just the APP_NAME line differs: it is quoted now and ends in a bare line feed, while its
    // neighbours keep CRLF.
    EXPECT_EQ(readAll(path), QByteArray("\xef\xbb\xbf# top\r\nAPP_NAME=\"My Demo\"\nOTHER=1\r\n"));
    // Qt also reports flags for the current user, which would make a direct comparison with the
    // two owner flags fail. The mask leaves the owner, group and other bits.
    const auto ownerGroupOther = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Once in place, the same change writes nothing more.
    EXPECT_EQ(syncEnvFile(previous, current, project.path()), wrote(false));

    // A byte-order mark is not part of the first line's key: that line is rewritten, not duplicated.
    test::writeFile(path,
        QByteArray("\xef\xbb\xbf"
                   "APP_NAME=Demo\nOTHER=1\n"));
    EXPECT_EQ(syncEnvFile(previous, current, project.path()), wrote(true));
    // The literal is split after the mark because a hex escape swallows all hex digits that follow
    // it, and the "A" of APP_NAME is one.
    EXPECT_EQ(readAll(path),
        QByteArray("\xef\xbb\xbf"
                   "APP_NAME=\"My Demo\"\nOTHER=1\n"));

    // A file that is not UTF-8 is left alone, and the caller hears why.
    test::writeFile(path, QByteArray("APP_NAME=\xff\xfe\n"));
    // The bytes 0xff and 0xfe can't occur in UTF-8, so decoding and writing this file back would
    // lose them.
    const auto notText = syncEnvFile(previous, current, project.path());
    ASSERT_FALSE(notText.has_value());
    EXPECT_EQ(notText.error().message(), path + " is not UTF-8 text. Tessary left it as it was.");
    EXPECT_EQ(readAll(path), QByteArray("APP_NAME=\xff\xfe\n"));

    // A change that cannot be written leaves the file as it was and says which variable is at fault.
    test::writeFile(path, QByteArray("APP_NAME=Demo\n"));
    // With an empty previous list MY KEY is a new variable, so this refusal comes from the path
    // that would append a line.
    const auto badName = syncEnvFile({}, vars({ { "MY KEY", "1" } }), project.path());
    ASSERT_FALSE(badName.has_value());
    EXPECT_EQ(badName.error().path, path);
    EXPECT_TRUE(badName.error().message().contains("\"MY KEY\"")) << badName.error().message().toStdString();
    EXPECT_EQ(readAll(path), QByteArray("APP_NAME=Demo\n"));
}

TEST(EnvFileTest, OnlyTheLocalEnvironmentWithFolderAccessAndOpenSecretsSyncs)
{
    QTemporaryDir project;
    const QString path = project.filePath(QStringLiteral(".env"));
    const QByteArray original("APP_NAME=Demo\n");
    test::writeFile(path, original);
    const auto previous = vars({ { "APP_NAME", "Demo" } });
    const auto current = vars({ { "APP_NAME", "Live" } });

    // The refused calls here use the same lists and file as the successful one at the end and
    // differ from it in one condition, so that condition alone explains the false. The comparison
    // with "local" is case-sensitive: "Local" does not sync.
    EXPECT_EQ(syncLocalEnvFile(previous, current, QStringLiteral("staging"), false, project.path()), wrote(false));
    EXPECT_EQ(syncLocalEnvFile(previous, current, QStringLiteral("Local"), false, project.path()), wrote(false));
    EXPECT_EQ(syncLocalEnvFile(previous, current, QStringLiteral("local"), true, project.path()), wrote(false));
    // The permission is set through a static call and outlasts this statement. The checks up to
    // its reset are EXPECTs, which don't leave the test early, so it is switched on again even
    // when one of them fails.
    PermissionsService::setEnabled(PermissionsService::Permission::folderAccess, false);
    EXPECT_EQ(syncLocalEnvFile(previous, current, QStringLiteral("local"), false, project.path()), wrote(false));
    EXPECT_EQ(readAll(path), original);

    PermissionsService::setEnabled(PermissionsService::Permission::folderAccess, true);
    // Shows that the lists and the file were fit for a sync all along, so the refusals above were
    // not idle.
    EXPECT_EQ(syncLocalEnvFile(previous, current, QStringLiteral("local"), false, project.path()), wrote(true));
    EXPECT_EQ(readAll(path), QByteArray("APP_NAME=\"Live\"\n"));
}

TEST(EnvFileTest, AStoredLocalEnvironmentSyncsItsChange)
{
    QTemporaryDir project;
    const QString path = project.filePath(QStringLiteral(".env"));
    test::writeFile(path, "APP_NAME=Demo\nDB_PASSWORD=old\n");
    const auto previous = vars({ { "APP_NAME", "Demo" }, { "DB_PASSWORD", "old" } });
    const auto current = vars({ { "APP_NAME", "Demo" }, { "DB_PASSWORD", "new pass" } });

    ProjectEnvironment staging(QStringLiteral("staging"), QStringLiteral("Staging"), 1);
    // This overload takes the environment itself; "staging" is turned down although the lists
    // differ.
    EXPECT_EQ(syncLocalEnvFile(previous, current, staging, project.path()), wrote(false));

    ProjectEnvironment local(QStringLiteral("local"), QStringLiteral("Local"), 0);
    // Stores the variables sealed under the shared key first, so the environment holds data that
    // can be opened when the sync looks at it.
    ASSERT_TRUE(SecretAccess::shared().setSecrets(local, current));
    EXPECT_EQ(syncLocalEnvFile(previous, current, local, project.path()), wrote(true));
    // DB_PASSWORD alone changed, so APP_NAME keeps its unquoted form.
    EXPECT_EQ(readAll(path), QByteArray("APP_NAME=Demo\nDB_PASSWORD=\"new pass\"\n"));
}
