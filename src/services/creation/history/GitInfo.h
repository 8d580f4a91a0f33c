#pragma once

#include <QString>

#include <optional>

namespace tessary {

// What the git reader knows of a repository.
struct GitInfo
{
    // The address of the remote "origin", as configured.
    std::optional<QString> remoteUrl;
    // The checked-out branch; absent on a detached head.
    std::optional<QString> currentBranch;

    bool operator==(const GitInfo &) const = default;
};

} // namespace tessary
