/*
 * Builds the ordered list of commands that create a project. generateSteps takes the list for the
 * chosen source from generateSourceSteps, then drops or rewords the Herd site commands to suit the
 * runtime; this comes last because the steps are written in Herd's terms. For a stack, stackSteps
 * turns templates into commands and then finds insertion points by searching the command text, so
 * the order of its insertions matters. The configuration travels along as a copy, because filling
 * placeholders can add WordPress settings that the caller needs back.
 */
#include "services/creation/steps/BuildStepGenerator.h"

#include "core/Log.h"
#include "core/ShellQuote.h"
#include "models/Stack.h"
#include "models/ValetHost.h"
#include "services/creation/steps/CreationRules.h"
#include "services/creation/steps/HerdSiteSteps.h"
#include "services/creation/steps/ProjectFileSteps.h"
#include "services/creation/steps/RepositorySourceSteps.h"
#include "services/creation/steps/ServerCopySteps.h"
#include "services/creation/steps/WordPressSteps.h"
#include "services/runtime/RuntimeProviderRegistry.h"

#include <QObject>

#include <algorithm>

namespace tessary {

namespace {

const QString logCategory = QStringLiteral("Project Creation");

// TESSARY_WP_TITLE becomes "$TESSARY_WP_TITLE", double quotes included: the shell still expands
// the variable but keeps a value with blanks as one argument.
QString quotedReference(const QString &variable)
{
    return QStringLiteral("\"$") + variable + QLatin1Char('"');
}

// Every `placeholder` wrapped in double quotes, then every bare one, becomes `replacement`.
QString replaceQuotedOnce(QString command, const QString &placeholder, const QString &replacement)
{
    // The quoted form must go first. "{wp_title}" with its quotes becomes "$TESSARY_WP_TITLE";
    // replacing the bare form first would leave doubled quotes around it, which close at once and
    // put the expansion outside any quotes.
    command.replace(QLatin1Char('"') + placeholder + QLatin1Char('"'), replacement);
    command.replace(placeholder, replacement);
    return command;
}

qsizetype firstIndexContaining(const QList<BuildStep> &steps, const QString &text)
{
    for (qsizetype i = 0; i < steps.size(); ++i)
        if (steps[i].command.contains(text))
            return i;
    return -1;
}

qsizetype lastIndexContaining(const QList<BuildStep> &steps, const QString &text)
{
    for (qsizetype i = steps.size() - 1; i >= 0; --i)
        if (steps[i].command.contains(text))
            return i;
    return -1;
}

// The project-file steps after the stack's own, except the .gitignore: it must be in place before the
// stack's first commit, or that commit takes in what it ignores (.env, wp-config.php, uploads).
void appendProjectFileSteps(QList<BuildStep> &steps, const StepGenerationInput &input)
{
    QList<BuildStep> fileSteps = ProjectFileSteps::projectFileSteps(input);
    const qsizetype commit = firstIndexContaining(steps, QStringLiteral("git commit"));
    // Takes the first file step to be the .gitignore, so projectFileSteps must put it first
    // whenever generateGitignore is on. Without a commit in the list, the file steps all go to the
    // end in their own order.
    if (commit >= 0 && input.configuration.gitSettings.generateGitignore && !fileSteps.isEmpty()) {
        steps.insert(commit, fileSteps.takeFirst());
    }
    steps.append(fileSteps);
}

} // namespace

BuildStepGenerator::Result BuildStepGenerator::generateSteps(const StepGenerationInput &input)
{
    Result result = generateSourceSteps(input);
    // isHerdSiteCommand knows only Herd's wording, so the removal tests the commands as generated,
    // before any rewording. A runtime without a Valet-style host loses these steps and skips the
    // loop below.
    if (!usesValetHost(input.selectedRuntimeId))
        result.steps.removeIf([](const BuildStep &step) { return isHerdSiteCommand(step.command); });
    const std::optional<ValetHost> host = ValetHost::hostForRuntimeId(input.selectedRuntimeId);
    if (host && *host != ValetHost::herd())
        for (BuildStep &step : result.steps)
            step = step.adaptedForHost(*host);
    return result;
}

BuildStepGenerator::Result BuildStepGenerator::generateSourceSteps(const StepGenerationInput &input)
{
    // Starts from a copy of the input's configuration. Only stackSteps gets it to change, so the
    // comparison at the end can differ only for a stack; the other sources hand it back as it
    // came.
    Result result { {}, input.configuration, false };
    switch (input.source) {
    case ProjectSource::clone:
        result.steps = RepositorySourceSteps::cloneSteps(input);
        break;
    case ProjectSource::importFolder:
        result.steps = RepositorySourceSteps::importSteps(input);
        break;
    case ProjectSource::copyFromServer:
        result.steps = ServerCopySteps::serverCopySteps(input);
        break;
    case ProjectSource::stack:
        // A blank start wins over a selected stack. With neither, the step list stays empty and
        // nothing is logged.
        if (input.startMode == ProjectStartMode::blank) {
            result.steps = blankProjectSteps(input);
            Log::info(
                logCategory, QStringLiteral("Generated %1 build step(s) for a blank project").arg(result.steps.size()));
        } else if (input.selectedStack) {
            result.steps = stackSteps(input, result.configuration);
            QString line = QStringLiteral("Generated %1 build steps from stack '%2'")
                               .arg(QString::number(result.steps.size()), input.selectedStack->name());
            if (input.configuration.phpVersion)
                line += QStringLiteral(" using PHP ") + PHPVersion::majorMinor(input.configuration.phpVersion->version);
            Log::info(logCategory, line);
        }
        break;
    }
    result.configurationChanged = !(result.configuration == input.configuration);
    return result;
}

bool BuildStepGenerator::usesValetHost(const QString &selectedRuntimeId)
{
    return ValetHost::hostForRuntimeId(selectedRuntimeId).has_value();
}

std::optional<QString> BuildStepGenerator::stackRuntimeId(const Stack &stack, const RuntimeProviderRegistry &registry)
{
    const std::optional<QString> runtimeId = stack.runtimeId();
    if (!runtimeId)
        return std::nullopt;
    const RuntimeProvider *provider = registry.providerWithId(*runtimeId);
    if (!provider || !provider->isAvailable())
        return std::nullopt;
    return provider->id();
}

QString BuildStepGenerator::siteUrl(const BuildConfiguration &configuration)
{
    const auto &herd = configuration.herdSettings;
    const bool secure = !herd || herd->secureWithSSL;
    // Without Herd settings the domain comes from a default-constructed HerdSettings, so the
    // naming rule stays in that one type.
    const QString domain = (herd ? *herd : BuildConfiguration::HerdSettings {}).domain(configuration.projectName);
    return (secure ? QStringLiteral("https://") : QStringLiteral("http://")) + domain;
}

QString BuildStepGenerator::fillPlaceholders(const QString &command, BuildConfiguration &configuration)
{
    QString filled = command;
    if (filled.contains(QLatin1String("{wp_"))) {
        // The references filled in below need their variables set, and BuildStepEnvironment
        // supplies those only when the configuration has WordPress settings. The caller must
        // therefore build the environment from the changed configuration, or the commands would
        // see empty values.
        if (!configuration.wordpressSettings)
            configuration.wordpressSettings = BuildConfiguration::WordPressSettings {};
        const std::pair<const char *, const char *> placeholders[] = {
            { "{wp_title}", "TESSARY_WP_TITLE" },
            { "{wp_admin_user}", "TESSARY_WP_ADMIN_USER" },
            { "{wp_admin_password}", "TESSARY_WP_ADMIN_PASSWORD" },
            { "{wp_admin_email}", "TESSARY_WP_ADMIN_EMAIL" },
        };
        for (const auto &[placeholder, variable] : placeholders)
            filled = replaceQuotedOnce(filled, QLatin1String(placeholder), quotedReference(QLatin1String(variable)));
    }
    // The domain may be the user's own text.
    return replaceQuotedOnce(filled, QStringLiteral("{site_url}"), shellQuote(siteUrl(configuration)));
}

QList<BuildStep> BuildStepGenerator::blankProjectSteps(const StepGenerationInput &input)
{
    QList<BuildStep> steps;
    // Runs in the target directory because the project folder may not exist yet; "mkdir -p" also
    // succeeds when it already does.
    steps.append(BuildStep(QObject::tr("Create Project Folder"), QStringLiteral("folder.badge.plus"),
        QObject::tr("Create the project directory"),
        QStringLiteral("mkdir -p ") + shellQuote(input.configuration.projectFolderPath()),
        input.configuration.targetDirectory.toLocalFile()));
    steps.append(ProjectFileSteps::projectFileSteps(input));
    return steps;
}

// Works in a fixed order: templates to commands, WordPress installs, certificate, PHP isolation,
// project files, theme repository. Each insertion looks up its place in the list as it stands by
// then, so moving one of these blocks can change where later steps land.
QList<BuildStep> BuildStepGenerator::stackSteps(const StepGenerationInput &input, BuildConfiguration &configuration)
{
    if (!input.selectedStack)
        return {};
    const QString name = configuration.projectName;
    const QString projectFolder = configuration.projectFolderPath();
    const QString targetFolder = configuration.targetDirectory.toLocalFile();
    const std::optional<QString> majorMinor = configuration.phpVersion
        ? std::optional<QString>(PHPVersion::majorMinor(configuration.phpVersion->version))
        : std::nullopt;

    QList<StackStep> templates = input.selectedStack->steps();
    templates.removeIf([](const StackStep &step) { return !step.isEnabled; });
    // The stable sort keeps steps with the same sortOrder in the order the stack lists them.
    std::stable_sort(templates.begin(), templates.end(),
        [](const StackStep &a, const StackStep &b) { return a.sortOrder < b.sortOrder; });

    // "{name}" goes into stack commands unquoted (inside here-documents and option values too).
    const bool plainName = CreationRules::isPlainName(name);
    // For a project "shop", "cd shop && composer install" becomes "composer install" with the
    // project folder as its working directory. The prefix has to go before the tests for "wp ",
    // "composer " and "php " below, which look only at the start of the command.
    const QString cdPrefix = QStringLiteral("cd ") + name + QStringLiteral(" && ");
    QList<BuildStep> steps;
    for (const StackStep &stackStep : templates) {
        QString command = stackStep.command;
        command.replace(QStringLiteral("{name}"), name);
        command = fillPlaceholders(command, configuration);
        const bool inProjectFolder = command.startsWith(cdPrefix);
        if (inProjectFolder)
            command.remove(0, cdPrefix.size());
        // The WP-CLI prefix itself begins with "php ", so these branches must exclude each other:
        // herdPHPCommand would otherwise rewrite it. "wp core install" keeps "core install" after
        // the prefix, as mid(3) drops "wp ".
        if (command.startsWith(QLatin1String("wp ")))
            command = CreationRules::wpCliPrefix() + command.mid(3);
        else if (majorMinor)
            command = CreationRules::herdPHPCommand(command, *majorMinor);
        // Replaces the whole command, after the name has already been put in, so no text holding a
        // refused name is run. The step itself stays in the list and fails with the message.
        if (!plainName)
            command = CreationRules::refusingCommand(
                QObject::tr("The project name can only hold letters, digits, \"-\" and \"_\"."));
        // A step with sortOrder 0 and no "cd" prefix runs in the parent folder, where it can still
        // create the project folder.
        BuildStep step(stackStep.name, stackStep.icon, stackStep.stepDescription, command,
            inProjectFolder || stackStep.sortOrder > 0 ? projectFolder : targetFolder);
        step.isEnabled = stackStep.isEnabled;
        step.isOptional = stackStep.isOptional;
        steps.append(step);
    }

    const QList<BuildStep> installs = WordPressSteps::wordpressInstallSteps(input);
    if (!installs.isEmpty()) {
        // The installs go in front of the link step. Inserting at link + i keeps their order: with
        // link at 4, two installs take 4 and 5 and the link moves to 6.
        const qsizetype link = firstIndexContaining(steps, QStringLiteral("herd link"));
        if (link >= 0)
            for (qsizetype i = 0; i < installs.size(); ++i)
                steps.insert(link + i, installs[i]);
        else
            steps.append(installs);
    }
    const auto &herd = configuration.herdSettings;
    if (herd && herd->linkToHerd && herd->secureWithSSL) {
        // Searched again because the installs may have moved the link since the lookup above.
        const qsizetype link = firstIndexContaining(steps, QStringLiteral("herd link"));
        if (link >= 0)
            steps.insert(link + 1, HerdSiteSteps::stackSecureStep(input));
    }
    if (herd && herd->linkToHerd && configuration.phpVersion && !configuration.phpVersion->isActive) {
        // Goes after the last command containing "herd ", so it follows both the link and the
        // certificate step just inserted. Dereferencing majorMinor is valid here because it is set
        // whenever phpVersion is. A version that is already active needs no isolation.
        const qsizetype last = lastIndexContaining(steps, QStringLiteral("herd "));
        if (last >= 0)
            steps.insert(last + 1, HerdSiteSteps::isolateStep(input, *majorMinor));
    }
    appendProjectFileSteps(steps, input);
    const auto &symlink = configuration.symlinkSettings;
    if (symlink && symlink->enabled && symlink->isValid())
        steps.append(WordPressSteps::themeRepositorySteps(input, *symlink));
    return steps;
}

bool BuildStepGenerator::isHerdSiteCommand(const QString &command)
{
    QString text = CreationRules::trimmedBlanks(command);
    // Skips one leading command, so "cd shop && herd link" is tested as "herd link". The prefix
    // test then also accepts arguments, such as a domain after "herd link".
    const qsizetype chain = text.indexOf(QLatin1String("&& "));
    if (chain >= 0)
        text = text.mid(chain + 3);
    return text.startsWith(QLatin1String("herd link")) || text.startsWith(QLatin1String("herd secure"))
        || text.startsWith(QLatin1String("herd isolate"));
}

} // namespace tessary
