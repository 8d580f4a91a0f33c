/*
 * Builds the predefined project stacks as data: what each one is called, which PHP or Node version
 * it needs, and the shell commands that create such a project. A factory describes its stack with
 * plain specs, and `make` turns them into a `Stack` with numbered steps and fresh ids. The
 * commands are only text here; they still hold placeholders such as `{name}`, which have to be
 * filled in before a shell runs them. Constructing the catalogue registers `builtInStack` as the
 * builder that `Stack` uses, and destroying it puts the earlier builder back. The index given to
 * that builder is a position in the factory table, so the order of the table matters.
 */
#include "services/build/BuiltInStackCatalogue.h"

#include "core/SharedInstance.h"
#include "services/build/LocalDatabaseLogin.h"

#include <QStringList>

#include <array>

namespace tessary {

namespace {

// One step as the factories write it down. It is filled by position, and the first three fields
// share a type, so swapping a name, an icon and a description still compiles. Those fields point
// at string literals; the command is a `QString` because some commands are joined from parts at
// run time.
struct StepSpec
{
    const char *name;
    const char *icon;
    const char *description;
    bool optional;
    QString command;
};

// The head of a stack, also filled by position. The last two fields have the same type: PHP comes
// first and Node second, so `"8.2", std::nullopt` means PHP 8.2 and no Node requirement.
// `std::nullopt` stands for "no requirement" there, and for "no icon of its own" in `customIcon`.
struct StackSpec
{
    const char *identifier;
    const char *name;
    const char *description;
    const char *icon;
    std::optional<QString> customIcon;
    ProjectType projectType;
    std::optional<QString> minimumPHPVersion;
    std::optional<QString> minimumNodeVersion;
};

// Joins with line breaks between the lines but adds none after the last; an empty string becomes a
// blank line. The here-documents below therefore end right after `EOF`. Text put behind such a
// command must start on a new line, because the shell only recognizes the terminator when it
// stands alone on its line.
QString lines(const QStringList &text)
{
    return text.join(QLatin1Char('\n'));
}

// Copies the specs into a definition and creates the stack from it. Step ids are new on each call,
// so two builds of the same stack have different step ids; `builtInIdentifier` is the value that
// stays the same between builds.
std::unique_ptr<Stack> make(
    const StackSpec &spec, const QList<StepSpec> &steps, const std::optional<GitHubAction> &workflow = std::nullopt)
{
    Stack::Definition definition;
    definition.name = QString::fromUtf8(spec.name);
    definition.stackDescription = QString::fromUtf8(spec.description);
    definition.icon = QString::fromUtf8(spec.icon);
    definition.customIcon = spec.customIcon;
    definition.projectType = spec.projectType;
    definition.isBuiltIn = true;
    definition.builtInIdentifier = QString::fromUtf8(spec.identifier);
    definition.minimumPHPVersion = spec.minimumPHPVersion;
    definition.minimumNodeVersion = spec.minimumNodeVersion;
    // Steps are numbered from 0 in list order. For WordPress, "Create Project Directory" gets 0
    // and "Link to Herd", the sixth step, gets 5. Moving an entry in a factory's list is thus
    // enough to change its position.
    qint64 order = 0;
    for (const StepSpec &step : steps) {
        definition.steps.append(
            StackStep { QUuid::createUuid(), QString::fromUtf8(step.name), QString::fromUtf8(step.icon),
                QString::fromUtf8(step.description), step.command, step.optional, true, order++ });
    }
    // Without a workflow the list of actions stays empty, as for the TALL stack; a stack gets at
    // most one here.
    if (workflow)
        definition.githubActions.append(*workflow);
    return std::make_unique<Stack>(definition);
}

// A built-in workflow is offered with its stack and off until the user turns it on.
GitHubAction workflow(const char *name, const char *filename, const QString &content)
{
    return GitHubAction { QUuid::createUuid(), QString::fromUtf8(name), QString::fromUtf8(filename), content, false };
}

// The indentation belongs to the value: this line continues the `- name: Setup PHP` item of both
// workflows below, and the eight spaces line `uses` up with `name`. Both callers supply the line
// breaks around it.
const QString setupPHP = QStringLiteral("        uses: shivammathur/setup-php@v2");

// Assembles a workflow that runs PHPUnit on pushes and pull requests to `main`. The title goes
// into the YAML unquoted, so "Laravel Tests" gives `name: Laravel Tests`, while a title containing
// a colon and a space would not be valid there. The spaces in the literals are the YAML structure
// and must survive any rewrapping.
QString testsWorkflow(const QString &title)
{
    return QStringLiteral("name: ") + title
        + QStringLiteral("\n\non:\n  push:\n    branches: [ main ]\n  pull_request:\n    branches: [ main ]\n\njobs:\n"
                         "  test:\n    runs-on: ubuntu-latest\n    steps:\n      - uses: actions/checkout@v4\n"
                         "      - name: Setup PHP\n")
        + setupPHP
        + QStringLiteral("\n        with:\n          php-version: '8.3'\n      - name: Install Dependencies\n"
                         "        run: composer install -q --no-ansi --no-interaction --no-scripts --no-progress "
                         "--prefer-dist\n      - name: Execute tests\n        run: vendor/bin/phpunit");
}

// Assembles a workflow that starts on a tag such as `v1.2.0` or by hand. The matrix makes three
// jobs of the one `build` job, one per operating system. `${{ matrix.os }}` is left for GitHub to
// expand, so it must reach the file unchanged.
QString desktopWorkflow()
{
    return QStringLiteral("name: Build Desktop App\n\non:\n  push:\n    tags:\n      - 'v*'\n  workflow_dispatch:\n\n"
                          "jobs:\n  build:\n    strategy:\n      matrix:\n        os: [macos-latest, ubuntu-latest, "
                          "windows-latest]\n    runs-on: ${{ matrix.os }}\n    steps:\n      - uses: "
                          "actions/checkout@v4\n      - name: Setup PHP\n")
        + setupPHP
        + QStringLiteral("\n        with:\n          php-version: '8.3'\n      - name: Setup Node.js\n        uses: "
                         "actions/setup-node@v4\n        with:\n          node-version: '20'\n      - name: Install "
                         "Composer Dependencies\n        run: composer install --no-dev --optimize-autoloader\n      "
                         "- name: Install NPM Dependencies\n        run: npm ci\n      - name: Build Desktop App\n"
                         "        run: php artisan native:build");
}

// A reference to a child-process variable, quoted for the shell.
QString variable(const QString &name)
{
    // For `PORT` this gives `"$PORT"`, quotes included. The shell fills in the value when the step
    // runs, so the value itself is not part of the command text, and the double quotes keep one
    // with spaces together as a single word.
    return QStringLiteral("\"$") + name + QLatin1Char('"');
}

// The parts are chained with `&&`, so nothing is committed when `git init` or `git add` fails. It
// acts on the current folder, which must already be the project's.
const QString gitInit = QStringLiteral("git init && git add . && git commit -m \"Initial commit\"");
// For stacks whose steps start in the folder above the project. It is built from `gitInit` and has
// to stay below it: globals of one source file are initialized in the order of their definitions.
const QString gitInitInFolder = QStringLiteral("cd {name} && ") + gitInit;

// Composer creates the `{name}` folder, so this command belongs in the parent folder. The Artisan,
// Composer and npm steps that follow it contain no `cd` and need the new project as their working
// directory.
StepSpec createLaravel()
{
    return { "Create Laravel Project", "shippingbox", "Install Laravel via Composer", false,
        QStringLiteral("composer create-project laravel/laravel {name}") };
}

// Writes a new key into the project's `.env`, so it can only come after the step that creates the
// project. Running it again later replaces the key, and data encrypted with the old one can no
// longer be read.
StepSpec generateKey()
{
    return { "Generate App Key", "key", "Generate application encryption key", false,
        QStringLiteral("php artisan key:generate") };
}

// The command is fixed; only the description varies, so that a stack can say what the packages are
// for. It needs a `package.json` in the current folder.
StepSpec npmInstall(const char *description = "Install all JavaScript dependencies")
{
    return { "Install NPM Dependencies", "shippingbox", description, false, QStringLiteral("npm install") };
}

// `herd link` registers the current folder, so the step has to run inside the project. It is a
// required step unless the caller says otherwise, as NativePHP does. JAMstack and React write
// their own version, with a `cd` and `--secure`.
StepSpec linkToHerd(bool optional = false, const char *description = "Register site with Laravel Herd")
{
    return { "Link to Herd", "link", description, optional, QStringLiteral("herd link") };
}

// The step is optional in each stack that uses it and comes last there, so the first commit holds
// what the earlier steps generated. The default command expects to run inside the project; stacks
// working from the parent folder pass one that starts with `cd {name}`.
StepSpec initializeGit(const char *icon, const QString &command = gitInit)
{
    return { "Initialize Git Repository", icon, "Initialize Git and create initial commit", true, command };
}

// The WordPress steps shared by WordPress and WooCommerce. The database login comes from the
// variables of LocalDatabaseLogin; passwords reach WP-CLI on standard input (--prompt), so no
// password stands in a command line another user could read. An existing database is never
// dropped: creating it fails with a message unless the user agreed to overwrite the project.
QList<StepSpec> wordPressSteps()
{
    // The order is fixed by WP-CLI: `wp db create` reads the login from `wp-config.php`, and the
    // installation needs the database. If creating succeeds, the rest of that line is skipped. If
    // it fails and the overwrite variable is 1, `wp db reset` empties the database. Otherwise, or
    // if the reset fails too, the message goes to standard error and the final `false` makes the
    // step fail, since `echo` alone would report success. `<<<` is understood by zsh and bash, but
    // not by every plain `sh`.
    return {
        { "Create Project Directory", "folder.badge.plus", "Create the project directory", false,
            QStringLiteral("mkdir -p {name}") },
        { "Download WordPress", "arrow.down.circle", "Download latest WordPress core files", false,
            QStringLiteral("wp core download") },
        { "Create wp-config.php", "doc.badge.gearshape", "Generate WordPress configuration file", false,
            QStringLiteral("wp config create --dbname={name} --dbuser=") + variable(LocalDatabaseLogin::userVariable)
                + QStringLiteral(" --dbhost=127.0.0.1 --prompt=dbpass <<< ")
                + variable(LocalDatabaseLogin::passwordVariable) },
        { "Create Database", "cylinder",
            "Create MySQL database for WordPress (an existing one is kept unless you chose to overwrite)", false,
            QStringLiteral("wp db create || { [ ") + variable(LocalDatabaseLogin::overwriteVariable)
                + QStringLiteral(" = 1 ] && wp db reset --yes; } || { echo 'The database could not be created. "
                                 "Tessary does not drop an existing database: remove it yourself, or choose to "
                                 "overwrite the project to replace it.' >&2; false; }") },
        { "Install WordPress", "checkmark.circle", "Run WordPress installation", false,
            QStringLiteral("wp core install --url={site_url} --title=\"{wp_title}\" --admin_user=\"{wp_admin_user}\" "
                           "--admin_email=\"{wp_admin_email}\" --prompt=admin_password <<< \"{wp_admin_password}\"") },
    };
}

// A command that writes the page. The quotes around `'EOF'` stop the shell from expanding anything
// in the body, so `{name}` must be replaced beforehand, in the path as well as in the title. The
// page refers to `/src/main.js`, `/src/styles/main.css` and `<app-root>`, which the three commands
// below provide; renaming one means changing both places.
const QString indexHtml = lines({
    QStringLiteral("cat > {name}/index.html << 'EOF'"),
    QStringLiteral("<!DOCTYPE html>"),
    QStringLiteral("<html lang=\"en\">"),
    QStringLiteral("<head>"),
    QStringLiteral("    <meta charset=\"UTF-8\">"),
    QStringLiteral("    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">"),
    QStringLiteral("    <title>{name}</title>"),
    QStringLiteral("    <link rel=\"stylesheet\" href=\"/src/styles/main.css\">"),
    QStringLiteral("</head>"),
    QStringLiteral("<body>"),
    QStringLiteral("    <app-root></app-root>"),
    QStringLiteral("    <script type=\"module\" src=\"/src/main.js\"></script>"),
    QStringLiteral("</body>"),
    QStringLiteral("</html>"),
    QStringLiteral("EOF"),
});

// The import is there for its side effect: loading `app-root.js` registers the element that the
// page uses. The redirection does not create folders, so `{name}/src` must exist already.
const QString mainJs = lines({
    QStringLiteral("cat > {name}/src/main.js << 'EOF'"),
    QStringLiteral("// Import components"),
    QStringLiteral("import './components/app-root.js';"),
    QString(),
    QStringLiteral("console.log('{name} initialized');"),
    QStringLiteral("EOF"),
});

// The quoted `'EOF'` is essential here: the body contains a JavaScript template in backticks,
// which the shell would otherwise run as a command. In the generated class the constructor
// attaches the shadow root, so `this.shadowRoot` is there when `connectedCallback` renders. The
// element's name needs its hyphen, as browsers reject custom element names without one.
const QString appRootJs = lines({
    QStringLiteral("cat > {name}/src/components/app-root.js << 'EOF'"),
    QStringLiteral("class AppRoot extends HTMLElement {"),
    QStringLiteral("    constructor() {"),
    QStringLiteral("        super();"),
    QStringLiteral("        this.attachShadow({ mode: 'open' });"),
    QStringLiteral("    }"),
    QString(),
    QStringLiteral("    connectedCallback() {"),
    QStringLiteral("        this.render();"),
    QStringLiteral("    }"),
    QString(),
    QStringLiteral("    render() {"),
    QStringLiteral("        this.shadowRoot.innerHTML = `"),
    QStringLiteral("            <style>"),
    QStringLiteral("                :host {"),
    QStringLiteral("                    display: block;"),
    QStringLiteral("                    font-family: system-ui, -apple-system, sans-serif;"),
    QStringLiteral("                    padding: 2rem;"),
    QStringLiteral("                }"),
    QStringLiteral("                h1 {"),
    QStringLiteral("                    color: #333;"),
    QStringLiteral("                }"),
    QStringLiteral("            </style>"),
    QStringLiteral("            <h1>Welcome to {name}</h1>"),
    QStringLiteral("            <p>Edit src/components/app-root.js to get started.</p>"),
    QStringLiteral("        `;"),
    QStringLiteral("    }"),
    QStringLiteral("}"),
    QString(),
    QStringLiteral("customElements.define('app-root', AppRoot);"),
    QStringLiteral("EOF"),
});

// These rules style the page itself. Their selectors do not reach into the shadow root of
// `app-root`, which is why that component carries its own `<style>`.
const QString mainCss = lines({
    QStringLiteral("cat > {name}/src/styles/main.css << 'EOF'"),
    QStringLiteral("*, *::before, *::after {"),
    QStringLiteral("    box-sizing: border-box;"),
    QStringLiteral("}"),
    QString(),
    QStringLiteral("body {"),
    QStringLiteral("    margin: 0;"),
    QStringLiteral("    min-height: 100vh;"),
    QStringLiteral("    background: #f5f5f5;"),
    QStringLiteral("}"),
    QStringLiteral("EOF"),
});

// Creates its own folder first, since the minimal Astro template is not relied on to have it; `&&`
// keeps `cat` from running if that fails. Astro drops the `.ts` when it forms the route, so
// `hello.json.ts` answers at `/api/hello.json`.
const QString helloApi = lines({
    QStringLiteral("mkdir -p {name}/src/pages/api && cat > {name}/src/pages/api/hello.json.ts << 'EOF'"),
    QStringLiteral("import type { APIRoute } from 'astro';"),
    QString(),
    QStringLiteral("export const GET: APIRoute = ({ params, request }) => {"),
    QStringLiteral("    return new Response("),
    QStringLiteral("        JSON.stringify({"),
    QStringLiteral("            message: 'Hello from {name} API!'"),
    QStringLiteral("        }),"),
    QStringLiteral("        {"),
    QStringLiteral("            status: 200,"),
    QStringLiteral("            headers: {"),
    QStringLiteral("                'Content-Type': 'application/json'"),
    QStringLiteral("            }"),
    QStringLiteral("        }"),
    QStringLiteral("    );"),
    QStringLiteral("};"),
    QStringLiteral("EOF"),
});

// Two here-documents in one command; both can use `EOF` because the first has ended before the
// second starts. `>` replaces the files the Vite template made, so the new configuration has to
// list the React plugin again next to Tailwind's. It imports `@tailwindcss/vite`, which the
// install step before it in the React stack adds.
const QString tailwindConfig = lines({
    QStringLiteral("cat > {name}/vite.config.ts << 'EOF'"),
    QStringLiteral("import react from '@vitejs/plugin-react'"),
    QStringLiteral("import tailwindcss from '@tailwindcss/vite'"),
    QStringLiteral("import { defineConfig } from 'vite'"),
    QString(),
    QStringLiteral("export default defineConfig({"),
    QStringLiteral("  plugins: [react(), tailwindcss()],"),
    QStringLiteral("})"),
    QStringLiteral("EOF"),
    QStringLiteral("cat > {name}/src/index.css << 'EOF'"),
    QStringLiteral("@import \"tailwindcss\";"),
    QStringLiteral("EOF"),
});

} // namespace

// Registering is a side effect of construction: from here on `Stack` builds its built-in stacks
// through this catalogue. The returned builder is kept for the destructor.
BuiltInStackCatalogue::BuiltInStackCatalogue()
    : m_previousBuilder(Stack::setBuiltInBuilder(&BuiltInStackCatalogue::builtInStack))
{ }

// Puts back the builder found at construction. Several catalogues must therefore be destroyed in
// reverse order: if A is created before B but destroyed first, B later restores the builder that A
// had registered, and it outlives both.
BuiltInStackCatalogue::~BuiltInStackCatalogue()
{
    Stack::setBuiltInBuilder(std::move(m_previousBuilder));
}

BuiltInStackCatalogue &BuiltInStackCatalogue::shared()
{
    return SharedInstance<BuiltInStackCatalogue>::get();
}

// Builds new objects on each call, in index order, and hands their ownership to the caller.
// Changes to a returned stack do not affect the next call.
std::vector<std::unique_ptr<Stack>> BuiltInStackCatalogue::builtInStacks()
{
    std::vector<std::unique_ptr<Stack>> stacks;
    for (int index = 0; index < count; ++index)
        stacks.push_back(builtInStack(index));
    return stacks;
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInStack(int index)
{
    using Factory = std::unique_ptr<Stack> (*)();
    // The position here is the public index: 0 is Laravel API, 3 WordPress, 10 Tauri. Inserting an
    // entry in the middle shifts those after it. `count` has to match the number of entries: with
    // too many the code does not compile, with too few the remaining slots are null pointers that
    // the call below would follow.
    static constexpr std::array<Factory, count> factories { &builtInLaravelAPI, &builtInTALLStack, &builtInStatamic,
        &builtInWordPress, &builtInWooCommerce, &builtInWebComponents, &builtInJAMstack, &builtInReact,
        &builtInNativePHP, &builtInElectron, &builtInTauri };
    // An index of -1 or `count` gives null, which callers must expect. The check has to precede
    // the cast to `size_t`, which would turn a negative index into a huge one.
    if (index < 0 || index >= count)
        return nullptr;
    return factories[size_t(index)]();
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInLaravelAPI()
{
    // Sanctum must be installed before its configuration can be published. The doubled backslashes
    // are C++ escapes; the shell receives `Laravel\Sanctum\SanctumServiceProvider` and leaves
    // those single backslashes alone inside double quotes.
    return make({ "laravel-api", "Laravel API", "RESTful API with Sanctum authentication", "server.rack",
                    QStringLiteral("icon-laravel"), ProjectType::laravel, QStringLiteral("8.2"), std::nullopt },
        {
            createLaravel(),
            { "Install Sanctum", "lock.shield", "Add Laravel Sanctum for API authentication", false,
                QStringLiteral("composer require laravel/sanctum") },
            { "Publish Sanctum Config", "doc.badge.gearshape", "Publish Sanctum configuration files", false,
                QStringLiteral("php artisan vendor:publish --provider=\"Laravel\\Sanctum\\SanctumServiceProvider\"") },
            generateKey(),
            linkToHerd(),
            initializeGit("icon-git-branch"),
        },
        workflow("Laravel Tests", "laravel-tests.yml", testsWorkflow(QStringLiteral("Laravel Tests"))));
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInTALLStack()
{
    // `npm install alpinejs` records the package in `package.json`, so the general npm step after
    // it keeps it.
    return make({ "tall-stack", "TALL Stack", "Tailwind, Alpine, Livewire, Laravel", "bolt",
                    QStringLiteral("icon-livewire"), ProjectType::tall, QStringLiteral("8.2"), QStringLiteral("18") },
        {
            createLaravel(),
            { "Install Livewire", "bolt", "Add Livewire for reactive components", false,
                QStringLiteral("composer require livewire/livewire") },
            { "Install Alpine.js", "mountain.2", "Add Alpine.js for lightweight interactivity", false,
                QStringLiteral("npm install alpinejs") },
            generateKey(),
            npmInstall(),
            linkToHerd(),
            initializeGit("git-branch"),
        });
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInStatamic()
{
    // Creating the admin asks for the user's details in the terminal, so that step waits for input
    // when it is chosen. The assets can only be built once the npm packages are there.
    return make(
        { "statamic", "Statamic", "Flat-file CMS built on Laravel", "doc.richtext", QStringLiteral("icon-statamic"),
            ProjectType::laravel, QStringLiteral("8.2"), QStringLiteral("18") },
        {
            { "Create Statamic Project", "shippingbox", "Install Statamic via Composer", false,
                QStringLiteral("composer create-project statamic/statamic {name}") },
            generateKey(),
            { "Create Super Admin", "person.badge.key", "Create the admin user for Statamic CP", true,
                QStringLiteral("php please make:user --super") },
            npmInstall(),
            { "Build Assets", "hammer", "Compile frontend assets", false, QStringLiteral("npm run build") },
            linkToHerd(),
            initializeGit("icon-git-branch"),
        },
        workflow("Statamic Tests", "statamic-tests.yml", testsWorkflow(QStringLiteral("Statamic Tests"))));
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInWordPress()
{
    // `wordPressSteps` returns a fresh list, so appending to it here does not change what
    // WooCommerce gets.
    return make({ "wordpress", "WordPress", "WordPress with WP-CLI setup", "globe", QStringLiteral("icon-wordpress"),
                    ProjectType::wordpress, QStringLiteral("7.4"), std::nullopt },
        wordPressSteps() << linkToHerd());
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInWooCommerce()
{
    // The plugin has to be active before the sample products, because it is what adds the `wp wc`
    // commands. `--user=1` runs the import as the administrator made by "Install WordPress", the
    // first user of the new site.
    return make({ "woocommerce", "WooCommerce", "WordPress e-commerce with WooCommerce", "cart.fill",
                    QStringLiteral("icon-woocommerce"), ProjectType::wordpress, QStringLiteral("7.4"), std::nullopt },
        wordPressSteps() << QList<StepSpec> {
            { "Install WooCommerce", "cart.badge.plus", "Install and activate WooCommerce plugin", false,
                QStringLiteral("wp plugin install woocommerce --activate") },
            { "Install Storefront Theme", "paintbrush", "Install and activate the official WooCommerce theme", true,
                QStringLiteral("wp theme install storefront --activate") },
            { "Create Sample Products", "shippingbox", "Import WooCommerce sample product data", true,
                QStringLiteral("wp wc tool run install_sample_products --user=1") },
            linkToHerd(),
        });
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInWebComponents()
{
    // The commands name `{name}` in their paths or `cd` into it, so each must start in the parent
    // folder. The folders come first because the later `cat >` steps cannot create them, and `npm
    // init` precedes the `npm pkg set` calls, which edit the `package.json` it writes.
    return make({ "static-site", "Web Components", "Simple HTML/CSS/JS with web components API", "doc.text",
                    QStringLiteral("icon-html"), ProjectType::staticSite, std::nullopt, QStringLiteral("18") },
        {
            { "Create Project Structure", "folder.badge.plus", "Create directory structure for web components", false,
                QStringLiteral("mkdir -p {name}/src/components {name}/src/styles {name}/src/utils {name}/public") },
            { "Initialize npm Project", "shippingbox", "Initialize package.json with project metadata", false,
                QStringLiteral("cd {name} && npm init -y && npm pkg set type=module") },
            { "Install Dev Dependencies", "arrow.down.circle", "Install Vite for fast development and builds", false,
                QStringLiteral("cd {name} && npm install -D vite") },
            { "Create Index HTML", "doc.badge.plus", "Create the main HTML entry point", false, indexHtml },
            { "Create Main JS Entry", "chevron.left.forwardslash.chevron.right", "Create main JavaScript entry point",
                false, mainJs },
            { "Create App Root Component", "square.stack.3d.up", "Create the root web component", false, appRootJs },
            { "Create Base Styles", "paintbrush", "Create base CSS styles", false, mainCss },
            { "Add npm Scripts", "terminal", "Add development and build scripts", false,
                QStringLiteral("cd {name} && npm pkg set scripts.dev=\"vite\" scripts.build=\"vite build\" "
                               "scripts.preview=\"vite preview\"") },
            initializeGit("git-branch",
                QStringLiteral("cd {name} && echo 'node_modules\\ndist\\n.DS_Store' > .gitignore && ") + gitInit),
        });
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInJAMstack()
{
    // The lone `--` makes npm pass the options after it on to the Astro scaffolder. `--no-install`
    // and `--no-git` leave that work to the steps below, and `-y` keeps `astro add` from stopping
    // at a question.
    return make({ "jamstack", "JAMstack", "JavaScript, APIs, and Markup with Astro", "bolt.horizontal",
                    QStringLiteral("icon-astro"), ProjectType::staticSite, std::nullopt, QStringLiteral("18") },
        {
            { "Create Astro Project", "folder.badge.plus", "Scaffold a new Astro project", false,
                QStringLiteral("npm create astro@5.2.4 {name} -- --template minimal --no-git --no-install --no-ai "
                               "--skip-houston --yes") },
            { "Install Dependencies", "arrow.down.circle", "Install npm dependencies", false,
                QStringLiteral("cd {name} && npm install") },
            { "Add Tailwind CSS", "paintbrush", "Install and configure Tailwind CSS", true,
                QStringLiteral("cd {name} && npx astro add tailwind -y") },
            { "Add React Integration", "atom", "Add React support for interactive components", true,
                QStringLiteral("cd {name} && npx astro add react -y") },
            { "Create API Route", "network", "Create a sample API endpoint", true, helloApi },
            { "Link to Herd", "link", "Register site with Laravel Herd (proxies to dev server)", true,
                QStringLiteral("cd {name} && herd link --secure") },
            initializeGit("git-branch", gitInitInFolder),
        });
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInReact()
{
    // The two Tailwind steps belong together: the second writes a Vite configuration that imports
    // the package the first installs. The scaffolder is told not to install or start anything, so
    // "Install Dependencies" has to follow it.
    return make({ "react", "React", "React app with Vite and TypeScript", "atom", QStringLiteral("icon-react"),
                    ProjectType::staticSite, std::nullopt, QStringLiteral("18") },
        {
            { "Create React Project", "folder.badge.plus", "Scaffold a new React project with Vite", false,
                QStringLiteral("npm create vite@9.2.1 {name} -- --template react-ts --no-interactive --no-immediate") },
            { "Install Dependencies", "arrow.down.circle", "Install npm dependencies", false,
                QStringLiteral("cd {name} && npm install") },
            { "Install Tailwind CSS", "paintbrush", "Add Tailwind CSS for styling", true,
                QStringLiteral("cd {name} && npm install tailwindcss@4.3.3 @tailwindcss/vite@4.3.3") },
            { "Configure Tailwind", "gearshape", "Set up Tailwind configuration", true, tailwindConfig },
            { "Install React Router", "arrow.triangle.branch", "Add client-side routing", true,
                QStringLiteral("cd {name} && npm install react-router-dom") },
            { "Install React Query", "arrow.2.circlepath", "Add data fetching and caching", true,
                QStringLiteral("cd {name} && npm install @tanstack/react-query") },
            { "Link to Herd", "link", "Register site with Laravel Herd (proxies to dev server)", true,
                QStringLiteral("cd {name} && herd link --secure") },
            initializeGit("git-branch", gitInitInFolder),
        });
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInNativePHP()
{
    // The `native:` commands come with the Composer package, so requiring it must stay ahead of
    // them. The workflow offered here builds the desktop app instead of running tests.
    return make(
        { "nativephp", "NativePHP", "Build native desktop apps with Laravel and Electron", "desktopcomputer",
            QStringLiteral("icon-nativephp"), ProjectType::laravel, QStringLiteral("8.2"), QStringLiteral("18") },
        {
            createLaravel(),
            { "Install NativePHP Electron", "desktopcomputer", "Add NativePHP Electron package for desktop app support",
                false, QStringLiteral("composer require nativephp/electron") },
            { "Install NativePHP", "terminal", "Run NativePHP installer to set up configuration and assets", false,
                QStringLiteral("php artisan native:install") },
            generateKey(),
            { "Run Database Migrations", "cylinder", "Run NativePHP migrations for native database support", true,
                QStringLiteral("php artisan native:migrate") },
            npmInstall("Install JavaScript dependencies for Electron"),
            linkToHerd(true, "Register site with Laravel Herd for web development"),
            initializeGit("icon-git-branch"),
        },
        workflow("Build Desktop App", "build-desktop.yml", desktopWorkflow()));
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInElectron()
{
    // There is no separate install step, as Electron Forge's scaffolder installs the packages
    // itself. `--skip-git` leaves the repository to the optional Git step.
    return make({ "electron", "Electron", "Desktop app with Electron Forge, Vite and TypeScript", "atom", std::nullopt,
                    ProjectType::staticSite, std::nullopt, QStringLiteral("22") },
        {
            { "Create Electron App", "folder.badge.plus", "Scaffold an Electron Forge app with Vite and TypeScript",
                false,
                QStringLiteral("npm create electron-app@8.0.1 {name} -- --template vite --typescript --skip-git "
                               "--package-manager npm") },
            initializeGit("git-branch", gitInitInFolder),
        });
}

std::unique_ptr<Stack> BuiltInStackCatalogue::builtInTauri()
{
    // The crate lies in `src-tauri`, hence the explicit manifest path when cargo is called from
    // the project's root. Fetching is optional, because cargo downloads missing crates on the
    // first build anyway. Cargo must be installed; a stack can only state minimum versions for PHP
    // and Node.
    return make({ "tauri", "Tauri", "Desktop app with Tauri 2, React and TypeScript, backed by Rust", "macwindow",
                    std::nullopt, ProjectType::staticSite, std::nullopt, QStringLiteral("20") },
        {
            { "Create Tauri App", "folder.badge.plus", "Scaffold a Tauri 2 app with the React and TypeScript template",
                false, QStringLiteral("npm create tauri-app@4.7.4 {name} -- --manager npm --template react-ts --yes") },
            { "Install Dependencies", "arrow.down.circle", "Install npm dependencies, including the Tauri CLI", false,
                QStringLiteral("cd {name} && npm install") },
            { "Fetch Rust Crates", "shippingbox", "Download the Rust dependencies so the first run starts sooner", true,
                QStringLiteral("cd {name} && cargo fetch --manifest-path src-tauri/Cargo.toml") },
            initializeGit("git-branch", gitInitInFolder),
        });
}

} // namespace tessary
