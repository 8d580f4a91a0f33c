#pragma once

#include <QCoreApplication>
#include <QString>

namespace tessary {

// Why a build session could not start its shell. The caller falls back to the streaming executor.
class BuildSessionError
{
public:
    enum class Case { spawnFailed };

    static BuildSessionError spawnFailed(const QString &reason) { return BuildSessionError(Case::spawnFailed, reason); }

    Case which() const { return m_case; }
    // The system's reason, for the log.
    QString reason() const { return m_reason; }
    QString message() const
    {
        return QCoreApplication::translate("BuildSessionError", "The build shell could not be started: %1")
            .arg(m_reason);
    }

private:
    BuildSessionError(Case which, QString reason)
        : m_case(which)
        , m_reason(std::move(reason))
    { }

    Case m_case;
    QString m_reason;
};

} // namespace tessary
