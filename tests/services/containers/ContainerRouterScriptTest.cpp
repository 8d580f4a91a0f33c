// The router script under PHP's real built-in server.

#include "services/containers/ContainerRouterScript.h"

#include "HttpGet.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tessary;

namespace {

// Runs a small site under "php -S" with the router script in front. Each test gets its own folder,
// port and server process, so nothing carries over between tests.
class ContainerRouterScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site.isValid());
        const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
        ASSERT_FALSE(php.isEmpty()) << "php-cli is not installed";
        // The script is written beside the document root, not inside it, so it is not one of the
        // site's files.
        const std::optional<QString> router = ContainerRouterScript::write(site.filePath(QStringLiteral("Container")));
        ASSERT_TRUE(router);

        root = site.filePath(QStringLiteral("public"));
        test::writeFile(root + QStringLiteral("/index.php"),
            "<?php echo 'front ', $_SERVER['SCRIPT_NAME'], ' ', $_SERVER['REQUEST_URI'], ' ', "
            "$_SERVER['DOCUMENT_ROOT'];");
        test::writeFile(root + QStringLiteral("/index.html"), "static index");
        test::writeFile(root + QStringLiteral("/css/app.css"), "body { color: red }");
        test::writeFile(root + QStringLiteral("/wp-admin/index.php"),
            "<?php echo 'admin ', $_SERVER['SCRIPT_NAME'], ' ', $_SERVER['SCRIPT_FILENAME'], ' ', getcwd();");
        test::writeFile(root + QStringLiteral("/wp-admin/notes.txt"), "notes");
        // A folder beside the document root whose name begins with the root's: reached through a link.
        test::writeFile(site.filePath(QStringLiteral("public-old/secret.txt")), "old secret");
        ASSERT_TRUE(QFile::link(site.filePath(QStringLiteral("public-old")), root + QStringLiteral("/old")));

        port = test::freeLoopbackPort();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The slash at the end is deliberate input: the router has to recognise files inside the
        // root with it there. The front page still prints the root without a slash.
        environment.insert(QStringLiteral("TESSARY_DOCROOT"), root + QStringLiteral("/"));
        environment.insert(QStringLiteral("TESSARY_FRONT_CONTROLLER"), root + QStringLiteral("/index.php"));
        server.setProcessEnvironment(environment);
        // With both channels merged, the message of a failed start below can show what PHP wrote
        // to either.
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(php,
            { QStringLiteral("-S"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-t"), root, *router });
        ASSERT_TRUE(server.waitForStarted());
        // A started process is not yet listening. The stylesheet is asked for until it answers,
        // for up to 10 s, so that no test meets a refused connection.
        ASSERT_TRUE(test::waitUntil([&] { return !test::httpGet(port, "/css/app.css").isEmpty(); }, 10000))
            << server.readAll().toStdString();
    }
    void TearDown() override
    {
        // The built-in server runs until it is stopped. Waiting for its end keeps the process from
        // outliving its QProcess object and the folder it serves.
        server.kill();
        server.waitForFinished();
    }

    QTemporaryDir site;
    QString root;
    int port = 0;
    QProcess server;
};

} // namespace

TEST_F(ContainerRouterScriptTest, ServesFilesAndRoutesEverythingElseToTheFrontController)
{
    // The address of each case replaces %1. "/posts/42?page=2" must answer "front /index.php
    // /posts/42?page=2" and then the root, which shows that the query reaches the front controller
    // unchanged.
    const QString front = QStringLiteral("front /index.php %1 ") + root;
    struct Case
    {
        QByteArray path;
        QString body;
    };
    // Real files are served as they are, also when the address is percent-encoded: "%2E" is a dot.
    // A folder without an index, "/css", goes to the front controller. "/wp-admin/" runs that
    // folder's own index.php with the folder as working directory, while SCRIPT_NAME stays
    // "/index.php".
    const Case cases[] = {
        // "/" never counts as a file, even with an index file beside the front controller.
        { "/", front.arg(QStringLiteral("/")) },
        { "/css/app.css", QStringLiteral("body { color: red }") },
        { "/css/app%2Ecss", QStringLiteral("body { color: red }") },
        { "/posts/42?page=2", front.arg(QStringLiteral("/posts/42?page=2")) },
        { "/css", front.arg(QStringLiteral("/css")) },
        { "/wp-admin/notes.txt", QStringLiteral("notes") },
        { "/wp-admin/", QStringLiteral("admin /index.php %1/wp-admin/index.php %1/wp-admin").arg(root) },
        // Through the link the file resolves beside the root, not inside it.
        { "/old/secret.txt", front.arg(QStringLiteral("/old/secret.txt")) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(QString::fromUtf8(test::httpBody(port, c.path)), c.body) << c.path.toStdString();
}

TEST(ContainerRouterScriptFileTest, WritesTheScriptReadableByTheContainerAndReplacesAnOldOne)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString folder = data.filePath(QStringLiteral("Tessary/Container"));
    // An older script is already in place, so this also shows that writing replaces the file
    // instead of keeping it or adding to it.
    test::writeFile(folder + QStringLiteral("/router.php"), "old");
    const std::optional<QString> path = ContainerRouterScript::write(folder);
    ASSERT_EQ(path, folder + QStringLiteral("/router.php"));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray script = file.readAll();
    EXPECT_TRUE(script.startsWith("<?php"));
    EXPECT_EQ(script, ContainerRouterScript::text());
    // The word "struct" is needed because a function is also called stat. The empty braces set the
    // fields to zero.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(*path).constData(), &info), 0);
    // The mask drops the file-type bits. 0644 lets users other than the owner read the script,
    // which a process in a container may need.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // A plain file stands where the parent folder would go, so the folder cannot be created and
    // the write reports nothing instead of a path.
    test::writeFile(data.filePath(QStringLiteral("blocked")), "a file where the folder should be");
    EXPECT_EQ(ContainerRouterScript::write(data.filePath(QStringLiteral("blocked/Container"))), std::nullopt);
}
