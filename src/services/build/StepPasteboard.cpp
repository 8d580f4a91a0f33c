/*
 * Keeps one copied build step in memory and hands out duplicates of it, each with a fresh id.
 */
#include "services/build/StepPasteboard.h"

#include "core/SharedInstance.h"

namespace tessary {

namespace {

StackStep withNewIdentity(StackStep step)
{
    step.id = QUuid::createUuid();
    return step;
}

} // namespace

StepPasteboard::StepPasteboard(QObject *parent)
    : QObject(parent)
{ }

StepPasteboard &StepPasteboard::shared()
{
    return SharedInstance<StepPasteboard>::get();
}

void StepPasteboard::copyStep(const StackStep &step)
{
    // The step is replaced before the signal goes out, so a slot that calls pasteStep gets the new
    // one.
    m_copiedStep = withNewIdentity(step);
    Q_EMIT copiedStepChanged();
}

std::optional<StackStep> StepPasteboard::pasteStep() const
{
    if (!m_copiedStep)
        return std::nullopt;
    return withNewIdentity(*m_copiedStep);
}

} // namespace tessary
