/*
 * Works out which environment variables a build step's process gets, so that a command can name a
 * secret instead of holding it. stepEnvironment collects candidates from the configuration,
 * environmentForStep adds the database login and keeps those whose names occur in the step's
 * command, and buildEnvironment merges the results for a list of steps. No state is kept between
 * calls.
 */
#include "services/creation/steps/BuildStepEnvironment.h"

#include "services/creation/steps/ProjectFileSteps.h"

namespace tessary {

namespace {

const QString sshPasswordVariable = QStringLiteral("TESSARY_SSH_PASSWORD");

} // namespace

QMap<QString, QString> BuildStepEnvironment::stepEnvironment(const StepGenerationInput &input)
{
    QMap<QString, QString> environment;
    if (input.source == ProjectSource::copyFromServer && !input.sshCopyPassword.isEmpty())
        environment.insert(sshPasswordVariable, input.sshCopyPassword);
    if (const auto &wordpress = input.configuration.wordpressSettings)
        environment.insert(wordpress->environment(input.configuration.projectName));
    return environment;
}

QMap<QString, QString> BuildStepEnvironment::environmentForStep(const StepGenerationInput &input, const BuildStep &step)
{
    QMap<QString, QString> candidates = stepEnvironment(input);
    candidates.insert(
        LocalDatabaseLogin::environment(input.localDatabaseLogin, input.configuration.isOverwriteApproved()));
    QMap<QString, QString> environment;
    // The ".env" text is not among the candidates: it is generated only when the command names its
    // variable.
    if (step.kind == BuildStep::Kind::shell && step.command.contains(ProjectFileSteps::envFileVariable()))
        environment.insert(ProjectFileSteps::envFileVariable(), ProjectFileSteps::envFileText(input));
    if (step.kind != BuildStep::Kind::shell)
        return environment;
    // A plain substring search decides: a command without "TESSARY_SSH_PASSWORD" in its text never
    // receives the password.
    for (auto it = candidates.cbegin(); it != candidates.cend(); ++it)
        if (step.command.contains(it.key()))
            environment.insert(it.key(), it.value());
    return environment;
}

QMap<QString, QString> BuildStepEnvironment::buildEnvironment(
    const StepGenerationInput &input, const QList<BuildStep> &steps)
{
    QMap<QString, QString> environment;
    for (const BuildStep &step : steps)
        environment.insert(environmentForStep(input, step));
    return environment;
}

} // namespace tessary
