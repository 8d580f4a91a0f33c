/*
 * Checks stacks in storage and in memory. The store tests write through the model or by raw SQL,
 * reopen, and compare, including how damaged JSON is read and kept. The tests after them use
 * stacks outside any context to cover the tools derived from commands, the catalogue of built-in
 * stacks, and the repair that replaces or removes outdated commands. The repair works against a
 * template from a builder shared by the whole program, so each test that needs one installs its
 * own through a guard, which puts the previous builder back.
 */
#include "models/Stack.h"

#include "StoreFixture.h"

#include "core/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::StoreFixture;

namespace {

// Steps come out enabled and not optional; the test that counts change signals needs this, as it
// switches one off and expects a signal. Each call makes a new id.
StackStep step(const QString &name, const QString &command, qint64 sortOrder = 0)
{
    return StackStep { QUuid::createUuid(), name, "terminal", name + " description", command, false, true, sortOrder };
}

// The values differ from the defaults, so a property lost on the way to storage cannot pass by
// accident. Step ids are new on each call, so a test must keep one definition to compare against.
Stack::Definition laravelDefinition()
{
    Stack::Definition d;
    d.name = "Laravel API";
    d.stackDescription = "RESTful API with Sanctum authentication";
    d.icon = "server.rack";
    d.customIcon = "icon-laravel";
    d.projectType = ProjectType::laravel;
    d.steps = { step("Create Laravel Project", "composer create-project laravel/laravel {name}", 0),
        step("Install Sanctum", "cd {name} && php artisan install:api", 1) };
    d.githubActions
        = { GitHubAction { QUuid::createUuid(), "Laravel Tests", "laravel-tests.yml", "name: Laravel Tests", false } };
    d.isBuiltIn = true;
    d.builtInIdentifier = "laravel-api";
    d.minimumPHPVersion = "8.2";
    d.minimumNodeVersion = "18";
    d.sortOrder = 7;
    d.gitignoreTemplate = "/vendor\n";
    d.envTemplate = "APP_NAME={name}\n";
    return d;
}

// The defaults, built in and named "React", meet both conditions for having a catalogue template.
std::unique_ptr<Stack> stackWithSteps(const QList<StackStep> &steps, bool builtIn = true, QString name = "React")
{
    Stack::Definition d;
    d.name = std::move(name);
    d.isBuiltIn = builtIn;
    d.steps = steps;
    return std::make_unique<Stack>(d);
}

// Installs a catalogue builder (none for an empty one) for the length of a test and puts back the one
// the test program's composition root installed.
struct CatalogueGuard
{
    explicit CatalogueGuard(Stack::BuiltInBuilder builder)
        : previous(Stack::setBuiltInBuilder(std::move(builder)))
    { }
    // Runs also when a failed ASSERT leaves the test early, so later tests still find the
    // program's own builder.
    ~CatalogueGuard() { Stack::setBuiltInBuilder(std::move(previous)); }
    Stack::BuiltInBuilder previous;
};

// A catalogue in which every entry has the given steps.
Stack::BuiltInBuilder catalogueWithSteps(QList<StackStep> steps, QList<int> *builtIndexes = nullptr)
{
    // The steps are copied into the builder, but the index list is held by pointer and must
    // outlive it. As the steps are copied, each built stack has the same step ids under a new
    // stack id.
    return [steps, builtIndexes](int index) {
        if (builtIndexes)
            builtIndexes->append(index);
        auto built = stackWithSteps(steps, true, Stack::builtInCatalogueNames().value(index));
        return built;
    };
}

// Reads the column past the model, to show the stored bytes and not a decoded view. The column
// name is put into the text because SQL parameters can stand only for values.
QByteArray storedColumn(StoreFixture &store, const QUuid &id, const QString &column)
{
    QSqlQuery query(store.context->database());
    query.prepare(QStringLiteral("SELECT \"%1\" FROM stacks WHERE id = ?").arg(column));
    query.addBindValue(uuidText(id));
    // An ASSERT cannot be used here, because it returns without a value; next() is needed to move
    // onto the row before reading it.
    EXPECT_TRUE(query.exec() && query.next());
    return query.value(0).toByteArray();
}

} // namespace

class StackStore : public StoreFixture
{
};

TEST_P(StackStore, EveryPropertyRoundTrips)
{
    const Stack::Definition d = laravelDefinition();
    auto created = std::make_unique<Stack>(d);
    created->setRuntimeId("herd");
    created->setIsDraft(true);
    // The id and time are copied while the test still owns the stack; the insert below takes it
    // over.
    const QUuid id = created->id();
    const QDateTime createdAt = created->createdAt();
    context->insert(std::move(created));
    save();
    reopen();

    Stack *stack = context->find<Stack>(id);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->name(), d.name);
    EXPECT_EQ(stack->stackDescription(), d.stackDescription);
    EXPECT_EQ(stack->icon(), d.icon);
    EXPECT_EQ(stack->customIcon(), d.customIcon);
    EXPECT_EQ(stack->projectType(), ProjectType::laravel);
    EXPECT_EQ(stack->steps(), d.steps);
    EXPECT_EQ(stack->githubActions(), d.githubActions);
    EXPECT_TRUE(stack->isBuiltIn());
    EXPECT_EQ(stack->builtInIdentifier(), d.builtInIdentifier);
    EXPECT_EQ(stack->createdAt(), createdAt);
    // Setting the runtime and the draft flag above must not have moved updatedAt.
    EXPECT_EQ(stack->updatedAt(), createdAt);
    EXPECT_EQ(stack->minimumPHPVersion(), d.minimumPHPVersion);
    EXPECT_EQ(stack->minimumNodeVersion(), d.minimumNodeVersion);
    EXPECT_EQ(stack->sortOrder(), 7);
    EXPECT_EQ(stack->runtimeId(), "herd");
    EXPECT_EQ(stack->gitignoreTemplate(), d.gitignoreTemplate);
    EXPECT_EQ(stack->envTemplate(), d.envTemplate);
    EXPECT_TRUE(stack->isDraft());
    // The type is stored as its raw text, so changing that text would affect rows already written.
    EXPECT_EQ(storedColumn(*this, id, "projectType"), "Laravel");

    // One object per stored row: two fetches give the same handle.
    const auto all = fetchAll<Stack>();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first(), stack);

    // Absent optionals stay absent.
    stack->setCustomIcon(std::nullopt);
    stack->setMinimumNodeVersion(std::nullopt);
    stack->setSteps({});
    save();
    reopen();
    // The handle is fetched again, as the one from before reopen() must not be used.
    stack = context->find<Stack>(id);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->customIcon(), std::nullopt);
    EXPECT_EQ(stack->minimumNodeVersion(), std::nullopt);
    EXPECT_TRUE(stack->steps().isEmpty());
}

TEST_P(StackStore, CreationSetsIdentityTimesAndDefaults)
{
    const Stack a(Stack::Definition {});
    const Stack b(Stack::Definition {});
    EXPECT_NE(a.id(), b.id());
    EXPECT_FALSE(a.id().isNull());
    EXPECT_EQ(a.createdAt(), a.updatedAt());
    EXPECT_LE(a.createdAt(), QDateTime::currentDateTimeUtc());
    EXPECT_EQ(a.runtimeId(), std::nullopt);
    EXPECT_FALSE(a.isDraft());
    EXPECT_EQ(a.sortOrder(), 0);
    // A stack belongs to no context until it is inserted.
    EXPECT_EQ(a.modelContext(), nullptr);

    // The schema's declared defaults fill a row written without sortOrder and isDraft.
    const QUuid id = QUuid::createUuid();
    rawSql(QStringLiteral("INSERT INTO stacks (id, name, stackDescription, icon, projectType, steps, githubActions, "
                          "isBuiltIn, createdAt, updatedAt) VALUES ('%1', 'Raw', '', 'bolt', 'WordPress', '[]', '[]', "
                          "0, 0, 0)")
               .arg(uuidText(id)));
    Stack *raw = context->find<Stack>(id);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->sortOrder(), 0);
    EXPECT_FALSE(raw->isDraft());
    EXPECT_EQ(raw->projectType(), ProjectType::wordpress);
}

TEST_P(StackStore, NonDraftPredicateLeavesDraftsOut)
{
    for (const char *name : { "One", "Draft", "Two" }) {
        Stack::Definition d;
        d.name = name;
        auto stack = std::make_unique<Stack>(d);
        stack->setIsDraft(QString::fromLatin1(name) == "Draft");
        context->insert(std::move(stack));
    }
    // Sorting by name makes the expected lists independent of insertion order.
    FetchDescriptor descriptor { Stack::nonDraftPredicate(), { { "name", true } }, std::nullopt };
    auto names = [&] {
        // Fetches anew on each call, so the same lambda works before and after the reopen without
        // holding old handles.
        QStringList list;
        for (Stack *stack : fetchAll<Stack>(descriptor))
            list.append(stack->name());
        return list;
    };
    EXPECT_EQ(names(), (QStringList { "One", "Two" })); // unsaved changes count too
    save();
    reopen();
    EXPECT_EQ(names(), (QStringList { "One", "Two" }));
    // The draft is still stored; only fetches that use the predicate leave it out.
    EXPECT_EQ(context->fetchCount<Stack>(), 3);
    // Both calls must return a reference to one shared object.
    EXPECT_EQ(&Stack::nonDraftPredicate(), &Stack::nonDraftPredicate());
}

TEST_P(StackStore, DamagedListElementsAreSkippedAndUnreadableBytesSurvive)
{
    const QList<StackStep> steps = laravelDefinition().steps;
    QJsonObject lacksCommand = steps[0].toJson();
    lacksCommand.remove("command");
    // Four elements go in: a good step, one without its command, a plain string and another good
    // step. The two good ones must come back in their order.
    const QJsonArray damaged { steps[0].toJson(), lacksCommand, "not an object", steps[1].toJson() };
    const QUuid id = QUuid::createUuid();
    QSqlQuery insert(context->database());
    insert.prepare("INSERT INTO stacks (id, name, stackDescription, icon, projectType, steps, githubActions, "
                   "isBuiltIn, createdAt, updatedAt) VALUES (?, 'Damaged', '', 'bolt', 'Laravel', ?, ?, 0, 0, 0)");
    insert.addBindValue(uuidText(id));
    insert.addBindValue(QJsonDocument(damaged).toJson(QJsonDocument::Compact));
    // Not JSON at all, so the whole list reads as empty and no single element can be skipped.
    insert.addBindValue(QByteArray("garbage{"));
    ASSERT_TRUE(insert.exec());

    Stack *stack = context->find<Stack>(id);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->steps(), steps);
    EXPECT_TRUE(stack->githubActions().isEmpty());

    // Editing another field leaves the undecodable bytes exactly as they were.
    stack->setName("Renamed");
    save();
    // Had the save encoded the list as it was read, the column would now hold an empty array and
    // the original bytes would be lost.
    EXPECT_EQ(storedColumn(*this, id, "githubActions"), "garbage{");
    reopen();
    ASSERT_NE(context->find<Stack>(id), nullptr);
    EXPECT_EQ(context->find<Stack>(id)->name(), "Renamed");
    EXPECT_EQ(context->find<Stack>(id)->steps(), steps);
}

// The launch repair rewrites the whole step list; a list with an entry it could not read is left as it
// is, so the repair never throws that entry away.
TEST_P(StackStore, RefreshLeavesAListWithAnUnreadableStepAlone)
{
    const QString legacy = "npm create vite@latest {name} -- --template react-ts";
    // The template has a step of the same name with a newer command, so a replacement is at hand
    // and only the unreadable entry holds the repair back.
    const CatalogueGuard guard(catalogueWithSteps({ step("Create React App", legacy + " --no-interactive") }));
    QJsonObject damagedStep = step("Setup", "npm install").toJson();
    damagedStep.remove("icon");
    const QByteArray stored = QJsonDocument(QJsonArray { step("Create React App", legacy).toJson(), damagedStep })
                                  .toJson(QJsonDocument::Compact);
    const QUuid id = QUuid::createUuid();
    QSqlQuery insert(context->database());
    insert.prepare("INSERT INTO stacks (id, name, stackDescription, icon, projectType, steps, githubActions, "
                   "isBuiltIn, createdAt, updatedAt) VALUES (?, 'React', '', 'bolt', 'Static Site', ?, '[]', 1, 0, 0)");
    insert.addBindValue(uuidText(id));
    insert.addBindValue(stored);
    ASSERT_TRUE(insert.exec());

    Stack *stack = context->find<Stack>(id);
    ASSERT_NE(stack, nullptr);
    // Only the first step is readable; writing this list back would drop the second one.
    ASSERT_EQ(stack->steps().size(), 1);
    EXPECT_FALSE(stack->refreshScaffoldCommands());
    // A refused repair must not even mark the stack as changed, or the next save would touch the
    // row.
    EXPECT_FALSE(context->hasChanges());
    save();
    EXPECT_EQ(storedColumn(*this, id, "steps"), stored);
}

TEST_P(StackStore, WritesNotifyOnlyOnChange)
{
    Stack *stack = context->insert(std::make_unique<Stack>(laravelDefinition()));
    // Saved before the spies are attached, so they count only the edits below and the final
    // hasChanges() reflects those alone.
    save();
    QSignalSpy changed(stack, &Record::changed);
    QSignalSpy contextChanged(context.get(), &ModelContext::recordsChanged);
    stack->setName("Laravel API"); // equal: nothing
    stack->setSteps(stack->steps()); // equal: nothing
    EXPECT_EQ(changed.count(), 0);
    // The order was 7, so this is a real change and must give one signal.
    stack->setSortOrder(3);
    QList<StackStep> steps = stack->steps();
    steps[0].isEnabled = false;
    stack->setSteps(steps);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[0][0].toString(), "sortOrder");
    EXPECT_EQ(changed[1][0].toString(), "steps");
    // Only a lower bound: the context may report more often than the record does.
    EXPECT_GE(contextChanged.count(), 2);
    EXPECT_EQ(contextChanged[0][0].toString(), "Stack");
    EXPECT_TRUE(context->hasChanges());
}

// Runs the store tests above for both kinds of store; the plain tests below use stacks that are
// not inserted anywhere.
INSTANTIATE_TEST_SUITE_P(Stores, StackStore, testing::Bool(), tessary::test::storeKindName);

TEST(StackTest, RequiredToolsFollowTheRuleTable)
{
    // A tool counts when it starts a command or a part after "&&", so "echo composer" gives
    // nothing. It also needs something after it: a bare "npm" gives nothing. Case is ignored,
    // runners count as their tool, so NPX gives npm and bunx gives bun, and cargo is reported as
    // rust. A tool used twice is listed once.
    const QList<std::pair<QStringList, QStringList>> cases = {
        { { "composer create-project laravel/laravel {name}", "cd {name} && npm install", "php artisan key:generate" },
            { "composer", "npm" } },
        { { "cd {name} && herd link --secure" }, { "herd" } },
        { { "wp core download" }, { "wp" } },
        { { "cd {name} && cargo fetch --manifest-path src-tauri/Cargo.toml" }, { "rust" } },
        { { "npm" }, {} },
        { { "NPX create-react-app {name}" }, { "npm" } },
        { { "cd {name} && pnpm install && yarn build" }, { "pnpm", "yarn" } },
        { { "bunx create-vite {name}", "cd x && bun install" }, { "bun" } },
        { { "git init", "laravel new {name}", "symfony new {name}" }, { "git", "laravel", "symfony" } },
        { { "echo composer" }, {} },
        { { "mkdir -p {name}" }, {} },
        { {}, {} },
    };
    for (const auto &[commands, expected] : cases) {
        QList<StackStep> steps;
        for (const QString &command : commands)
            steps.append(step("s", command));
        EXPECT_EQ(stackWithSteps(steps)->requiredTools(), expected) << commands.join(" | ").toStdString();
    }

    // Disabled and optional steps count like enabled ones.
    StackStep off = step("off", "yarn install");
    off.isEnabled = false;
    off.isOptional = true;
    EXPECT_EQ(stackWithSteps({ off })->requiredTools(), QStringList { "yarn" });
}

TEST(StackTest, CatalogueNamesAndConstants)
{
    EXPECT_EQ(Stack::builtInCatalogueNames().size(), 11);
    EXPECT_EQ(Stack::builtInCatalogueIndex("Laravel API"), 0);
    EXPECT_EQ(Stack::builtInCatalogueIndex("WooCommerce"), 4);
    EXPECT_EQ(Stack::builtInCatalogueIndex("Tauri"), 10);
    // An unknown name gives 11, one past the last index, so callers must compare with the size
    // before using the result. Names match exactly, including case and spaces.
    for (const char *name : { "woocommerce", "Laravel", "", "React " })
        EXPECT_EQ(Stack::builtInCatalogueIndex(name), 11) << name;

    EXPECT_EQ(Stack::legacyScaffoldCommands().size(), 5);
    // The two iterators come from separate calls, so this relies on the function returning a
    // reference to one list.
    const auto tailwind = std::find_if(Stack::legacyScaffoldCommands().cbegin(), Stack::legacyScaffoldCommands().cend(),
        [](const QString &c) { return c.startsWith("cat > {name}/tailwind"); });
    ASSERT_NE(tailwind, Stack::legacyScaffoldCommands().cend());
    // Outdated commands are recognised by exact comparison, so one changed character here would
    // make the repair miss stored steps; length and line count catch such a slip.
    EXPECT_EQ(tailwind->size(), 325);
    EXPECT_EQ(tailwind->count('\n'), 17);
    EXPECT_FALSE(tailwind->endsWith('\n'));
    EXPECT_EQ(Stack::retiredBuiltInIdentifiers(), QSet<QString> { "electrobun" });
}

TEST(StackTest, BuiltInTemplateOnlyForBuiltInCatalogueNames)
{
    // Declared before the guard, so that it outlives the builder that holds a pointer to it.
    QList<int> built;
    const CatalogueGuard guard(catalogueWithSteps({ step("Create", "npm create vite@latest {name}") }, &built));
    EXPECT_EQ(stackWithSteps({}, false, "React")->builtInTemplate(), nullptr);
    EXPECT_EQ(stackWithSteps({}, true, "My React")->builtInTemplate(), nullptr);
    // Both refusals must come before the builder is called, so nothing is built for them.
    EXPECT_TRUE(built.isEmpty());

    auto stack = stackWithSteps({}, true, "NativePHP");
    auto first = stack->builtInTemplate();
    auto second = stack->builtInTemplate();
    ASSERT_TRUE(first && second);
    // NativePHP is at index 8, and two calls build twice: templates are not cached, and each
    // caller gets its own object.
    EXPECT_EQ(built, (QList<int> { 8, 8 }));
    EXPECT_NE(first->id(), second->id());
    EXPECT_EQ(first->modelContext(), nullptr);
}

TEST(StackTest, WithoutCatalogueNothingHasATemplate)
{
    // An empty builder stands for a program with no catalogue installed.
    const CatalogueGuard none({});
    auto stack = stackWithSteps({ step("Create", "npm create vite@latest {name} -- --template react-ts") });
    EXPECT_EQ(stack->builtInTemplate(), nullptr);
    // The command is an outdated one, but without a template the repair cannot choose between
    // replacing and removing it, so it does nothing.
    EXPECT_FALSE(stack->refreshScaffoldCommands());
}

TEST(StackTest, RefreshReplacesAndRemovesLegacySteps)
{
    const QString viteLegacy = "npm create vite@latest {name} -- --template react-ts";
    const QString tailwindLegacy = "npm install -D tailwindcss postcss autoprefixer && npx tailwindcss init -p";
    // The template decides what happens to an outdated step. "Create React App" is in it and gets
    // the newer command, while neither of the Tailwind steps is, so both are removed.
    const CatalogueGuard guard(catalogueWithSteps({
        step("Create React App", "npm create vite@latest {name} -- --template react-ts --no-interactive"),
        step("Install Dependencies", "cd {name} && npm install"),
    }));

    const QList<StackStep> steps = {
        step("Create React App", viteLegacy, 0),
        step("Setup Tailwind", tailwindLegacy, 1),
        step("Install Dependencies", "cd {name} && npm install", 2),
        step("Setup Tailwind Again", tailwindLegacy, 3),
        step("Init Git", "git init", 4),
    };
    auto stack = stackWithSteps(steps);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    // Set a minute back, so the new time is clearly later however coarse the clock is.
    stack->setUpdatedAt(before);

    ASSERT_TRUE(stack->refreshScaffoldCommands());
    const QList<StackStep> after = stack->steps();
    ASSERT_EQ(after.size(), 3);
    // A replaced step keeps its id and takes only the command from the template.
    EXPECT_EQ(after[0].id, steps[0].id);
    EXPECT_EQ(after[0].command, "npm create vite@latest {name} -- --template react-ts --no-interactive");
    EXPECT_EQ(after[0].sortOrder, 0);
    // Compares the whole step to show that only the order changed. Orders 1 and 3 were removed, so
    // the remaining 0, 2 and 4 become 0, 1 and 2.
    EXPECT_EQ(after[1],
        (StackStep {
            steps[2].id, steps[2].name, steps[2].icon, steps[2].stepDescription, steps[2].command, false, true, 1 }));
    EXPECT_EQ(after[2].id, steps[4].id);
    EXPECT_EQ(after[2].sortOrder, 2);
    EXPECT_GT(stack->updatedAt(), before);

    // A second run finds nothing left to repair.
    const QDateTime repairedAt = stack->updatedAt();
    // The new command is not on the outdated list, so repeating the repair changes neither the
    // steps nor the time.
    EXPECT_FALSE(stack->refreshScaffoldCommands());
    EXPECT_EQ(stack->updatedAt(), repairedAt);
}

TEST(StackTest, RefreshRemovesTheMiddleOfThreeSteps)
{
    // No step name matches this template. The outdated step is therefore removed, while the two
    // ordinary ones stay, because missing from the template is no reason for removal by itself.
    const CatalogueGuard guard(catalogueWithSteps({ step("Other", "echo") }));
    auto stack = stackWithSteps({ step("A", "mkdir -p {name}", 0),
        step("Tailwind", "cd {name} && npm install -D tailwindcss postcss autoprefixer && npx tailwindcss init -p", 1),
        step("C", "cd {name} && npm install", 2) });
    ASSERT_TRUE(stack->refreshScaffoldCommands());
    const auto after = stack->steps();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].name, "A");
    EXPECT_EQ(after[1].name, "C");
    // The last step moves up from 2 to 1 to close the gap.
    EXPECT_EQ(after[1].sortOrder, 1);
}

TEST(StackTest, RefreshLeavesOrdinaryStacksAlone)
{
    const QString legacy = "npm create astro@latest {name} -- --template minimal --no-git --no-install";
    const CatalogueGuard guard(catalogueWithSteps({ step("Create Astro Project", legacy) }));
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-1);

    // Each case breaks one condition of the repair. The list is filled step by step because an
    // initializer list would have to copy the owning pointers.
    std::vector<std::pair<const char *, std::unique_ptr<Stack>>> cases;
    cases.emplace_back("not built in", stackWithSteps({ step("Create Astro Project", legacy) }, false, "JAMstack"));
    cases.emplace_back("name outside the catalogue", stackWithSteps({ step("Gone", legacy) }, true, "Astro"));
    cases.emplace_back("no steps", stackWithSteps({}, true, "JAMstack"));
    // The template still uses this command, so there is nothing newer to put in and the step must
    // not be removed either.
    cases.emplace_back(
        "template has the same command", stackWithSteps({ step("Create Astro Project", legacy) }, true, "JAMstack"));
    // The added space makes this an ordinary command. Since the template has no step named "Gone",
    // a looser match would remove the step and fail the test.
    cases.emplace_back("one character off", stackWithSteps({ step("Gone", legacy + " ") }, true, "JAMstack"));
    for (const auto &[label, stack] : cases) {
        // Set before the call, so that even a repair that only touched the time would show.
        stack->setUpdatedAt(old);
        const QList<StackStep> before = stack->steps();
        EXPECT_FALSE(stack->refreshScaffoldCommands()) << label;
        EXPECT_EQ(stack->steps(), before) << label;
        EXPECT_EQ(stack->updatedAt(), old) << label;
    }
}
