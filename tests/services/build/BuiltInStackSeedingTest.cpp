/*
 * Seeds the built-in stacks into a store and removes the retired ones, checking both against a
 * catalogue of 11 entries. Stacks are put in through storedStack and saved,
 * BuiltInStackSeeding::run or Stack::removeRetiredBuiltIns then works on the same context, and the
 * results are read back with fetchAll. Tests that must prove something reached the store call
 * reopen first, so that the counts don't come from objects still held in memory. The fixture is
 * parameterised, so the tests run once for each store kind.
 */
#include "services/build/BuiltInStackSeeding.h"

#include "models/Project.h"
#include "models/Stack.h"
#include "services/build/BuiltInStackCatalogue.h"

#include "StoreFixture.h"

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::StoreFixture;

namespace {

// The context owns the inserted stack and the caller gets a plain pointer to it. Nothing is saved
// here, so a test calls save itself before it relies on hasChanges or on the stored rows.
Stack *storedStack(ModelContext &context, const QString &name, bool builtIn, std::optional<QString> identifier)
{
    Stack::Definition definition;
    definition.name = name;
    definition.isBuiltIn = builtIn;
    definition.builtInIdentifier = std::move(identifier);
    return context.insert(std::make_unique<Stack>(definition));
}

QStringList names(const QList<Stack *> &stacks)
{
    QStringList result;
    for (const Stack *stack : stacks)
        result.append(stack->name());
    return result;
}

} // namespace

class BuiltInStackSeedingTest : public StoreFixture
{
};

TEST_P(BuiltInStackSeedingTest, AFreshStoreGetsTheWholeCatalogueOnce)
{
    const auto first = BuiltInStackSeeding::run(*context);
    ASSERT_TRUE(first) << qPrintable(first.error().message());
    EXPECT_EQ(first->inserted, 11);
    reopen();
    const QList<Stack *> stacks = fetchAll<Stack>();
    ASSERT_EQ(stacks.size(), 11);
    for (const Stack *stack : stacks)
        EXPECT_TRUE(stack->isBuiltIn());

    const auto second = BuiltInStackSeeding::run(*context);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->inserted, 0);
    EXPECT_EQ(second->removed, 0);
    // The second run must leave no pending change as well as report zeros, so a start with a full
    // catalogue costs no write.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(fetchAll<Stack>().size(), 11);
}

TEST_P(BuiltInStackSeedingTest, MissingEntriesAreFoundByIdentifierAndByName)
{
    // A stored built-in without an identifier but with a catalogue name still counts as that entry; so
    // does one with the identifier under an older name. A user's own stack of the same name does not.
    storedStack(*context, "React", true, std::nullopt);
    storedStack(*context, "Astro (old name)", true, "jamstack");
    storedStack(*context, "Tauri", false, std::nullopt);
    save();
    const auto result = BuiltInStackSeeding::run(*context);
    ASSERT_TRUE(result);
    // Of the 11 entries, React is matched by its name and jamstack by its identifier, which leaves
    // 9 to insert. The user's Tauri isn't a built-in, so the catalogue's own Tauri is among those
    // 9 and the name is stored twice.
    EXPECT_EQ(result->inserted, 9);
    reopen();
    QStringList stored = names(fetchAll<Stack>());
    EXPECT_EQ(stored.count("React"), 1);
    EXPECT_EQ(stored.count("JAMstack"), 0);
    EXPECT_EQ(stored.count("Tauri"), 2);
}

TEST_P(BuiltInStackSeedingTest, RetiredBuiltInsGoUnlessAProjectUsesThem)
{
    Stack *unused = storedStack(*context, "Electrobun", true, "electrobun");
    Stack *used = storedStack(*context, "Electrobun 2", true, "electrobun");
    Stack *mine = storedStack(*context, "My Electrobun", false, "electrobun");
    Stack *noIdentifier = storedStack(*context, "Old", true, std::nullopt);
    Stack *otherCase = storedStack(*context, "Shouty", true, "Electrobun");
    auto project = std::make_unique<Project>("app", "", ProjectType::staticSite, nullptr, used);
    context->insert(std::move(project));
    save();
    // The id is copied while the stack still exists, because the removal below deletes the object
    // behind the pointer.
    const QUuid unusedId = unused->id();

    const QList<Stack *> all { unused, used, mine, noIdentifier, otherCase };
    const QList<Project *> projects = fetchAll<Project>();
    const QList<Stack *> remaining = Stack::removeRetiredBuiltIns(all, projects, *context);
    // One of the five goes. "Electrobun 2" is used by the project, "My Electrobun" isn't built in,
    // "Old" has no identifier to judge by, and "Shouty" has "Electrobun" with a capital, which
    // doesn't match the retired identifier. The order of the input is kept.
    EXPECT_EQ(names(remaining), (QStringList { "Electrobun 2", "My Electrobun", "Old", "Shouty" }));
    EXPECT_TRUE(context->hasChanges()) << "deleted, not yet saved";
    save();
    reopen();
    EXPECT_EQ(context->find<Stack>(unusedId), nullptr);
    EXPECT_EQ(fetchAll<Stack>().size(), 4);
}

TEST_P(BuiltInStackSeedingTest, RemovalEdgeCases)
{
    EXPECT_TRUE(Stack::removeRetiredBuiltIns({}, {}, *context).isEmpty());
    Stack *kept = storedStack(*context, "Laravel API", true, "laravel-api");
    Stack *retired = storedStack(*context, "Electrobun", true, "electrobun");
    save();
    const QList<Stack *> none { kept };
    EXPECT_EQ(Stack::removeRetiredBuiltIns(none, {}, *context), none);
    EXPECT_FALSE(context->hasChanges()) << "nothing retired, nothing pending";
    const QList<Stack *> both { kept, retired };
    EXPECT_EQ(Stack::removeRetiredBuiltIns(both, {}, *context), none) << "with no projects every retired one goes";

    const auto seeded = BuiltInStackSeeding::run(*context);
    ASSERT_TRUE(seeded);
    // The stored laravel-api counts as one of the 11 entries, so 10 are inserted. The retired
    // electrobun stack was no catalogue entry and doesn't change the sum.
    EXPECT_EQ(seeded->inserted, 10);
}

INSTANTIATE_TEST_SUITE_P(Stores, BuiltInStackSeedingTest, testing::Bool(), tessary::test::storeKindName);
