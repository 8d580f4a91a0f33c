#pragma once

#include "models/WordPressLinkedFolder.h"
#include <QCoreApplication>

#include <QSet>
#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace tessary {

class FlatSwitchToggle;
class ProjectCreationViewModel;
class StyledButton;

// The second step of a server copy: the SSH connection and the site's folder, a connection test,
// the folder tree of what to copy, and the options for a fresh repository and for themes or plugins
// kept in a repository of their own.
class RemoteServerStepView : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(RemoteServerStepView)

public:
    explicit RemoteServerStepView(ProjectCreationViewModel &viewModel, QWidget *parent = nullptr);

    bool isRemoteRootListed() const;
    bool showsJumpOptions() const { return m_showsJumpOptions; }
    void setShowsJumpOptions(bool shows);

    // Writes a Username or Host edit: a just-pasted SSH command fills the whole connection in.
    void writeConnectionField(bool isHostField, const QString &newValue);
    void chooseKey();
    void chooseRepoLocation();

    QLineEdit *field(const QString &name) const;
    StyledButton *testButton() const { return m_testButton; }
    StyledButton *loadButton() const { return m_loadButton; }
    FlatSwitchToggle *jumpSwitch() const { return m_jumpSwitch; }
    FlatSwitchToggle *initRepoSwitch() const { return m_initSwitch; }
    FlatSwitchToggle *keepRepoSwitch() const { return m_keepSwitch; }
    QWidget *treeBox() const { return m_treeBox; }
    QWidget *linkedRepoOptions() const { return m_linkedOptions; }

private:
    void refreshConnection();
    void refreshTestRow();
    void refreshTree();
    void refreshRepositoryOptions();
    void rebuildPicks();
    void refreshSummary();
    void addTreeLevel(const QString &parentPath, int depth);
    QWidget *treeRow(const QString &relativePath, const QString &name, bool isDirectory, int depth);
    QWidget *picksFor(WordPressLinkedFolderKind kind);

    ProjectCreationViewModel &m_viewModel;
    bool m_showsJumpOptions = false;
    QSet<WordPressLinkedFolderKind> m_expandedPickKinds;
    QString m_lastSignature;

    QWidget *m_jumpBlock;
    FlatSwitchToggle *m_jumpSwitch;
    StyledButton *m_testButton;
    QVBoxLayout *m_testResult;
    QVBoxLayout *m_treeHeaderCount;
    StyledButton *m_loadButton;
    QVBoxLayout *m_treeError;
    QWidget *m_treeBox;
    QVBoxLayout *m_treeRows;
    FlatSwitchToggle *m_initSwitch;
    QWidget *m_linkedOptions;
    FlatSwitchToggle *m_keepSwitch;
    QWidget *m_linkedFields;
    QVBoxLayout *m_themePicks;
    QVBoxLayout *m_pluginPicks;
    QWidget *m_folderNameNote;
    QVBoxLayout *m_summary;
};

} // namespace tessary
