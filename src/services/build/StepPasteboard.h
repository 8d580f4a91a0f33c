#pragma once

#include "models/StackStep.h"

#include <QObject>

#include <optional>

namespace tessary {

// The stack editor's clipboard for one build step, apart from the system clipboard and kept only for the
// life of the process. A copy and every paste get identifiers of their own, so pasting the same step twice
// gives two steps, and editing the original afterwards changes nothing that is pasted. GUI thread only.
class StepPasteboard : public QObject
{
    Q_OBJECT

public:
    explicit StepPasteboard(QObject *parent = nullptr);
    static StepPasteboard &shared();

    void copyStep(const StackStep &step);
    bool hasCopiedStep() const { return m_copiedStep.has_value(); }
    // A new step like the copied one, or nothing before the first copy.
    std::optional<StackStep> pasteStep() const;
    const std::optional<StackStep> &copiedStep() const { return m_copiedStep; }

Q_SIGNALS:
    void copiedStepChanged();

private:
    std::optional<StackStep> m_copiedStep;
};

} // namespace tessary
