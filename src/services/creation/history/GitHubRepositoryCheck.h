#pragma once

#include "services/creation/history/OutputSink.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace tessary {

class GithubService;

// Makes sure the GitHub repository behind a new project's remote exists before the remote is added:
// looks it up and, when it is missing and belongs to the signed-in user's own account, creates it
// (private when asked, description "Created with Tessary", no first commit). Repositories of other
// accounts and organisations are never created. Every outcome is one transcript line; nothing here
// fails the build. `remoteUrl` is already trimmed.
QCoro::Task<void> ensureGitHubRepository(
    QString remoteUrl, bool repoIsPrivate, GithubService &github, OutputSink appendOutput);

} // namespace tessary
