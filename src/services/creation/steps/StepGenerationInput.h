#pragma once

#include "models/BuildConfiguration.h"
#include "models/ProjectSource.h"
#include "models/ProjectStartMode.h"
#include "models/WordPressLayout.h"
#include "services/build/LocalDatabaseLogin.h"

#include <QSet>
#include <QString>

namespace tessary {

class Stack;

// What the build step generators read of a creation: copies of the creation view model's fields (and of
// the values it derives from them) taken when the steps are generated. Generation is a pure function of
// this value, so it can be tested without a view model.
struct StepGenerationInput
{
    ProjectSource source = ProjectSource::stack;
    ProjectStartMode startMode = ProjectStartMode::stack;
    // Not owned: the chosen stack, which must outlive the generation call. Null when none is chosen.
    const Stack *selectedStack = nullptr;
    BuildConfiguration configuration;
    QString selectedRuntimeId = QStringLiteral("herd");

    QString cloneBranch;

    QString sshCopyHost;
    QString sshCopyUser;
    int sshCopyPort = 22;
    QString sshCopyPassword;
    QString sshCopyKeyPath;
    QString sshCopyJumpHost;
    QString sshCopyRemotePath;
    QSet<QString> sshCopyExcludes;
    bool sshCopyInitGitRepo = false;
    QString sshCopyLinkedThemeNames;
    QString sshCopyLinkedPluginNames;

    QString wordpressThemesToInstall;
    QString wordpressPluginsToInstall;

    // Derived by the view model from the fields above.
    bool keepsLinkedRepo = false;
    QString linkedRepoPath;
    WordPressLayout wordpressLayout = WordPressLayout::standard;
    bool isWordPressStack = false;

    // Not fields of the view model, but what it hands over from elsewhere: the starter-theme scaffold
    // command for the configuration's symlink settings (used only when those are enabled and valid), and
    // the local database login the ".env" text and the WordPress steps use.
    QString starterThemeCommand;
    LocalDatabaseLogin::Login localDatabaseLogin;
};

} // namespace tessary
