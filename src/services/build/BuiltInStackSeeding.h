#pragma once

#include "models/StoreError.h"

#include <expected>

namespace tessary {

class ModelContext;

// Brings the store's built-in stacks in line with the catalogue, as the launch migrations do at every
// start: the retired built-in stacks no project uses are deleted, the remaining ones get the
// catalogue's current scaffold commands, and the catalogue entries the store lacks (by built-in
// identifier and by name) are inserted. Each change is saved; a fresh store gets all eleven stacks.
// GUI thread, on the store's main context.
struct BuiltInStackSeeding
{
    struct Result
    {
        int removed = 0;
        int refreshed = 0;
        int inserted = 0;
    };

    static std::expected<Result, StoreError> run(ModelContext &context);
};

} // namespace tessary
