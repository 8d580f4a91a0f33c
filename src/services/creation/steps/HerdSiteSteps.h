#pragma once

#include "models/BuildStep.h"
#include "services/creation/steps/StepGenerationInput.h"

#include <QList>
#include <QString>

namespace tessary {

// The steps that have the local host serve the new site: link, TLS certificate and PHP version. Written
// for Laravel Herd's tool; the generator rewords them for another host. Domains are quoted for the shell.
class HerdSiteSteps
{
public:
    // "Link to Herd", then an optional "Secure with SSL" when TLS is on; empty without Herd settings or
    // with linking off. Used after a clone, an import and a server copy.
    static QList<BuildStep> herdLinkSteps(const StepGenerationInput &input);
    // The secure step a stack gets right after its own "herd link".
    static BuildStep stackSecureStep(const StepGenerationInput &input);
    // "Isolate PHP Version" for a major.minor version such as 8.2.
    static BuildStep isolateStep(const StepGenerationInput &input, const QString &majorMinorVersion);
};

} // namespace tessary
