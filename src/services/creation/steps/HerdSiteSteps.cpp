/*
 * Builds the steps that register a new site with the local host, secure it and set its PHP
 * version. herdLinkSteps gives the link and certificate steps together, while stackSecureStep and
 * isolateStep give single steps that the stack generator places among the stack's own commands.
 * They all run in the project folder, which must exist by then.
 */
#include "services/creation/steps/HerdSiteSteps.h"

#include "core/ShellQuote.h"

#include <QObject>

namespace tessary {

namespace {

QString domainOf(const StepGenerationInput &input)
{
    const auto &configuration = input.configuration;
    return configuration.herdSettings ? configuration.herdSettings->domain(configuration.projectName)
                                      : BuildConfiguration::HerdSettings {}.domain(configuration.projectName);
}

// "herd secure" names no site, so it acts on the one belonging to its working directory and has to
// come after the link.
BuildStep secureStep(const StepGenerationInput &input, const QString &description, bool optional)
{
    BuildStep step(QObject::tr("Secure with SSL"), QStringLiteral("lock.fill"), description,
        QStringLiteral("herd secure"), input.configuration.projectFolderPath());
    step.isOptional = optional;
    return step;
}

} // namespace

QList<BuildStep> HerdSiteSteps::herdLinkSteps(const StepGenerationInput &input)
{
    const auto &herd = input.configuration.herdSettings;
    if (!herd || !herd->linkToHerd)
        return {};
    const QString domain = domainOf(input);
    QList<BuildStep> steps;
    steps.append(BuildStep(QObject::tr("Link to Herd"), QStringLiteral("link"),
        QObject::tr("Register %1 with Laravel Herd").arg(domain), QStringLiteral("herd link ") + shellQuote(domain),
        input.configuration.projectFolderPath()));
    // Optional here, unlike in stackSecureStep, which shares the command but passes false.
    if (herd->secureWithSSL)
        steps.append(secureStep(input, QObject::tr("Issue a TLS certificate for %1").arg(domain), true));
    return steps;
}

BuildStep HerdSiteSteps::stackSecureStep(const StepGenerationInput &input)
{
    return secureStep(input, QObject::tr("Generate SSL certificate for HTTPS access"), false);
}

BuildStep HerdSiteSteps::isolateStep(const StepGenerationInput &input, const QString &majorMinorVersion)
{
    return BuildStep(QObject::tr("Isolate PHP Version"), QStringLiteral("arrow.triangle.branch"),
        QObject::tr("Set site to use PHP %1").arg(majorMinorVersion),
        QStringLiteral("herd isolate ") + shellQuote(QStringLiteral("php@") + majorMinorVersion),
        input.configuration.projectFolderPath());
}

} // namespace tessary
