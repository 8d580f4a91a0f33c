#pragma once

#include "models/ProjectType.h"

#include <QString>

#include <memory>
#include <optional>

namespace tessary {

class Project;
class ProjectGroup;
class Stack;

// A project keeps its folder once per machine in `devicePaths`, keyed by this machine's identifier
// (deviceIdentifier(): the settings, else the keyring). The record does not look that identifier up
// itself; these two do, for the creation pipeline and the import.

// A new project, not yet inserted, whose `devicePaths` maps this machine to `path` (also when `path`
// is empty); every other property as the record's constructor sets it.
std::unique_ptr<Project> makeProject(const QString &name, const QString &path, ProjectType type,
    ProjectGroup *group = nullptr, Stack *stack = nullptr, bool isDraft = false);

// Sets this machine's folder (entries of other machines stay) and `path`; with no folder, removes this
// machine's entry and empties `path`. Leaves `updatedAt` alone.
void setPathForThisDevice(Project &project, const std::optional<QString> &folder);

} // namespace tessary
