/*
 * Holds the stack record: its table, its JSON list columns, the tools its commands call for, and
 * the upkeep of built-in stacks. The lists are decoded on reading and written back whole through
 * set(). Refreshing scaffold commands depends on a builder registered beforehand with
 * setBuiltInBuilder(), since builtInTemplate() uses it to make the stack to compare with; without
 * one, the refresh changes nothing. Removing retired built-ins needs only the lists and the
 * context passed in.
 */
#include "models/Stack.h"

#include "models/JsonList.h"
#include "models/ModelContext.h"
#include "models/Project.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tessary {

namespace {

// A function-local static is built on first use, so a builder can be registered during static
// initialisation in any file. It stays empty until then.
Stack::BuiltInBuilder &builtInBuilder()
{
    static Stack::BuiltInBuilder builder;
    return builder;
}

// Which tool a command needs, by the words it starts with or holds. Each word keeps its spaces, so a
// bare "npm" adds nothing; a PHP command needs Composer, and there is no "php" tool.
struct ToolRule
{
    const char *tool;
    std::array<const char *, 2> words; // the second may be null
};

// Every rule is tried, so one command can add several tools. Two rules name composer, which the
// set in requiredTools() keeps once.
constexpr std::array toolRules {
    ToolRule { "composer", { "composer", nullptr } },
    ToolRule { "npm", { "npm", "npx" } },
    ToolRule { "pnpm", { "pnpm", nullptr } },
    ToolRule { "yarn", { "yarn", nullptr } },
    ToolRule { "bun", { "bun", "bunx" } },
    ToolRule { "rust", { "cargo", nullptr } },
    ToolRule { "git", { "git", nullptr } },
    ToolRule { "herd", { "herd", nullptr } },
    ToolRule { "wp", { "wp", nullptr } },
    ToolRule { "laravel", { "laravel", nullptr } },
    ToolRule { "composer", { "php", nullptr } },
    ToolRule { "symfony", { "symfony", nullptr } },
};

// Expects a command already in lower case. The word must open the command or follow a space, and a
// space must follow it: "cd app && npm ci" calls npm, but "pnpm install" does not.
bool callsWord(const QString &lowerCommand, const char *word)
{
    const QString latin = QString::fromLatin1(word);
    return lowerCommand.startsWith(latin + QLatin1Char(' '))
        || lowerCommand.contains(QLatin1Char(' ') + latin + QLatin1Char(' '));
}

} // namespace

// Makes a new record with a fresh identity, owned by the caller until it is inserted. Members
// initialise in declaration order, so m_createdAt must be declared before m_updatedAt, which
// copies it to make both times equal.
Stack::Stack(const Definition &definition)
    : Record(QUuid::createUuid())
    , m_name(definition.name)
    , m_stackDescription(definition.stackDescription)
    , m_icon(definition.icon)
    , m_customIcon(definition.customIcon)
    , m_projectType(definition.projectType)
    , m_isBuiltIn(definition.isBuiltIn)
    , m_builtInIdentifier(definition.builtInIdentifier)
    , m_createdAt(QDateTime::currentDateTimeUtc())
    , m_updatedAt(m_createdAt)
    , m_minimumPHPVersion(definition.minimumPHPVersion)
    , m_minimumNodeVersion(definition.minimumNodeVersion)
    , m_sortOrder(definition.sortOrder)
    , m_gitignoreTemplate(definition.gitignoreTemplate)
    , m_envTemplate(definition.envTemplate)
{
    m_steps = encodeJsonList(definition.steps, [](const StackStep &step) { return step.toJson(); });
    m_githubActions
        = encodeJsonList(definition.githubActions, [](const GitHubAction &action) { return action.toJson(); });
}

// Built once, on first use. The column names must match those the setters pass to set(), such as
// "steps", because Record::didChange() looks the column up by that name.
const RecordSchema &Stack::entity()
{
    static const RecordSchema schema(QStringLiteral("Stack"), QStringLiteral("stacks"), [] { return new Stack; },
        {
            column("name", &Stack::m_name),
            column("stackDescription", &Stack::m_stackDescription),
            column("icon", &Stack::m_icon),
            column("customIcon", &Stack::m_customIcon),
            column("projectType", &Stack::m_projectType),
            column("steps", &Stack::m_steps),
            column("githubActions", &Stack::m_githubActions),
            column("isBuiltIn", &Stack::m_isBuiltIn),
            column("builtInIdentifier", &Stack::m_builtInIdentifier),
            column("createdAt", &Stack::m_createdAt),
            column("updatedAt", &Stack::m_updatedAt),
            column("minimumPHPVersion", &Stack::m_minimumPHPVersion),
            column("minimumNodeVersion", &Stack::m_minimumNodeVersion),
            column("sortOrder", &Stack::m_sortOrder, QStringLiteral("0")),
            column("runtimeId", &Stack::m_runtimeId),
            column("gitignoreTemplate", &Stack::m_gitignoreTemplate),
            column("envTemplate", &Stack::m_envTemplate),
            column("isDraft", &Stack::m_isDraft, QStringLiteral("0")),
        });
    return schema;
}

const Predicate &Stack::nonDraftPredicate()
{
    static const Predicate predicate = Predicate::equal(QStringLiteral("isDraft"), false);
    return predicate;
}

// Decodes the stored bytes on each call, so keep the result when it is needed more than once.
// Unreadable steps are left out, and the list may be shorter than the stored one.
QList<StackStep> Stack::steps() const
{
    return decodeJsonList<StackStep>(m_steps, QStringLiteral("stack steps"), &StackStep::fromJson);
}

// Replaces the whole list. set() compares the encoded bytes, so a list that encodes to the same
// JSON changes nothing. The updated time is left to the caller.
void Stack::setSteps(const QList<StackStep> &steps)
{
    set(m_steps, encodeJsonList(steps, [](const StackStep &step) { return step.toJson(); }), "steps");
}

QList<GitHubAction> Stack::githubActions() const
{
    return decodeJsonList<GitHubAction>(m_githubActions, QStringLiteral("stack workflows"), &GitHubAction::fromJson);
}

void Stack::setGithubActions(const QList<GitHubAction> &actions)
{
    set(m_githubActions, encodeJsonList(actions, [](const GitHubAction &action) { return action.toJson(); }),
        "githubActions");
}

// Steps running "composer install", "php artisan migrate" and "npm run build" give composer and
// npm: the set drops the repeat, and sorting makes the order stable, which a QSet does not
// promise.
QStringList Stack::requiredTools() const
{
    QSet<QString> tools;
    for (const StackStep &step : steps()) {
        const QString command = step.command.toLower();
        for (const ToolRule &rule : toolRules)
            for (const char *word : rule.words)
                if (word && callsWord(command, word))
                    tools.insert(QString::fromLatin1(rule.tool));
    }
    QStringList sorted(tools.cbegin(), tools.cend());
    std::sort(sorted.begin(), sorted.end()); // plain character order, not the locale's
    return sorted;
}

// The order matters: a name's position is the index handed to the registered builder, so the two
// must be changed together.
const QStringList &Stack::builtInCatalogueNames()
{
    static const QStringList names {
        QStringLiteral("Laravel API"),
        QStringLiteral("TALL Stack"),
        QStringLiteral("Statamic"),
        QStringLiteral("WordPress"),
        QStringLiteral("WooCommerce"),
        QStringLiteral("Web Components"),
        QStringLiteral("JAMstack"),
        QStringLiteral("React"),
        QStringLiteral("NativePHP"),
        QStringLiteral("Electron"),
        QStringLiteral("Tauri"),
    };
    return names;
}

// An unknown name gives the size of the list, now 11, one past the last valid index. Callers must
// check for it before using the result as an index.
int Stack::builtInCatalogueIndex(const QString &name)
{
    const qsizetype index = builtInCatalogueNames().indexOf(name);
    return index < 0 ? int(builtInCatalogueNames().size()) : int(index);
}

// Hands back the previous builder, so that a caller can restore it later.
Stack::BuiltInBuilder Stack::setBuiltInBuilder(BuiltInBuilder builder)
{
    return std::exchange(builtInBuilder(), std::move(builder));
}

// Builds a new stack on each call and passes ownership to the caller. The template is found by
// name, so a built-in whose name is not in the catalogue has none, and the result is null.
std::unique_ptr<Stack> Stack::builtInTemplate() const
{
    if (!m_isBuiltIn)
        return nullptr;
    const int index = builtInCatalogueIndex(m_name);
    if (index >= builtInCatalogueNames().size() || !builtInBuilder())
        return nullptr;
    return builtInBuilder()(index);
}

// Commands are compared as whole strings, with the {name} placeholder unfilled. One that differs
// by a single character is not recognised, and refreshScaffoldCommands() leaves it as it is.
const QSet<QString> &Stack::legacyScaffoldCommands()
{
    static const QSet<QString> commands {
        QStringLiteral("npm create astro@latest {name} -- --template minimal --no-git --no-install"),
        QStringLiteral("npm create vite@latest {name} -- --template react-ts"),
        QStringLiteral("cd {name} && npm install -D tailwindcss postcss autoprefixer && npx tailwindcss init -p"),
        QStringList {
            QStringLiteral("cat > {name}/tailwind.config.js << 'EOF'"),
            QStringLiteral("/** @type {import('tailwindcss').Config} */"),
            QStringLiteral("export default {"),
            QStringLiteral("  content: ["),
            QStringLiteral("    \"./index.html\","),
            QStringLiteral("    \"./src/**/*.{js,ts,jsx,tsx}\","),
            QStringLiteral("  ],"),
            QStringLiteral("  theme: {"),
            QStringLiteral("    extend: {},"),
            QStringLiteral("  },"),
            QStringLiteral("  plugins: [],"),
            QStringLiteral("}"),
            QStringLiteral("EOF"),
            QStringLiteral("cat > {name}/src/index.css << 'EOF'"),
            QStringLiteral("@tailwind base;"),
            QStringLiteral("@tailwind components;"),
            QStringLiteral("@tailwind utilities;"),
            QStringLiteral("EOF"),
        }
            .join(QLatin1Char('\n')),
        QStringLiteral("npm install -D tailwindcss postcss autoprefixer && npx tailwindcss init -p"),
    };
    return commands;
}

const QSet<QString> &Stack::retiredBuiltInIdentifiers()
{
    static const QSet<QString> identifiers { QStringLiteral("electrobun") };
    return identifiers;
}

// Removes retired built-in stacks that no listed project uses and returns the others in their old
// order. Pass every project: the stack of one left out is not protected. The removed pointers
// should not be used further, as the context destroys those records after the save.
QList<Stack *> Stack::removeRetiredBuiltIns(
    const QList<Stack *> &stacks, const QList<Project *> &projects, ModelContext &context)
{
    QSet<QUuid> used;
    for (const Project *project : projects)
        if (const Stack *stack = project->stack())
            used.insert(stack->id());
    QSet<QUuid> retired;
    for (const Stack *stack : stacks) {
        if (!stack->isBuiltIn() || used.contains(stack->id()))
            continue;
        const std::optional<QString> identifier = stack->builtInIdentifier();
        if (identifier && retiredBuiltInIdentifiers().contains(*identifier))
            retired.insert(stack->id());
    }
    if (retired.isEmpty())
        return stacks;
    QList<Stack *> remaining;
    for (Stack *stack : stacks) {
        if (retired.contains(stack->id()))
            context.remove(stack);
        else
            remaining.append(stack);
    }
    return remaining;
}

// Brings a built-in stack's outdated commands up to its template and returns whether anything
// changed. Only steps whose command is on the legacy list are touched, so commands a user has
// rewritten stay.
bool Stack::refreshScaffoldCommands()
{
    const std::unique_ptr<Stack> templ = builtInTemplate();
    if (!templ)
        return false;
    const QList<StackStep> current = steps();
    if (current.isEmpty())
        return false;
    // Writing back a list from which an unreadable step was skipped would delete that step for good.
    if (storedJsonListSize(m_steps) != current.size())
        return false;
    const QList<StackStep> templateSteps = templ->steps();

    QList<StackStep> kept;
    // Kept for the renumbering below: with orders 0, 1, 2, 3 and step 1 removed, one removed order
    // lies below 2 and 3, so they become 1 and 2.
    QList<qint64> removedOrders;
    bool changed = false;
    for (const StackStep &step : current) {
        if (!legacyScaffoldCommands().contains(step.command)) {
            kept.append(step);
            continue;
        }
        // Steps are paired by name, as the command is the very thing that may differ.
        const auto match = std::find_if(templateSteps.cbegin(), templateSteps.cend(),
            [&](const StackStep &candidate) { return candidate.name == step.name; });
        // The template no longer has this step, so it is dropped and not repaired.
        if (match == templateSteps.cend()) {
            removedOrders.append(step.sortOrder);
            changed = true;
        } else if (match->command == step.command) {
            // The template still uses this command, so it is current even though it is on the
            // legacy list.
            kept.append(step);
        } else {
            // Starts from a copy so that only the command changes and the step's other fields
            // survive.
            StackStep repaired = step;
            repaired.command = match->command;
            kept.append(repaired);
            changed = true;
        }
    }
    // Leaving here keeps the updated time as it was when there is nothing to write.
    if (!changed)
        return false;

    // Close the gaps the removed steps leave, keeping the kept steps' relative order.
    for (StackStep &step : kept)
        step.sortOrder -= std::count_if(
            removedOrders.cbegin(), removedOrders.cend(), [&](qint64 removed) { return removed < step.sortOrder; });
    setSteps(kept);
    setUpdatedAt(QDateTime::currentDateTimeUtc());
    return true;
}

} // namespace tessary
