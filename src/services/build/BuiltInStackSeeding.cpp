/*
 * Works in three steps that must keep their order: retired stacks are deleted and saved first, so
 * the refresh and the comparison with the catalogue deal only with the stacks that stay. The
 * deletion has its own save, so it stays stored even when the later save for refreshed and
 * inserted stacks fails. With nothing to change, neither save runs.
 */
#include "services/build/BuiltInStackSeeding.h"

#include "core/Log.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/Stack.h"
#include "services/build/BuiltInStackCatalogue.h"

#include <QSet>

namespace tessary {

namespace {

const QString logCategory = QStringLiteral("Main UI");

} // namespace

std::expected<BuiltInStackSeeding::Result, StoreError> BuiltInStackSeeding::run(ModelContext &context)
{
    Result result;
    FetchDescriptor builtIns;
    builtIns.predicate = Predicate::equal(QStringLiteral("isBuiltIn"), true);
    auto stacks = context.fetch<Stack>(builtIns);
    if (!stacks)
        return std::unexpected(stacks.error());
    // Both fetches come before the first change, so a failed read returns with the store
    // untouched.
    auto projects = context.fetch<Project>();
    if (!projects)
        return std::unexpected(projects.error());

    const QList<Stack *> remaining = Stack::removeRetiredBuiltIns(*stacks, *projects, context);
    if (remaining.size() < stacks->size()) {
        result.removed = int(stacks->size() - remaining.size());
        if (auto saved = context.save(); !saved) {
            Log::error(
                logCategory, QStringLiteral("Failed to remove retired built-in stacks: ") + saved.error().message());
            return std::unexpected(saved.error());
        }
        Log::info(logCategory, QStringLiteral("Removed %1 retired built-in stack(s)").arg(result.removed));
    }

    for (Stack *stack : remaining)
        if (stack->refreshScaffoldCommands())
            ++result.refreshed;

    QSet<QString> identifiers;
    QSet<QString> names;
    for (const Stack *stack : remaining) {
        if (stack->builtInIdentifier())
            identifiers.insert(*stack->builtInIdentifier());
        names.insert(stack->name());
    }
    // A match on either identifier or name keeps an entry out, so a stored stack without an
    // identifier still blocks its catalogue twin by name. With eleven entries and nine matched,
    // two are inserted.
    for (std::unique_ptr<Stack> &entry : BuiltInStackCatalogue::builtInStacks()) {
        if (identifiers.contains(entry->builtInIdentifier().value_or(QString())) || names.contains(entry->name()))
            continue; // an entry not inserted is simply dropped
        context.insert(std::move(entry));
        ++result.inserted;
    }
    if (result.refreshed > 0 || result.inserted > 0) {
        if (auto saved = context.save(); !saved)
            return std::unexpected(saved.error());
    }
    return result;
}

} // namespace tessary
