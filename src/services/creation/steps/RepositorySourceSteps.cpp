#include "services/creation/steps/RepositorySourceSteps.h"

#include "core/ShellQuote.h"
#include "services/creation/steps/CreationRules.h"
#include "services/creation/steps/HerdSiteSteps.h"

#include <QObject>

namespace tessary {

namespace {

// A command that only reports why the step cannot run and fails; `(exit 1)` rather than `exit`, so a
// build shell that runs it stays alive.
QString cloneCommand(const StepGenerationInput &input)
{
    const QString url = input.configuration.gitSettings.remoteUrl.trimmed();
    const QString branch = input.cloneBranch.trimmed();
    // The address is judged before the branch, so when both are refused the user reads the reason
    // for the address.
    if (const auto error = CreationRules::cloneUrlError(url))
        return CreationRules::refusingCommand(*error);
    if (const auto error = CreationRules::cloneBranchError(branch))
        return CreationRules::refusingCommand(*error);
    // With no branch given, both strings stay empty and git checks out the remote's default
    // branch. With one, the name check is joined by &&, so a malformed name fails before any
    // connection is made.
    QString command;
    QString branchOption;
    if (!branch.isEmpty()) {
        // git itself decides what a branch name may be.
        command
            = QStringLiteral("git check-ref-format --branch ") + shellQuote(branch) + QStringLiteral(" >/dev/null && ");
        branchOption = QStringLiteral(" --branch ") + shellQuote(branch);
    }
    // No transport helper even where the user's git configuration allows one.
    command += QStringLiteral("git -c protocol.ext.allow=never clone") + branchOption + QStringLiteral(" -- ")
        + shellQuote(url) + QLatin1Char(' ') + shellQuote(input.configuration.projectFolderPath());
    return command;
}

BuildStep optionalStep(
    const QString &name, const QString &icon, const QString &description, const QString &command, const QString &folder)
{
    BuildStep step(name, icon, description, command, folder);
    step.isOptional = true;
    return step;
}

} // namespace

QList<BuildStep> RepositorySourceSteps::cloneSteps(const StepGenerationInput &input)
{
    const QString projectFolder = input.configuration.projectFolderPath();
    const QString url = input.configuration.gitSettings.remoteUrl.trimmed();
    QList<BuildStep> steps;
    // This runs in the parent directory because the project folder does not exist yet; the command
    // names that folder by its full path. Unlike the dependency and .env steps, it is not marked
    // optional, as they have nothing to work on without it.
    steps.append(BuildStep(QObject::tr("Clone Repository"), QStringLiteral("arrow.triangle.branch"),
        QObject::tr("Clone %1").arg(url), cloneCommand(input), input.configuration.targetDirectory.toLocalFile()));
    steps.append(optionalStep(QObject::tr("Install Composer dependencies"), QStringLiteral("shippingbox"),
        QObject::tr("composer install, when the repo has a composer.json"),
        QStringLiteral("if [ -f composer.json ]; then composer install --no-interaction; else echo 'No composer.json — "
                       "skipped'; fi"),
        projectFolder));
    // The lock file chooses the tool and the first match wins: a repository with both
    // pnpm-lock.yaml and yarn.lock uses pnpm. With no known lock file, npm is used.
    steps.append(optionalStep(QObject::tr("Install JavaScript dependencies"), QStringLiteral("shippingbox"),
        QObject::tr("The repo's package manager, when it has a package.json"),
        QStringLiteral(
            "if [ -f package.json ]; then if [ -f pnpm-lock.yaml ]; then pnpm install; elif [ -f yarn.lock ]; "
            "then yarn install; elif [ -f bun.lockb ] || [ -f bun.lock ]; then bun install; else npm "
            "install; fi; else echo 'No package.json — skipped'; fi"),
        projectFolder));
    // This has to follow the Composer step, because artisan loads the packages from vendor. An
    // existing .env is left alone, so a key already in use is not replaced.
    steps.append(optionalStep(QObject::tr("Create .env"), QStringLiteral("doc.text"),
        QObject::tr("Laravel: copy .env.example and generate the app key"),
        QStringLiteral("if [ -f artisan ] && [ ! -f .env ] && [ -f .env.example ]; then cp .env.example .env && php "
                       "artisan key:generate --force; else echo 'Nothing to set up'; fi"),
        projectFolder));
    steps.append(HerdSiteSteps::herdLinkSteps(input));
    return steps;
}

QList<BuildStep> RepositorySourceSteps::importSteps(const StepGenerationInput &input)
{
    QList<BuildStep> steps = HerdSiteSteps::herdLinkSteps(input);
    if (!steps.isEmpty())
        return steps;
    // The list is never empty: without Herd steps, one step whose command always succeeds stands
    // for the registration.
    steps.append(BuildStep(QObject::tr("Register Project"), QStringLiteral("checkmark.seal"),
        QObject::tr("Add the existing folder to Tessary"), QStringLiteral("true"),
        input.configuration.projectFolderPath()));
    return steps;
}

} // namespace tessary
