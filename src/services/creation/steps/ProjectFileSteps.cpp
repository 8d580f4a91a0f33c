/*
 * Builds the shell text that creates a project's .gitignore, .env and workflow files, and wraps it
 * in optional build steps. The functions only return text; no file is touched until a step is run.
 * projectFileSteps takes the settings and the stack from the input, fetches each text and sends it
 * through writeFileUnlessPresent. The .env text has a second route: when it holds the database
 * password, envCommand reads it from the variable that envFileVariable names, so the step's runner
 * must set that variable to the result of envFileText.
 */
#include "services/creation/steps/ProjectFileSteps.h"

#include "core/ShellQuote.h"
#include "models/Stack.h"
#include "services/build/ProjectFileTemplates.h"

#include <QObject>
#include <QStringList>

namespace tessary {

namespace {

// A delimiter no line of the text equals, so the text can never end the here-document early and have
// the rest of it run as commands.
QString freeDelimiter(const QString &preferred, const QString &contents)
{
    // A shell ends a here-document only at a line that equals the delimiter, so whole lines are
    // compared and a delimiter inside a longer line does no harm.
    const QStringList lines = contents.split(QLatin1Char('\n'));
    QString delimiter = preferred;
    // If the text has a line ENV_EOF, the result is ENV_EOF_2; if that is a line too, it is
    // ENV_EOF_3. The text has a finite number of lines, so a free name is found.
    for (int n = 2; lines.contains(delimiter); ++n)
        delimiter = preferred + QLatin1Char('_') + QString::number(n);
    return delimiter;
}

BuildStep fileStep(
    const QString &name, const QString &icon, const QString &description, const QString &command, const QString &folder)
{
    BuildStep step(name, icon, description, command, folder);
    step.isOptional = true;
    return step;
}

} // namespace

QString ProjectFileSteps::writeFileUnlessPresent(
    const QString &path, const QString &delimiter, const QString &contents, const QString &displayName)
{
    const QString quoted = shellQuote(path);
    const QString end = freeDelimiter(delimiter, contents);
    // A dangling link of that name counts as present: writing through it would put the text elsewhere.
    QStringList lines;
    // The quotes around the opening delimiter keep the shell from expanding $ and backticks in the
    // contents. The closing one needs a line of its own without indentation, so it is a separate
    // list entry. Joining adds a line break after the contents, so a text that already ends in one
    // leaves an empty last line in the file.
    lines << QStringLiteral("if [ ! -e ") + quoted + QStringLiteral(" ] && [ ! -L ") + quoted
            + QStringLiteral(" ]; then")
          << QStringLiteral("    cat > ") + quoted + QStringLiteral(" << '") + end + QLatin1Char('\'') << contents
          << end << QStringLiteral("    echo ") + shellQuote(QStringLiteral("Created ") + displayName)
          << QStringLiteral("else")
          << QStringLiteral("    echo ") + shellQuote(displayName + QStringLiteral(" already exists, skipping"))
          << QStringLiteral("fi");
    return lines.join(QLatin1Char('\n'));
}

QString ProjectFileSteps::envFileText(const StepGenerationInput &input)
{
    return ProjectFileTemplates::env(input.selectedStack, input.configuration.projectName, input.localDatabaseLogin);
}

QString ProjectFileSteps::envFileVariable()
{
    return QStringLiteral("TESSARY_DOTENV");
}

namespace {

// The ".env" step: a here-document as for the other files, unless the text holds the database password;
// then the text comes from the step's environment, so the password never stands in the command.
QString envCommand(const StepGenerationInput &input)
{
    const QString text = ProjectFileSteps::envFileText(input);
    // The text is generated again without the password, and a difference shows that the password
    // is in it. Searching the text for the password could mislead, since a password equal to the
    // user name would also be found there.
    StepGenerationInput withoutPassword = input;
    withoutPassword.localDatabaseLogin.password.clear();
    if (input.localDatabaseLogin.password.isEmpty() || ProjectFileSteps::envFileText(withoutPassword) == text)
        return ProjectFileSteps::writeFileUnlessPresent(
            QStringLiteral(".env"), QStringLiteral("ENV_EOF"), text, QStringLiteral(".env"));
    // The %s format prints the variable as it is, percent signs and backslashes included, and the
    // double quotes keep its line breaks.
    return QStringLiteral("if [ ! -e '.env' ] && [ ! -L '.env' ]; then\n    printf '%s\\n' \"$")
        + ProjectFileSteps::envFileVariable()
        + QStringLiteral("\" > '.env'\n    echo 'Created .env'\nelse\n    echo '.env already exists, skipping'\nfi");
}

} // namespace

QList<BuildStep> ProjectFileSteps::projectFileSteps(const StepGenerationInput &input)
{
    const Stack *stack = input.selectedStack;
    const QString stackName = stack ? stack->name() : QStringLiteral("project");
    const QString folder = input.configuration.projectFolderPath();
    const auto &git = input.configuration.gitSettings;
    QList<BuildStep> steps;
    if (git.generateGitignore)
        steps.append(fileStep(QObject::tr("Create .gitignore"), QStringLiteral("eye.slash"),
            QObject::tr("Add %1 gitignore template").arg(stackName),
            writeFileUnlessPresent(QStringLiteral(".gitignore"), QStringLiteral("GITIGNORE_EOF"),
                ProjectFileTemplates::gitignore(stack), QStringLiteral(".gitignore")),
            folder));
    if (git.generateEnvFile)
        steps.append(fileStep(QObject::tr("Create .env"), QStringLiteral("key"),
            QObject::tr("Add local environment configuration"), envCommand(input), folder));
    // A null stack is a valid input: the steps gathered so far are returned, and only the
    // workflows need the stack itself.
    if (!stack)
        return steps;
    int workflowCount = 0;
    QString command = QStringLiteral("mkdir -p .github/workflows");
    for (const GitHubAction &action : stack->githubActions()) {
        if (!action.isEnabled || action.content.isEmpty())
            continue;
        ++workflowCount;
        // Only the part after the last slash is kept, so ci/deploy.yml becomes deploy.yml and
        // lands directly in the one folder that mkdir creates.
        const QString name = action.filename.section(QLatin1Char('/'), -1);
        if (name.isEmpty())
            continue;
        command += QLatin1Char('\n')
            + writeFileUnlessPresent(
                QStringLiteral(".github/workflows/") + name, QStringLiteral("WORKFLOW_EOF"), action.content, name);
    }
    if (workflowCount > 0)
        steps.append(fileStep(QObject::tr("Add GitHub Actions workflows"), QStringLiteral("gearshape.2"),
            QObject::tr("%1 workflow(s) from the %2 stack").arg(QString::number(workflowCount), stackName), command,
            folder));
    return steps;
}

} // namespace tessary
