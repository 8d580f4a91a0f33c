/*
 * Produces the .gitignore and .env texts for a project and writes the .gitignore files. A stack's
 * own template comes first and an empty or absent one falls back to the text for the project type;
 * .env texts are then filled with a slug made from the project name and with the database login.
 * The writers leave an existing .gitignore alone and report through Log, so these tests put a
 * LogCapture in place before they call them. Files are written in temporary folders and compared
 * byte for byte with the texts.
 */
#include "services/build/ProjectFileTemplates.h"

#include "core/Log.h"
#include "models/Stack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;
using Templates = ProjectFileTemplates;

namespace {

const LocalDatabaseLogin::Login defaultLogin { "root", "" };

// Templates left out stay without a value, which is different from an empty string; the tests
// below pass both to show that they lead to the same fallback.
std::unique_ptr<Stack> stackOf(ProjectType type, std::optional<QString> gitignore = {}, std::optional<QString> env = {})
{
    Stack::Definition definition;
    definition.name = "s";
    definition.projectType = type;
    definition.gitignoreTemplate = std::move(gitignore);
    definition.envTemplate = std::move(env);
    return std::make_unique<Stack>(definition);
}

// Collects what is logged for the length of a test, in place of the program's activity log.
struct LogCapture : LogSink
{
    // The former sink is remembered before this one takes its place and is set again by the
    // destructor. Captures therefore have to end in the reverse order of their start, which block
    // scope ensures.
    LogCapture()
        : previous(Log::sink())
    {
        Log::setSink(this);
    }
    ~LogCapture() override { Log::setSink(previous); }
    void write(const QString &category, const QString &message, ActivityType level) override
    {
        lines.append({ category, message, level });
    }
    struct Line
    {
        QString category;
        QString message;
        ActivityType level;
    };
    LogSink *previous;
    QList<Line> lines;
};

// A file that can't be opened reads as empty, so comparing the result with a text that isn't empty
// also fails when the file is missing.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ProjectFileTemplatesTest, GitignoreTextsByTypeAndStack)
{
    // Splitting at line breaks gives the number of lines, because the texts have no final line
    // break; with one, an extra empty part would be counted.
    EXPECT_EQ(Templates::laravelGitignore().split('\n').size(), 20);
    EXPECT_EQ(Templates::wordPressGitignore().split('\n').size(), 47);
    EXPECT_EQ(Templates::genericGitignore().split('\n').size(), 38);
    EXPECT_EQ(Templates::themeRepoGitignore().split('\n').size(), 33);
    for (const QString *text : { &Templates::laravelGitignore(), &Templates::wordPressGitignore(),
             &Templates::genericGitignore(), &Templates::themeRepoGitignore() })
        EXPECT_FALSE(text->endsWith('\n'));

    EXPECT_EQ(Templates::gitignore(nullptr), Templates::genericGitignore());
    // A static site has no text of its own and shares the generic one, as does a missing stack,
    // while the TALL type shares Laravel's.
    EXPECT_EQ(Templates::gitignore(stackOf(ProjectType::staticSite).get()), Templates::genericGitignore());
    EXPECT_EQ(Templates::gitignore(stackOf(ProjectType::tall).get()), Templates::laravelGitignore());
    EXPECT_EQ(Templates::gitignore(stackOf(ProjectType::wordpress).get()), Templates::wordPressGitignore());
    EXPECT_EQ(Templates::gitignore(stackOf(ProjectType::laravel, QString("")).get()), Templates::laravelGitignore())
        << "an empty template counts as none";
    // The stack's own template is returned unchanged, with its final line break.
    EXPECT_EQ(Templates::gitignore(stackOf(ProjectType::laravel, QString("/mine\n")).get()), "/mine\n");
}

TEST(ProjectFileTemplatesTest, NestedThemeRepositoryTextMatchesTwoLevelsDown)
{
    const QStringList nested = Templates::nestedThemeRepoGitignore().split('\n');
    const QStringList plain = Templates::themeRepoGitignore().split('\n');
    ASSERT_EQ(nested.size(), plain.size());
    for (const char *folder : { "node_modules/", "vendor/", "dist/", "build/" }) {
        EXPECT_TRUE(nested.contains(QString("/*/*/") + folder));
        EXPECT_FALSE(nested.contains(QString("/") + folder));
    }
    int changed = 0;
    // Each comparison adds 0 or 1, so the sum is the number of lines that differ, here the four
    // folder patterns.
    for (int i = 0; i < plain.size(); ++i)
        changed += nested[i] != plain[i];
    EXPECT_EQ(changed, 4) << "every other line, .env.local and the comments too, is the same";
}

TEST(ProjectFileTemplatesTest, EnvTextsByTypeStackAndLogin)
{
    const QString laravel = Templates::defaultEnv(ProjectType::laravel, "My App", defaultLogin);
    const QStringList lines = laravel.split('\n');
    EXPECT_EQ(lines.size(), 31);
    EXPECT_EQ(lines.first(), "APP_NAME=\"My App\"");
    // The host and the database name come from the slug, "my_app" for "My App", while APP_NAME
    // keeps the name as typed and is quoted because of the space.
    EXPECT_TRUE(lines.contains("APP_URL=https://my_app.test"));
    EXPECT_TRUE(lines.contains("DB_DATABASE=my_app"));
    EXPECT_TRUE(lines.contains("DB_USERNAME=root"));
    EXPECT_TRUE(lines.contains("DB_PASSWORD="));
    EXPECT_TRUE(lines.last().startsWith("MAIL_FROM_NAME="));
    EXPECT_EQ(Templates::defaultEnv(ProjectType::tall, "My App", defaultLogin), laravel);

    const QStringList wordpress = Templates::defaultEnv(ProjectType::wordpress, "My Shop", defaultLogin).split('\n');
    EXPECT_EQ(wordpress.size(), 29);
    EXPECT_TRUE(wordpress.contains("WP_HOME=https://my_shop.test"));
    EXPECT_TRUE(wordpress.contains("DB_NAME=my_shop"));
    EXPECT_TRUE(wordpress.contains("# NONCE_SALT="));

    const QString site = Templates::env(nullptr, "Site", defaultLogin);
    EXPECT_EQ(site.split('\n').size(), 10);
    EXPECT_TRUE(site.endsWith("\n# ANALYTICS_ID="));
    EXPECT_TRUE(site.split('\n').contains("SITE_URL=https://site.test"));
    // Capitals become small and the space becomes an underscore, but the hyphen and the dot stay
    // as they are.
    EXPECT_EQ(Templates::databaseSlug("My Shop-2.0"), "my_shop-2.0");

    // The login of the settings fills the database lines; a password that would not survive a .env
    // unquoted is quoted.
    const QStringList custom = Templates::defaultEnv(ProjectType::laravel, "x", { "dev", "pa ss#\"word" }).split('\n');
    EXPECT_TRUE(custom.contains("DB_USERNAME=dev"));
    // The value is put in double quotes and the quote inside it gets a backslash: pa ss#"word is
    // written as "pa ss#\"word". Bare, the part from # on could be read as a comment.
    EXPECT_TRUE(custom.contains("DB_PASSWORD=\"pa ss#\\\"word\""));

    EXPECT_EQ(Templates::env(stackOf(ProjectType::wordpress, {}, QString("")).get(), "x", defaultLogin),
        Templates::defaultEnv(ProjectType::wordpress, "x", defaultLogin));
    EXPECT_EQ(
        Templates::env(stackOf(ProjectType::laravel, {}, QString("DB={{DB_NAME}}")).get(), "My App", defaultLogin),
        "DB=my_app");
}

TEST(ProjectFileTemplatesTest, EnvPlaceholdersAreFilledExactly)
{
    // PROJECT_NAME is filled with the slug too, not with the name as typed. The placeholders are
    // case-sensitive, so the lower-case and mixed-case ones in the next check stay in the text.
    EXPECT_EQ(Templates::fillEnvPlaceholders("DB={{DB_NAME}} URL={{PROJECT_URL}} N={{PROJECT_NAME}}", "My App"),
        "DB=my_app URL=https://my_app.test N=my_app");
    EXPECT_EQ(
        Templates::fillEnvPlaceholders("A={{db_name}} B={{Project_Url}}", "x"), "A={{db_name}} B={{Project_Url}}");
    EXPECT_EQ(Templates::fillEnvPlaceholders("PLAIN=1", "x"), "PLAIN=1");
}

TEST(ProjectFileTemplatesTest, GitignoreWritersNeverReplaceAnything)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const struct
    {
        ProjectType type;
        const QString &text;
        // The name serves twice: as the folder the case writes into and as the project name
        // expected in the log message.
        const char *name;
    } cases[] = {
        { ProjectType::laravel, Templates::laravelGitignore(), "Laravel" },
        { ProjectType::tall, Templates::laravelGitignore(), "TALL Stack" },
        { ProjectType::wordpress, Templates::wordPressGitignore(), "WordPress" },
        { ProjectType::staticSite, Templates::genericGitignore(), "Static Site" },
    };
    for (const auto &c : cases) {
        const QString folder = root.filePath(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        // A capture made inside the loop starts empty for each case, so exactly one line is
        // expected each time.
        LogCapture log;
        EXPECT_TRUE(Templates::ensureGitignore(folder, c.type));
        EXPECT_EQ(read(folder + "/.gitignore"), c.text.toUtf8());
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_EQ(log.lines[0].category, "File System");
        EXPECT_EQ(log.lines[0].message, QString("Created .gitignore for %1 project").arg(c.name));
        EXPECT_EQ(log.lines[0].level, ActivityType::success);
        // Hidden files are listed as well, since .gitignore is one. A count of 1 means that
        // nothing but that file is in the folder.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary left behind";
    }

    const QString existing = root.filePath("existing");
    ASSERT_TRUE(QDir().mkpath(existing));
    QFile mine(existing + "/.gitignore");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine\n");
    mine.close();
    {
        LogCapture log;
        // The ensure functions answer whether a .gitignore is there, so they give true for an
        // existing one; writeGitignore answers whether it wrote the file, so it gives false. None
        // of them logs anything here.
        EXPECT_TRUE(Templates::ensureGitignore(existing, ProjectType::laravel));
        EXPECT_FALSE(Templates::writeGitignore(existing, ProjectType::laravel));
        EXPECT_TRUE(Templates::ensureThemeRepoGitignore(existing, true));
        EXPECT_TRUE(log.lines.isEmpty());
    }
    EXPECT_EQ(read(existing + "/.gitignore"), "mine\n");

    const QString directory = root.filePath("directory");
    ASSERT_TRUE(QDir().mkpath(directory + "/.gitignore"));
    EXPECT_TRUE(Templates::ensureGitignore(directory, ProjectType::laravel)) << "a folder of that name counts";

    LogCapture log;
    // A missing project folder isn't created: the call fails, and the failure is logged as an
    // error.
    EXPECT_FALSE(Templates::ensureGitignore(root.filePath("missing"), ProjectType::laravel));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].message.startsWith("Failed to create .gitignore: "));
    EXPECT_EQ(log.lines[0].level, ActivityType::error);
}

TEST(ProjectFileTemplatesTest, ThemeRepositoryGitignoreFlatOrNested)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    LogCapture log;
    ASSERT_TRUE(QDir().mkpath(root.filePath("flat")));
    ASSERT_TRUE(QDir().mkpath(root.filePath("nested")));
    EXPECT_TRUE(Templates::ensureThemeRepoGitignore(root.filePath("flat"), false));
    EXPECT_TRUE(Templates::ensureThemeRepoGitignore(root.filePath("nested"), true));
    EXPECT_EQ(read(root.filePath("flat/.gitignore")), Templates::themeRepoGitignore().toUtf8());
    EXPECT_EQ(read(root.filePath("nested/.gitignore")), Templates::nestedThemeRepoGitignore().toUtf8());
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_EQ(log.lines[0].message, "Created .gitignore for WordPress theme repo");
    EXPECT_FALSE(Templates::ensureThemeRepoGitignore(root.filePath("missing"), false));
}
