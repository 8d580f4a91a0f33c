#pragma once

#include "models/ProjectHealth.h"

namespace tessary {

class Project;

// Answers, at once and without input or output of its own, whether a project is in good shape.
// Callers hold it through this interface; the evaluation itself lives with the health checks.
class HealthCheckService
{
public:
    virtual ~HealthCheckService() = default;

    // The project's current health, on the main thread; never fails and starts no work.
    virtual ProjectHealth evaluate(const Project &project) const = 0;
};

} // namespace tessary
