/*
 * Decides whether a project passes a saved filter. The project's values are first copied into a
 * Subject; each condition then picks one of them by field and tests it, and the match mode
 * combines the results. Running state is compared as the words "Running" and "Stopped", so a
 * status condition must hold exactly these.
 */
#include "services/projects/ProjectFilter.h"

#include "models/Project.h"
#include "models/Stack.h"

#include <QLocale>

#include <algorithm>

namespace tessary {

namespace {

QString valueOf(const ProjectFilter::Subject &subject, ProjectFilter::Field field)
{
    switch (field) {
    case ProjectFilter::Field::status:
        return subject.isRunning ? QStringLiteral("Running") : QStringLiteral("Stopped");
    case ProjectFilter::Field::stack:
        return subject.stackName;
    case ProjectFilter::Field::runtime:
        return subject.runtimeName;
    case ProjectFilter::Field::name:
        return subject.name;
    }
    return {};
}

// Locale-aware, case-insensitive substring test: both sides folded with the user's locale.
bool containsFolded(const QString &haystack, const QString &needle)
{
    const QLocale locale;
    return locale.toLower(haystack).contains(locale.toLower(needle));
}

bool passes(const ProjectFilter::Condition &condition, const ProjectFilter::Subject &subject)
{
    const QString value = valueOf(subject, condition.field);
    switch (condition.op) {
    case ProjectFilter::Operator::is:
        // The values are alternatives, compared whole and with case: with "A" and "B" listed,
        // either one passes here and fails under "is not".
        return condition.values.isEmpty() || condition.values.contains(value);
    case ProjectFilter::Operator::isNot:
        return !condition.values.contains(value);
    case ProjectFilter::Operator::contains:
    case ProjectFilter::Operator::doesNotContain: {
        // Only the first value counts, and a missing one reads as empty. Every string contains the
        // empty string, so without the early return "does not contain" would reject every project.
        const QString first = condition.values.value(0);
        if (first.isEmpty())
            return true;
        const bool found = containsFolded(value, first);
        return condition.op == ProjectFilter::Operator::contains ? found : !found;
    }
    }
    return true;
}

} // namespace

ProjectFilter::Subject ProjectFilter::subjectFor(const Project &project, bool isRunning, const QString &runtimeName)
{
    return { isRunning, project.stack() ? project.stack()->name() : QString(), runtimeName, project.name() };
}

bool ProjectFilter::matches(const Subject &subject) const
{
    // any_of over an empty list is false, so without this test a filter with no conditions would
    // hide everything in "any" mode.
    if (conditions.isEmpty())
        return true;
    if (matchMode == MatchMode::all)
        return std::all_of(conditions.begin(), conditions.end(),
            [&](const Condition &condition) { return passes(condition, subject); });
    return std::any_of(
        conditions.begin(), conditions.end(), [&](const Condition &condition) { return passes(condition, subject); });
}

} // namespace tessary
