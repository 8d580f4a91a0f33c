/*
 * Pins down the catalogue of built-in stacks. One table lists the expected attributes in catalogue
 * order, and the tests address stacks by their position in it. After the attributes come the
 * identities, which are new at every call, and then the exact text of selected commands and
 * workflows, where a lost line break or quote would change what the shell does. The last test goes
 * the other way and lets a stored stack bring its command up to date from the installed catalogue.
 */
#include "services/build/BuiltInStackCatalogue.h"

#include "core/SharedInstance.h"
#include "models/ModelContext.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// One stack's expected attributes. An empty optional is an expectation as well: the stack must
// then have no such value.
struct Expected
{
    const char *identifier;
    const char *name;
    const char *icon;
    std::optional<QString> customIcon;
    ProjectType type;
    std::optional<QString> php;
    std::optional<QString> node;
    int steps;
    std::optional<QString> workflow;
};

// The order is part of what is tested: a row's position is the index that builtInStack and
// builtInCatalogueIndex work with, such as 3 for WordPress. The step counts add up to 73, which
// the identity test relies on, so a change to a count here needs one there.
const QList<Expected> catalogue = {
    { "laravel-api", "Laravel API", "server.rack", "icon-laravel", ProjectType::laravel, "8.2", std::nullopt, 6,
        "laravel-tests.yml" },
    { "tall-stack", "TALL Stack", "bolt", "icon-livewire", ProjectType::tall, "8.2", "18", 7, std::nullopt },
    { "statamic", "Statamic", "doc.richtext", "icon-statamic", ProjectType::laravel, "8.2", "18", 7,
        "statamic-tests.yml" },
    { "wordpress", "WordPress", "globe", "icon-wordpress", ProjectType::wordpress, "7.4", std::nullopt, 6,
        std::nullopt },
    { "woocommerce", "WooCommerce", "cart.fill", "icon-woocommerce", ProjectType::wordpress, "7.4", std::nullopt, 9,
        std::nullopt },
    { "static-site", "Web Components", "doc.text", "icon-html", ProjectType::staticSite, std::nullopt, "18", 9,
        std::nullopt },
    { "jamstack", "JAMstack", "bolt.horizontal", "icon-astro", ProjectType::staticSite, std::nullopt, "18", 7,
        std::nullopt },
    { "react", "React", "atom", "icon-react", ProjectType::staticSite, std::nullopt, "18", 8, std::nullopt },
    { "nativephp", "NativePHP", "desktopcomputer", "icon-nativephp", ProjectType::laravel, "8.2", "18", 8,
        "build-desktop.yml" },
    { "electron", "Electron", "atom", std::nullopt, ProjectType::staticSite, std::nullopt, "22", 2, std::nullopt },
    { "tauri", "Tauri", "macwindow", std::nullopt, ProjectType::staticSite, std::nullopt, "20", 4, std::nullopt },
};

// Builds the stack anew at each call, so the step ids differ from one call to the next. The index
// must be from 0 to 10: outside that range builtInStack returns null, which is dereferenced here.
QList<StackStep> stepsOf(int index)
{
    return BuiltInStackCatalogue::builtInStack(index)->steps();
}

const StackStep &named(const QList<StackStep> &steps, const QString &name)
{
    // Gives the function something to refer to when the name is not found. The failure is
    // recorded, and the caller's own checks go on against an empty step.
    static const StackStep none;
    for (const StackStep &step : steps)
        if (step.name == name)
            return step;
    ADD_FAILURE() << "no step " << qPrintable(name);
    return none;
}

} // namespace

TEST(BuiltInStackCatalogueTest, ElevenEntriesInOrderWithTheirAttributes)
{
    const auto stacks = BuiltInStackCatalogue::builtInStacks();
    // Fatal, because the loop below indexes `stacks` by the table's size.
    ASSERT_EQ(stacks.size(), size_t(catalogue.size()));
    for (int i = 0; i < catalogue.size(); ++i) {
        const Stack &stack = *stacks[size_t(i)];
        const Expected &e = catalogue[i];
        EXPECT_EQ(stack.builtInIdentifier(), QString(e.identifier)) << e.name;
        EXPECT_EQ(stack.name(), e.name);
        EXPECT_EQ(stack.icon(), e.icon) << e.name;
        EXPECT_EQ(stack.customIcon(), e.customIcon) << e.name;
        EXPECT_EQ(stack.projectType(), e.type) << e.name;
        EXPECT_EQ(stack.minimumPHPVersion(), e.php) << e.name;
        EXPECT_EQ(stack.minimumNodeVersion(), e.node) << e.name;
        EXPECT_FALSE(stack.stackDescription().isEmpty());
        EXPECT_TRUE(stack.isBuiltIn());
        EXPECT_EQ(stack.sortOrder(), 0);
        EXPECT_FALSE(stack.runtimeId() || stack.gitignoreTemplate() || stack.envTemplate() || stack.isDraft());

        const QList<StackStep> steps = stack.steps();
        // Fatal too: the code below takes the first step, which an empty list does not have.
        ASSERT_EQ(steps.size(), e.steps) << e.name;
        for (int s = 0; s < steps.size(); ++s) {
            EXPECT_EQ(steps[s].sortOrder, s) << e.name;
            EXPECT_TRUE(steps[s].isEnabled) << e.name;
            EXPECT_FALSE(steps[s].command.isEmpty());
        }
        const QList<GitHubAction> workflows = stack.githubActions();
        // Comparing the two conditions covers both mistakes, a workflow where the table has none
        // and no workflow where it names one.
        EXPECT_EQ(workflows.isEmpty(), !e.workflow) << e.name;
        for (const GitHubAction &workflow : workflows) {
            EXPECT_EQ(workflow.filename, *e.workflow);
            EXPECT_FALSE(workflow.isEnabled) << "a built-in workflow is off until the user turns it on";
        }
        // The first step makes the project folder.
        EXPECT_TRUE(steps.first().command.contains("{name}")) << e.name;
        // The store's own list of catalogue names finds every entry at its index.
        EXPECT_EQ(Stack::builtInCatalogueIndex(stack.name()), i);
    }
    EXPECT_EQ(Stack::builtInCatalogueIndex("WooCommerce"), 4);
    // 11 is one past the last index and means "not found". The match is case-sensitive and takes
    // the whole name, so "woocommerce" and "Laravel" miss although "WooCommerce" and "Laravel API"
    // are listed.
    for (const char *name : { "woocommerce", "Laravel", "" })
        EXPECT_EQ(Stack::builtInCatalogueIndex(name), 11) << name;
    // The nearest indices outside 0 to 10, one at each end, give null.
    EXPECT_EQ(BuiltInStackCatalogue::builtInStack(11), nullptr);
    EXPECT_EQ(BuiltInStackCatalogue::builtInStack(-1), nullptr);
}

TEST(BuiltInStackCatalogueTest, EveryCallBuildsNewIdentities)
{
    // The sets collect ids over both calls. Two calls of 11 stacks leave 22 entries only if no id
    // turns up twice, be it within one call or between them.
    QSet<QUuid> stackIds;
    QSet<QUuid> stepIds;
    QList<QStringList> commands;
    for (int call = 0; call < 2; ++call) {
        QStringList these;
        for (const auto &stack : BuiltInStackCatalogue::builtInStacks()) {
            stackIds.insert(stack->id());
            for (const StackStep &step : stack->steps()) {
                stepIds.insert(step.id);
                // Name, command and optional flag are joined without the id, so the two lists can
                // be equal while the identities differ.
                these.append(step.name + '|' + step.command + '|' + QString::number(step.isOptional));
            }
        }
        commands.append(these);
    }
    EXPECT_EQ(stackIds.size(), 22);
    EXPECT_EQ(stepIds.size(), 2 * 73);
    EXPECT_EQ(commands[0], commands[1]);

    const QList<StackStep> wordpress = stepsOf(3);
    const QList<StackStep> woocommerce = stepsOf(4);
    // WooCommerce begins with the first five WordPress steps. They match in name and command but
    // are steps of their own, as the ids show.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(woocommerce[i].command, wordpress[i].command);
        EXPECT_EQ(woocommerce[i].name, wordpress[i].name);
        EXPECT_NE(woocommerce[i].id, wordpress[i].id);
    }
}

TEST(BuiltInStackCatalogueTest, FileWritingStepsAreWholeHereDocuments)
{
    const QString index = stepsOf(5)[3].command;
    const QStringList indexLines = index.split('\n');
    // The count includes the `cat` line and the closing EOF. It catches a lost or doubled line
    // break, which looking at single lines could miss.
    EXPECT_EQ(indexLines.size(), 15);
    // The quotes around EOF tell the shell to write the lines as they stand, without expanding
    // dollar signs or backticks.
    EXPECT_EQ(indexLines.first(), "cat > {name}/index.html << 'EOF'");
    EXPECT_EQ(indexLines[6], "    <title>{name}</title>");
    // A here document ends only at a line that is exactly EOF, so the last line may have no
    // indentation or trailing text.
    EXPECT_EQ(indexLines.last(), "EOF") << "no line break after the final EOF";

    const QString appRoot = stepsOf(5)[5].command;
    EXPECT_EQ(appRoot.split('\n').size(), 31);
    EXPECT_TRUE(appRoot.contains("\n        this.shadowRoot.innerHTML = `\n"));
    EXPECT_TRUE(appRoot.contains("\n        `;\n"));
    EXPECT_EQ(stepsOf(5)[4].command.split('\n').size(), 6);
    EXPECT_EQ(stepsOf(5)[6].command.split('\n').size(), 11);
    // The doubled backslashes are C++ escapes: the command holds a backslash and an "n", not a
    // line break, and so stays on one line.
    EXPECT_EQ(stepsOf(5)[8].command,
        "cd {name} && echo 'node_modules\\ndist\\n.DS_Store' > .gitignore && git init && git add . && git commit -m "
        "\"Initial commit\"");

    const QString api = stepsOf(6)[4].command;
    EXPECT_EQ(api.split('\n').size(), 17);
    EXPECT_TRUE(api.startsWith("mkdir -p {name}/src/pages/api && cat > {name}/src/pages/api/hello.json.ts << 'EOF'\n"));
    EXPECT_TRUE(api.contains("            message: 'Hello from {name} API!'\n"));

    const QString tailwind = stepsOf(7)[3].command;
    EXPECT_EQ(tailwind.split('\n').size(), 12);
    // Two here documents share this command. The first needs its own EOF line before the second
    // `cat`, or that command would be written into the first file as text.
    EXPECT_TRUE(tailwind.contains("})\nEOF\ncat > {name}/src/index.css << 'EOF'\n@import \"tailwindcss\";\nEOF"));
}

TEST(BuiltInStackCatalogueTest, HerdLinksAndWorkflowContents)
{
    for (int index : { 6, 7 }) {
        const StackStep &link = named(stepsOf(index), "Link to Herd");
        EXPECT_TRUE(link.isOptional);
        EXPECT_EQ(link.command, "cd {name} && herd link --secure");
    }
    // These entries link with the bare command, while JAMstack and React above change into the
    // folder first and ask for --secure. Indices 5, 9 and 10 are not looked up here.
    for (int index : { 0, 1, 2, 3, 4, 8 })
        EXPECT_EQ(named(stepsOf(index), "Link to Herd").command, "herd link") << index;
    EXPECT_EQ(
        stepsOf(0)[2].command, "php artisan vendor:publish --provider=\"Laravel\\Sanctum\\SanctumServiceProvider\"");
    // The two Git icon names differ by a prefix, so each stack's spelling is checked on its own.
    EXPECT_EQ(stepsOf(0)[5].icon, "icon-git-branch");
    EXPECT_EQ(stepsOf(1)[6].icon, "git-branch");

    const QString laravel = BuiltInStackCatalogue::builtInLaravelAPI()->githubActions().first().content;
    const QString statamic = BuiltInStackCatalogue::builtInStatamic()->githubActions().first().content;
    const QString desktop = BuiltInStackCatalogue::builtInNativePHP()->githubActions().first().content;
    EXPECT_EQ(laravel.split('\n').size(), 21);
    EXPECT_EQ(desktop.split('\n').size(), 30);
    for (const QString &content : { laravel, statamic, desktop }) {
        EXPECT_FALSE(content.endsWith('\n'));
        // The text is matched with its line breaks and indentation because YAML takes its
        // structure from them. The workflows run PHP 8.3, above the 8.2 that the table gives these
        // three stacks as their minimum.
        EXPECT_TRUE(content.contains(
            "\n        uses: shivammathur/setup-php@v2\n        with:\n          php-version: '8.3'\n"));
    }
    // Section 1 to -1 is everything after the first line, so the two workflows may differ in their
    // name line alone.
    EXPECT_EQ(statamic.section('\n', 1, -1), laravel.section('\n', 1, -1));
    EXPECT_TRUE(statamic.startsWith("name: Statamic Tests\n"));
    EXPECT_TRUE(desktop.contains("    tags:\n      - 'v*'\n  workflow_dispatch:\n"));
    EXPECT_TRUE(desktop.endsWith("        run: php artisan native:build"));
    EXPECT_TRUE(desktop.contains("          node-version: '20'"));
}

TEST(BuiltInStackCatalogueTest, NoCredentialsAndPinnedDownloads)
{
    for (const auto &stack : BuiltInStackCatalogue::builtInStacks()) {
        for (const StackStep &step : stack->steps()) {
            const QString &command = step.command;
            EXPECT_FALSE(command.contains("http://")) << qPrintable(command);
            EXPECT_FALSE(command.contains("--dbuser=root")) << "no built-in database login";
            EXPECT_FALSE(command.contains("--dbpass=")) << "no password as an argument";
            EXPECT_FALSE(command.contains("--admin_password=")) << "no password as an argument";
            EXPECT_FALSE(command.contains("db drop")) << "an existing database is never dropped";
            // A scaffolder fetched from the registry names its version.
            static const QRegularExpression create(QStringLiteral("npm create ([^ ]+)"));
            const auto match = create.match(command);
            if (match.hasMatch()) {
                EXPECT_TRUE(
                    QRegularExpression(QStringLiteral("@\\d+\\.\\d+\\.\\d+$")).match(match.captured(1)).hasMatch())
                    << qPrintable(command);
            }
        }
    }
    const QList<StackStep> wordpress = stepsOf(3);
    // The password goes to `wp` on standard input, as the answer to --prompt, and so stays out of
    // the argument list that process listings show. The dollar names are still plain text here;
    // the shell fills them in when the step runs.
    EXPECT_EQ(wordpress[2].command,
        "wp config create --dbname={name} --dbuser=\"$TESSARY_LOCAL_DB_USER\" --dbhost=127.0.0.1 --prompt=dbpass "
        "<<< \"$TESSARY_LOCAL_DB_PASSWORD\"");
    EXPECT_TRUE(wordpress[4].command.endsWith("--prompt=admin_password <<< \"{wp_admin_password}\""));
    EXPECT_TRUE(wordpress[4].command.contains("--title=\"{wp_title}\""));
}

TEST(BuiltInStackCatalogueTest, TheInstalledCatalogueRepairsOutdatedScaffoldCommands)
{
    // The test program's composition root built the catalogue, as the application's does.
    ASSERT_TRUE(SharedInstance<BuiltInStackCatalogue>::isInstalled());
    // Stands for a React stack stored with an unpinned scaffold command. Its second step already
    // has a current command, so the refresh has one step to change and one to leave alone.
    Stack::Definition definition;
    definition.name = "React";
    definition.isBuiltIn = true;
    definition.builtInIdentifier = "react";
    definition.steps = { StackStep { QUuid::createUuid(), "Create React Project", "folder.badge.plus", "",
                             "npm create vite@latest {name} -- --template react-ts", false, true, 0 },
        StackStep { QUuid::createUuid(), "Install Dependencies", "arrow.down.circle", "", "cd {name} && npm install",
            false, true, 1 } };
    Stack stored(definition);
    // True reports that a command was replaced.
    EXPECT_TRUE(stored.refreshScaffoldCommands());
    EXPECT_EQ(stored.steps()[0].command,
        "npm create vite@9.2.1 {name} -- --template react-ts --no-interactive --no-immediate");
    EXPECT_EQ(stored.steps()[0].id, definition.steps[0].id) << "the step itself stays";
    // The whole step is compared, so a refresh that touched any compared field of an up-to-date
    // step would show.
    EXPECT_EQ(stored.steps()[1], definition.steps[1]);
}
