/*
 * Pairs a case with a detail text. The constructor is private, so new errors come from the named
 * factories, and of these only executionFailed takes a text; the others leave it empty.
 */
#pragma once

#include <QString>

namespace tessary {

// Why a streamed command run ended early or never began.
class ProcessExecutorError
{
public:
    enum class Case { executionFailed, processAlreadyRunning, processNotRunning, cancelled, timeout };

    static ProcessExecutorError executionFailed(const QString &detail) { return { Case::executionFailed, detail }; }
    static ProcessExecutorError processAlreadyRunning() { return { Case::processAlreadyRunning, {} }; }
    static ProcessExecutorError processNotRunning() { return { Case::processNotRunning, {} }; }
    static ProcessExecutorError cancelled() { return { Case::cancelled, {} }; }
    static ProcessExecutorError timeout() { return { Case::timeout, {} }; }

    Case kind() const { return m_case; }
    const QString &detail() const { return m_detail; }
    QString message() const;

    // Compares the detail as well, so two execution failures with different texts are not equal.
    bool operator==(const ProcessExecutorError &) const = default;

private:
    ProcessExecutorError(Case kind, QString detail)
        : m_case(kind)
        , m_detail(std::move(detail))
    { }

    Case m_case;
    QString m_detail;
};

} // namespace tessary
