#pragma once

#include "models/BuildStep.h"
#include "services/creation/steps/StepGenerationInput.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessary {

// The steps of a copy from a live site over SSH: the rsync copy (retried, resumed, partial transfers
// tolerated; wrapped in expect for a password login), the linked repository of chosen themes and
// plugins, the Composer autoloader, the database clone and the Herd link.
class ServerCopySteps
{
public:
    static QList<BuildStep> serverCopySteps(const StepGenerationInput &input);
    // The rsync exclude patterns, relative to the copied folder: the user's unchecked paths sorted, ".git"
    // for a fresh repository, the linked folders' own ".git", then the fixed cache and log patterns.
    static QStringList serverCopyExcludes(const StepGenerationInput &input);
    // The "--exclude=" options of the copy: every pattern anchored at the copied folder and quoted; in the
    // user's paths and the linked folders' names rsync's wildcard characters stand for themselves.
    static QString excludeOptions(const StepGenerationInput &input);
    // The copy command for a key or agent login, before any expect wrapping.
    static QString copyCommand(const StepGenerationInput &input);
    // `command` run by an expect script that answers the server's password and key-passphrase prompts
    // (only when the output ends with one) from TESSARY_SSH_PASSWORD, so the password stands in no command
    // line and never reaches the transcript.
    static QString expectWrapped(const QString &command);
    // Text printed by the copy when the server's host key differs from the one remembered; the copy
    // then stops at once instead of retrying.
    static QString hostKeyChangedNotice();
};

} // namespace tessary
