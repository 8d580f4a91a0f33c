#pragma once

#include <QString>

namespace tessary {

// Where one creation stands: a wizard step, the running build, or how the build ended. A plain value,
// never stored; a draft keeps only the wizard position derived from it.
class BuildState
{
public:
    enum class Case {
        source,
        choosingStack,
        cloningRepository,
        importingFolder,
        copyingFromServer,
        configuring,
        reviewingSpecifications,
        building,
        completed,
        failed,
        interrupted,
        cancelled,
    };

    // The cases without values.
    BuildState(Case which = Case::source);

    static BuildState building(int currentStep, int totalSteps);
    static BuildState failed(int step, const QString &errorMessage);
    static BuildState interrupted(int step, const QString &errorMessage);
    static BuildState cancelled(int atStep, const QString &reason);

    Case which() const { return m_case; }

    // The values of `building`: index from 0 of the step now running, and the number of steps.
    int currentStep() const { return m_step; }
    int totalSteps() const { return m_totalSteps; }
    // The values of `failed` and `interrupted` (`step`, `errorMessage`) and of `cancelled` (`atStep`, `reason`).
    int step() const { return m_step; }
    int atStep() const { return m_step; }
    QString errorMessage() const { return m_text; }
    QString reason() const { return m_text; }

    bool isWizardStep() const { return m_case <= Case::reviewingSpecifications; }
    bool isOutcome() const { return m_case >= Case::completed; }

    bool operator==(const BuildState &) const = default;

private:
    BuildState(Case which, int step, int totalSteps, QString text);

    Case m_case;
    int m_step = 0;
    int m_totalSteps = 0;
    QString m_text;
};

} // namespace tessary
