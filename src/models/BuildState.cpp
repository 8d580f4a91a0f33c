/*
 * Builds the state values that carry data: each factory goes through the private constructor,
 * which puts the step and the text into fields that several cases share, so which() decides how
 * those fields are to be read.
 */
#include "models/BuildState.h"

namespace tessary {

BuildState::BuildState(Case which)
    : m_case(which)
{ }

BuildState::BuildState(Case which, int step, int totalSteps, QString text)
    : m_case(which)
    , m_step(step)
    , m_totalSteps(totalSteps)
    , m_text(std::move(text))
{ }

BuildState BuildState::building(int currentStep, int totalSteps)
{
    return BuildState(Case::building, currentStep, totalSteps, {});
}

BuildState BuildState::failed(int step, const QString &errorMessage)
{
    // The total stays 0 here; only building() supplies one.
    return BuildState(Case::failed, step, 0, errorMessage);
}

BuildState BuildState::interrupted(int step, const QString &errorMessage)
{
    return BuildState(Case::interrupted, step, 0, errorMessage);
}

BuildState BuildState::cancelled(int atStep, const QString &reason)
{
    return BuildState(Case::cancelled, atStep, 0, reason);
}

} // namespace tessary
