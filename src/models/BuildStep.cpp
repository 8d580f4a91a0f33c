/*
 * Gives each newly constructed step a random identifier, so two steps built from equal arguments
 * still differ, while copies stay equal.
 */
#include "models/BuildStep.h"

namespace tessary {

BuildStep::BuildStep(const QString &name, const QString &icon, const QString &stepDescription, const QString &command,
    const std::optional<QString> &workingDirectory, Kind kind)
    : id(QUuid::createUuid())
    , name(name)
    , icon(icon)
    , stepDescription(stepDescription)
    , command(command)
    , workingDirectory(workingDirectory)
    , kind(kind)
{ }

} // namespace tessary
