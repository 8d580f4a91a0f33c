#pragma once

namespace tessary {

class ProjectCreationViewModel;

// How far the build of a saved draft has come, kept in the draft project so it can be resumed; and,
// once the build completed, the draft made an ordinary project without its resume data. Both do
// nothing for a build that belongs to no draft; a save that fails leaves the change in memory.
class DraftProgress
{
public:
    static void record(ProjectCreationViewModel &model, int completedStep);
    static void finalize(ProjectCreationViewModel &model);
};

} // namespace tessary
