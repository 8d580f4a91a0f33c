#pragma once

#include "models/BuildState.h"

#include <QStringList>

namespace tessary {

class ModelContext;
class Project;

// What the background creation session needs of a creation that runs without its sheet; the creation
// view model provides it.
class BackgroundBuild
{
public:
    virtual ~BackgroundBuild() = default;

    virtual BuildState buildState() const = 0;
    virtual QString projectName() const = 0;
    // The names of the build's steps, in order.
    virtual QStringList stepNames() const = 0;
    // The share of the whole build done, from 0 to 1.
    virtual double progress() const = 0;
    // Adds the built project to the context (only once: a second call returns the project added before).
    virtual Project *finalizeProject(ModelContext &context) = 0;
};

} // namespace tessary
