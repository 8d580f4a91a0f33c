#pragma once

#include "models/ValetHost.h"

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <concepts>
#include <optional>

namespace tessary {

// One unit of work of a project build: a shell command and the folder it runs in (or the database clone
// of a server copy), with what the run reports about it. A value: the build changes its copy in the list
// and writes it back. Identity is the identifier alone, so a step whose status or output changed still
// equals its earlier copy.
struct BuildStep
{
    enum class Kind {
        shell, // the command runs in the build shell
        databaseClone, // the creation pipeline clones the server's database itself; the command is not run
    };

    class StepStatus
    {
    public:
        enum class Case { pending, running, completed, failed, skipped };

        StepStatus(Case which = Case::pending)
            : m_case(which)
        { }
        static StepStatus failed(const QString &reason) { return StepStatus(Case::failed, reason); }

        Case which() const { return m_case; }
        // Why a failed step failed; empty for the other cases.
        QString failureReason() const { return m_reason; }

        bool operator==(const StepStatus &) const = default;

    private:
        StepStatus(Case which, QString reason)
            : m_case(which)
            , m_reason(std::move(reason))
        { }

        Case m_case;
        QString m_reason;
    };

    // A step with a new identifier, pending, with nothing reported yet.
    BuildStep(const QString &name, const QString &icon, const QString &stepDescription, const QString &command,
        const std::optional<QString> &workingDirectory = std::nullopt, Kind kind = Kind::shell);

    QUuid id;
    QString name;
    QString icon;
    QString stepDescription;
    // A step that only registers something carries "true".
    QString command;
    std::optional<QString> workingDirectory;
    bool isEnabled = true;
    bool isOptional = false;
    Kind kind = Kind::shell;
    StepStatus status;
    QString output;
    std::optional<double> duration; // seconds, once finished
    std::optional<QString> resultDetail;
    std::optional<QString> completionWarning;
    // A transfer ending with rsync's partial-transfer codes still counts as done.
    bool toleratesPartialTransfer = false;

    // The same step worded and commanded for a Valet-style host: unchanged for Laravel Herd; for another
    // host the name and description through the host's rebrandText and the command through its
    // rewriteCommand, everything else (the identifier too) as it was.
    template <typename Host>
    requires requires(const Host &host, const QString &text)
    {
        {
            host.rebrandText(text)
            } -> std::convertible_to<QString>;
        {
            host.rewriteCommand(text)
            } -> std::convertible_to<QString>;
    }
    BuildStep adaptedForHost(const Host &host) const
    {
        if (static_cast<const ValetHost &>(host) == ValetHost::herd())
            return *this;
        BuildStep adapted = *this;
        adapted.name = host.rebrandText(name);
        adapted.stepDescription = host.rebrandText(stepDescription);
        adapted.command = host.rewriteCommand(command);
        return adapted;
    }

    bool operator==(const BuildStep &other) const { return id == other.id; }
};

inline size_t qHash(const BuildStep &step, size_t seed = 0)
{
    return qHash(step.id, seed);
}

} // namespace tessary
