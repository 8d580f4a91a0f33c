/*
 * Builds the wizard form for copying a site over SSH and keeps it in step with the view model,
 * which holds the values. Typing goes to the model through textEdited, and the model's changed
 * signal returns to one slot in the constructor that picks which refresh methods to run. Those
 * methods write the values back with setText, which does not emit textEdited, so the two
 * directions do not loop. The test result, folder tree, name picks and summary are cleared and
 * rebuilt from the model. The view itself keeps the last connection signature, whether the jump
 * host block is open, and which pick lists are expanded.
 */
#include "views/wizard/RemoteServerStepView.h"

#include "core/ListParsing.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "ui/components/CheckboxGlyph.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/FlowLayout.h"
#include "ui/components/ScrollViewWithThinIndicator.h"
#include "ui/components/SymbolView.h"
#include "ui/components/ThinkingSpinner.h"
#include "ui/styles/FlatSwitchToggle.h"
#include "ui/styles/FocusablePlainButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/SmallPillButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/Theme.h"
#include "views/wizard/SshDestination.h"
#include "views/wizard/WizardFilePanels.h"
#include "views/wizard/WizardFooter.h"
#include "views/wizard/WizardStepHeading.h"
#include "views/wizard/WizardStyle.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessary {

namespace {

// Number of name pills shown for one kind before the rest fold into a "+N more" pill. The limit
// applies to themes and plugins separately.
constexpr int pickLimit = 12;

// Stacks a caption over a field and returns the wrapper. An empty note selects the plain section
// label. The field is moved into the wrapper, so callers place or size the wrapper; lookups by
// object name still reach the field because findChild searches the whole subtree.
QWidget *labelled(const QString &title, const QString &note, QWidget *field, QWidget *owner)
{
    auto *box = new QWidget(owner);
    auto *column = WizardStyle::column(box, 6);
    column->addWidget(
        note.isEmpty() ? WizardStyle::sectionLabel(title, box) : WizardStyle::labelWithNote(title, note, box));
    field->setParent(box);
    column->addWidget(field);
    return box;
}

// A small switch beside a title and its help line; the switch's own label stays hidden.
QWidget *switchRow(FlatSwitchToggle *toggle, const QString &title, const QString &help, QWidget *owner)
{
    auto *row = new QWidget(owner);
    auto *layout = WizardStyle::row(8);
    row->setLayout(layout);
    // The switches are created without a parent, so this is where they gain an owner and a place
    // in the widget tree.
    toggle->setParent(row);
    toggle->setShowsLabel(false);
    toggle->setControlSize(ControlSize::small);
    // With its label hidden the switch shows no text of its own, so the title is handed to
    // assistive technology here.
    toggle->setAccessibleName(title);
    layout->addWidget(toggle, 0, Qt::AlignTop);
    auto *texts = WizardStyle::column(2);
    texts->addWidget(WizardStyle::label(title, 13, ComponentStyle::primary(), false, row));
    texts->addWidget(WizardStyle::helpLine(help, 11, row));
    layout->addLayout(texts, 1);
    return row;
}

StyledButton *compactButton(const QString &title, const QString &symbol, QWidget *owner)
{
    auto *button = new StyledButton(title, SecondaryButtonStyle(true), owner);
    button->setSymbol(symbol, 12);
    // Inside a dialog, an auto-default button can be pressed by the Return key. Turning that off
    // keeps Return in a text field from starting a connection test or opening a file panel.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The order matters. All widgets are built first, because the refresh methods look fields up by
// name and use them at once. Then the connection signature is recorded, the change slot connected,
// and a first refresh fills the form. The view model is held by reference and must outlive this
// view.
RemoteServerStepView::RemoteServerStepView(ProjectCreationViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setAccessibleName(tr("Copy from a server"));
    auto *layout = WizardStyle::column(this, 16);
    layout->addWidget(new WizardStepHeading(tr("Copy from a server"),
        tr("Pull the site down over SSH. The connection is saved as the project's production environment."), this));

    // The object name is the key that field() and refreshConnection() use to find the input again,
    // so renaming one here means renaming it there as well.
    const auto makeField = [this](const QString &name, const QString &placeholder) {
        QLineEdit *line = WizardStyle::textField(placeholder, this);
        line->setObjectName(name);
        return line;
    };

    auto *hostRow = WizardStyle::row(12);
    QLineEdit *user = makeField(QStringLiteral("sshUser"), QStringLiteral("deploy"));
    QLineEdit *host = makeField(QStringLiteral("sshHost"), QStringLiteral("server.example.com"));
    QWidget *userBox = labelled(tr("Username"), QString(), user, this);
    userBox->setMaximumWidth(160);
    hostRow->addWidget(userBox);
    hostRow->addWidget(labelled(tr("Host"), QString(), host, this), 1);
    auto *connection = WizardStyle::column(8);
    connection->addLayout(hostRow);
    connection->addWidget(WizardStyle::helpLine(
        tr("Paste an SSH command (ssh user@host -p 22) into either field to fill the connection in."), 11, this));
    layout->addLayout(connection);
    // textEdited fires for the user's edits but not for setText, so refreshConnection() can
    // rewrite these fields without coming back through writeConnectionField().
    connect(user, &QLineEdit::textEdited, this, [this](const QString &text) { writeConnectionField(false, text); });
    connect(host, &QLineEdit::textEdited, this, [this](const QString &text) { writeConnectionField(true, text); });

    auto *portRow = WizardStyle::row(12);
    QLineEdit *port = makeField(QStringLiteral("sshPort"), QStringLiteral("22"));
    port->setValidator(new QIntValidator(0, 65535, port));
    QWidget *portBox = labelled(tr("Port"), QString(), port, this);
    portBox->setFixedWidth(90);
    portRow->addWidget(portBox);
    QLineEdit *password = makeField(QStringLiteral("sshPassword"), QString());
    password->setEchoMode(QLineEdit::Password);
    password->setProperty(WizardFooter::ignoresReturnProperty, true);
    portRow->addWidget(labelled(tr("Password"), tr("optional — key-based SSH needs none"), password, this), 1);
    layout->addLayout(portRow);
    // Text that is not a number, such as the empty field left after deleting "22", is not passed
    // on. The model keeps its last port, and the next refreshConnection() puts that number back
    // into the empty field.
    connect(port, &QLineEdit::textEdited, this, [this](const QString &text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok)
            m_viewModel.setSshCopyPort(value);
    });
    connect(
        password, &QLineEdit::textEdited, this, [this](const QString &text) { m_viewModel.setSshCopyPassword(text); });

    // Wraps the input and its Browse button in one widget, since labelled() takes a single field.
    auto *keyLine = new QWidget(this);
    auto *keyLayout = WizardStyle::row(12);
    keyLine->setLayout(keyLayout);
    QLineEdit *key = makeField(QStringLiteral("sshKey"), QStringLiteral("~/.ssh/id_ed25519"));
    keyLayout->addWidget(key, 1);
    StyledButton *browseKey = compactButton(tr("Browse"), QString(), keyLine);
    browseKey->setObjectName(QStringLiteral("browseKey"));
    keyLayout->addWidget(browseKey, 0, Qt::AlignVCenter);
    layout->addWidget(labelled(tr("SSH key"), tr("optional — a specific private key for this host"), keyLine, this));
    connect(key, &QLineEdit::textEdited, this, [this](const QString &text) { m_viewModel.setSshCopyKeyPath(text); });
    connect(browseKey, &QAbstractButton::clicked, this, [this] { chooseKey(); });

    auto *jump = WizardStyle::column(8);
    // The switch has no stored value of its own in the model. Its state follows
    // m_showsJumpOptions, and turning it off clears the jump host.
    m_jumpSwitch = new FlatSwitchToggle(tr("Connect through a jump host"));
    m_jumpSwitch->setCheckable(true);
    jump->addWidget(switchRow(m_jumpSwitch, tr("Connect through a jump host"),
        tr("For servers behind a bastion — every connection (test, folder browsing, copy, database) tunnels through "
           "it."),
        this));
    m_jumpBlock = new QWidget(this);
    auto *jumpFields = WizardStyle::column(m_jumpBlock, 6);
    jumpFields->setContentsMargins(38, 0, 0, 0);
    QLineEdit *jumpHost = makeField(QStringLiteral("sshJump"), QStringLiteral("admin@203.0.113.10"));
    // The input belongs to the block, so hiding m_jumpBlock hides the input and its help line
    // together.
    jumpHost->setParent(m_jumpBlock);
    jumpFields->addWidget(jumpHost);
    jumpFields->addWidget(
        WizardStyle::helpLine(tr("user@host[:port] — chain multiple hops with commas."), 11, m_jumpBlock));
    jump->addWidget(m_jumpBlock);
    layout->addLayout(jump);
    connect(
        jumpHost, &QLineEdit::textEdited, this, [this](const QString &text) { m_viewModel.setSshCopyJumpHost(text); });
    // toggled also fires when refreshConnection() sets the switch in code. setShowsJumpOptions()
    // recognises that case and returns early.
    connect(m_jumpSwitch, &QAbstractButton::toggled, this, [this](bool on) { setShowsJumpOptions(on); });

    QLineEdit *remotePath = makeField(QStringLiteral("sshRemotePath"), QStringLiteral("/www/mysite/public"));
    layout->addWidget(labelled(tr("Remote path"), QString(), remotePath, this));
    connect(remotePath, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_viewModel.setSshCopyRemotePath(text); });
    QLineEdit *siteUrl = makeField(QStringLiteral("sshSiteUrl"), QStringLiteral("https://example.com"));
    siteUrl->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    layout->addWidget(labelled(tr("Site URL"), tr("optional — saved on the production environment"), siteUrl, this));
    connect(
        siteUrl, &QLineEdit::textEdited, this, [this](const QString &text) { m_viewModel.setSshCopySiteUrl(text); });

    // The connection test.
    auto *testRow = WizardStyle::row(8);
    m_testButton = compactButton(tr("Test Connection"), QStringLiteral("bolt.fill"), this);
    m_testButton->setObjectName(QStringLiteral("testConnection"));
    testRow->addWidget(m_testButton);
    // An empty slot in the row, filled and cleared by refreshTestRow(). The tree's skipped count,
    // tree error, picks and summary use the same pattern of a fixed layout with replaceable
    // contents.
    m_testResult = WizardStyle::column(0);
    testRow->addLayout(m_testResult);
    testRow->addStretch(1);
    layout->addLayout(testRow);
    connect(m_testButton, &QAbstractButton::clicked, this, [this] { m_viewModel.testServerCopyConnection(); });

    // What to copy.
    auto *copy = WizardStyle::column(6);
    auto *copyHeader = WizardStyle::row(6);
    copyHeader->addWidget(WizardStyle::sectionLabel(tr("What to copy"), this));
    // The note wraps rather than pushing the row wider than a narrow sheet.
    copyHeader->addWidget(WizardStyle::label(tr("optional — everything is copied unless you uncheck it"), 11,
                              ComponentStyle::tertiary(), true, this),
        1);
    m_treeHeaderCount = WizardStyle::column(0);
    copyHeader->addLayout(m_treeHeaderCount);
    m_loadButton = compactButton(tr("Load folders"), QStringLiteral("folder.badge.questionmark"), this);
    m_loadButton->setObjectName(QStringLiteral("loadFolders"));
    copyHeader->addWidget(m_loadButton);
    copy->addLayout(copyHeader);
    m_treeError = WizardStyle::column(0);
    copy->addLayout(m_treeError);
    m_treeBox = new QFrame(this);
    // The style sheet below selects by this name, which keeps the fill and border on the frame
    // itself instead of spreading them to the widgets inside it.
    m_treeBox->setObjectName(QStringLiteral("remoteTree"));
    m_treeBox->setFixedHeight(190);
    QColor boxFill = ComponentStyle::primary();
    boxFill.setAlphaF(0.03f);
    // HexArgb carries the alpha into the style sheet. The default colour name drops it, and the 3
    // % tint would turn into a solid fill.
    m_treeBox->setStyleSheet(QStringLiteral("#remoteTree { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                 .arg(boxFill.name(QColor::HexArgb), Theme::border().name(QColor::HexArgb)));
    auto *treeFrame = WizardStyle::column(m_treeBox, 0);
    auto *scroll = new ScrollViewWithThinIndicator(Qt::Vertical, false, true, 10, 10, m_treeBox);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content widget follow the viewport's width, so the rows use the room available
    // instead of staying at their own size hint.
    scroll->setWidgetResizable(true);
    auto *treeContent = new QWidget;
    treeContent->setAutoFillBackground(false);
    m_treeRows = WizardStyle::column(treeContent, 2);
    m_treeRows->setContentsMargins(8, 8, 8, 8);
    scroll->setWidget(treeContent);
    scroll->viewport()->setAutoFillBackground(false);
    treeFrame->addWidget(scroll);
    copy->addWidget(m_treeBox);
    layout->addLayout(copy);
    connect(m_loadButton, &QAbstractButton::clicked, this, [this] { m_viewModel.reloadRemoteTree(); });

    // Repository options.
    auto *repository = WizardStyle::column(12);
    m_initSwitch = new FlatSwitchToggle(tr("Start a new Git repository"));
    m_initSwitch->setCheckable(true);
    repository->addWidget(switchRow(m_initSwitch, tr("Start a new Git repository"),
        tr("Initializes a fresh repo in the copy — the server's .git folder is skipped so history starts clean."),
        this));
    // Two nested levels: m_linkedOptions holds the second switch, and m_linkedFields inside it
    // holds what that switch reveals. Hiding the outer widget hides the inner one whatever its own
    // visibility flag says.
    m_linkedOptions = new QWidget(this);
    auto *linked = WizardStyle::column(m_linkedOptions, 12);
    linked->setContentsMargins(38, 0, 0, 0);
    m_keepSwitch = new FlatSwitchToggle(tr("Keep themes or plugins in their own repo"));
    m_keepSwitch->setCheckable(true);
    linked->addWidget(switchRow(m_keepSwitch, tr("Keep themes or plugins in their own repo"),
        tr("Moves the themes and plugins you choose to a folder of their own, starts the repo there, and links them "
           "back into the site. The rest of the site stays out of Git."),
        m_linkedOptions));
    m_linkedFields = new QWidget(m_linkedOptions);
    auto *fields = WizardStyle::column(m_linkedFields, 12);
    // This margin adds to the 38 pixels of the enclosing block, so these fields start 76 pixels
    // in, one step deeper than the switch that controls them.
    fields->setContentsMargins(38, 0, 0, 0);
    // Adds a captioned name field with an empty layout under it and returns both. The caller
    // connects the field and keeps the layout for rebuildPicks() to fill. The blocks appear in
    // call order, themes before plugins.
    const auto namesBlock = [this, fields](const QString &title, const QString &name, const QString &placeholder) {
        auto *block = WizardStyle::column(6);
        block->addWidget(WizardStyle::labelWithNote(title, tr("separate several with commas"), m_linkedFields));
        QLineEdit *line = WizardStyle::textField(placeholder, m_linkedFields);
        line->setObjectName(name);
        block->addWidget(line);
        auto *picks = WizardStyle::column(0);
        block->addLayout(picks);
        fields->addLayout(block);
        return std::pair { line, picks };
    };
    auto [themes, themePicks]
        = namesBlock(tr("Themes"), QStringLiteral("linkedThemes"), QStringLiteral("bricks, bricks-child"));
    // The layout has to outlive the constructor's local binding, because rebuildPicks() replaces
    // its contents on each refresh.
    m_themePicks = themePicks;
    auto [plugins, pluginPicks]
        = namesBlock(tr("Plugins"), QStringLiteral("linkedPlugins"), QStringLiteral("my-plugin"));
    m_pluginPicks = pluginPicks;
    connect(themes, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_viewModel.setSshCopyLinkedThemeNames(text); });
    connect(plugins, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_viewModel.setSshCopyLinkedPluginNames(text); });
    auto *location = WizardStyle::column(6);
    location->addWidget(WizardStyle::sectionLabel(tr("Repo location"), m_linkedFields));
    auto *locationRow = WizardStyle::row(12);
    QLineEdit *directory = WizardStyle::textField(QStringLiteral("~/Repos"), m_linkedFields);
    directory->setObjectName(QStringLiteral("linkedRepoDirectory"));
    locationRow->addWidget(directory, 1);
    StyledButton *browseRepo = compactButton(tr("Browse"), QString(), m_linkedFields);
    browseRepo->setObjectName(QStringLiteral("browseRepoLocation"));
    locationRow->addWidget(browseRepo, 0, Qt::AlignVCenter);
    location->addLayout(locationRow);
    fields->addLayout(location);
    connect(directory, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_viewModel.setSshCopyLinkedRepoDirectory(text); });
    connect(browseRepo, &QAbstractButton::clicked, this, [this] { chooseRepoLocation(); });
    auto *folderName = WizardStyle::column(6);
    auto *folderTitle = WizardStyle::row(6);
    folderTitle->addWidget(WizardStyle::sectionLabel(tr("Folder name"), m_linkedFields));
    m_folderNameNote = WizardStyle::label(
        tr("optional — defaults to the theme or plugin's name"), 11, ComponentStyle::tertiary(), false, m_linkedFields);
    folderTitle->addWidget(m_folderNameNote);
    folderTitle->addStretch(1);
    folderName->addLayout(folderTitle);
    QLineEdit *repoFolder = WizardStyle::textField(QStringLiteral("my-theme"), m_linkedFields);
    repoFolder->setObjectName(QStringLiteral("linkedRepoFolderName"));
    folderName->addWidget(repoFolder);
    fields->addLayout(folderName);
    connect(repoFolder, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_viewModel.setSshCopyLinkedRepoFolderName(text); });
    m_summary = WizardStyle::column(4);
    fields->addLayout(m_summary);
    linked->addWidget(m_linkedFields);
    repository->addWidget(m_linkedOptions);
    layout->addLayout(repository);
    connect(m_initSwitch, &QAbstractButton::toggled, this, [this](bool on) {
        // Equal values mean the switch was set from the model by refreshRepositoryOptions(), so
        // there is nothing to store and no load to start.
        if (on == m_viewModel.sshCopyInitGitRepo())
            return;
        m_viewModel.setSshCopyInitGitRepo(on);
        // Names that are already held are reused, so turning the switch off and on again does not
        // ask the server a second time. An empty result does trigger another load.
        if (on && m_viewModel.remoteLinkedFolderNames().isEmpty())
            m_viewModel.loadRemoteLinkedFolders();
    });
    connect(m_keepSwitch, &QAbstractButton::toggled, this, [this](bool on) {
        // The same guard as for the Git switch: a toggle that merely mirrors the model is not
        // written back.
        if (on != m_viewModel.sshCopyKeepsLinkedRepo())
            m_viewModel.setSshCopyKeepsLinkedRepo(on);
    });

    // Taken before the change slot is connected, so the first edit is compared with the connection
    // the step opened with. Without this starting value, an edit that leaves the signature
    // unchanged could still reset the state.
    m_lastSignature = m_viewModel.serverCopyConnectionKey();
    // A jump host already in the model opens the block from the start; one made of blanks does
    // not. After this the flag is kept apart from the text, so emptying the field by hand leaves
    // the block open.
    m_showsJumpOptions = !m_viewModel.sshCopyJumpHost().trimmed().isEmpty();
    connect(&m_viewModel, &ProjectCreationViewModel::changed, this, [this](ProjectCreationViewModel::Field field) {
        using F = ProjectCreationViewModel::Field;
        // Maps a changed model field to the parts of the form that depend on it. A new model field
        // that this step displays needs a case here, or the form will keep showing its old value.
        switch (field) {
        case F::sshCopyHost:
        case F::sshCopyUser:
        case F::sshCopyPort:
        case F::sshCopyKeyPath:
        case F::sshCopyJumpHost:
        case F::sshCopyRemotePath: {
            refreshConnection();
            // Only a change that survives trimming is a new connection.
            const QString signature = m_viewModel.serverCopyConnectionKey();
            if (signature != m_lastSignature) {
                // Stored before the reset, so that if the reset itself raises change signals that
                // come back to this slot, the signature already matches and no second reset
                // starts.
                m_lastSignature = signature;
                m_viewModel.resetServerCopyState();
            }
            // These run even when the signature is unchanged, because the Test and Load buttons
            // depend on whether the connection input is complete.
            refreshTestRow();
            refreshTree();
            break;
        }
        case F::sshCopyPassword:
        case F::sshCopySiteUrl:
            refreshConnection();
            break;
        case F::isTestingSshCopy:
        case F::sshCopyTestResult:
            refreshTestRow();
            break;
        case F::remoteTreeChildren:
        case F::remoteTreeExpanded:
        case F::remoteTreeLoading:
        case F::remoteTreeError:
        case F::sshCopyExcludes:
            refreshTree();
            refreshRepositoryOptions();
            break;
        case F::sshCopyInitGitRepo:
        case F::sshCopyKeepsLinkedRepo:
        case F::sshCopyLinkedThemeNames:
        case F::sshCopyLinkedPluginNames:
        case F::sshCopyLinkedRepoDirectory:
        case F::sshCopyLinkedRepoFolderName:
        case F::remoteLinkedFolderNames:
        case F::remoteLinkedFoldersLayout:
        case F::isLoadingRemoteLinkedFolders:
            refreshRepositoryOptions();
            break;
        default:
            break;
        }
    });
    // The changed signal reports later changes only, so the opening state has to be drawn once by
    // hand.
    refreshConnection();
    refreshTestRow();
    refreshTree();
    refreshRepositoryOptions();
    // If the Git option is already on when the step opens, the refresh above does check the
    // switch, but its handler returns early because the model holds the same value. The load that
    // handler would have started is therefore started here.
    if (m_viewModel.sshCopyInitGitRepo() && m_viewModel.remoteLinkedFolderNames().isEmpty())
        m_viewModel.loadRemoteLinkedFolders();
}

// The children map is keyed by relative path, with the empty path standing for the remote root.
// The test is for the key, not for entries, so a root that was listed and turned out empty still
// counts as listed.
bool RemoteServerStepView::isRemoteRootListed() const
{
    return m_viewModel.remoteTreeChildren().contains(QString());
}

// Opens or closes the jump host block. Closing also clears the jump host, so no hidden hop stays
// in the connection, and opening again starts with an empty field.
void RemoteServerStepView::setShowsJumpOptions(bool shows)
{
    // Both the flag and the switch have to agree before this returns. After a click the flag still
    // has the old value, so work remains; when refreshConnection() moves the switch, the flag was
    // set first, and the call ends here instead of recursing.
    if (m_showsJumpOptions == shows && m_jumpSwitch->isChecked() == shows)
        return;
    m_showsJumpOptions = shows;
    if (!shows)
        m_viewModel.setSshCopyJumpHost(QString());
    refreshConnection();
}

// Searches all descendants, so it finds inputs inside the nested wrappers too. An unknown name
// gives null, and the callers use the result without checking, so the name must match one set in
// the constructor.
QLineEdit *RemoteServerStepView::field(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

// Stores an edit of the user or host field, first checking whether it was a paste of a whole SSH
// command. textEdited delivers just the resulting text, so a paste is inferred by comparing the
// new text, the stored value and the clipboard.
void RemoteServerStepView::writeConnectionField(bool isHostField, const QString &newValue)
{
    const QString current = isHostField ? m_viewModel.sshCopyHost() : m_viewModel.sshCopyUser();
    // Trimmed because text copied from a terminal often ends in a line break, which would keep it
    // from matching what the field holds.
    const QString clipboard = QGuiApplication::clipboard()->text().trimmed();
    // With "ssh user@host -p 22" on the clipboard and an empty stored value, the new text contains
    // the clipboard and the old one does not, so it is parsed. Typing on after a paste fails the
    // last test and is stored as plain text. The minimum of two characters rules out an empty
    // clipboard, which any text contains, and a single letter that ordinary typing would match.
    if (clipboard.size() >= 2 && newValue.contains(clipboard) && !current.contains(clipboard)) {
        if (const auto destination = SshDestination::parse(newValue, isHostField)) {
            m_viewModel.setSshCopyHost(destination->host);
            // Parts the command did not name keep their present values. A port entered earlier,
            // for example, survives the paste of a command without one.
            if (destination->user)
                m_viewModel.setSshCopyUser(*destination->user);
            if (destination->port)
                m_viewModel.setSshCopyPort(*destination->port);
            if (destination->identityFile)
                m_viewModel.setSshCopyKeyPath(*destination->identityFile);
            if (destination->jumpHost) {
                m_viewModel.setSshCopyJumpHost(*destination->jumpHost);
                // refreshConnection() shows the block according to this flag, not the jump host
                // text, so storing the host alone would leave it out of sight.
                m_showsJumpOptions = true;
            }
            if (destination->remotePath)
                m_viewModel.setSshCopyRemotePath(*destination->remotePath);
            // The field shows the parsed value, not the pasted command.
            refreshConnection();
            // Returning here skips the plain write below, which would store the entire pasted
            // command as the host or user. When parsing yields nothing, control falls through to
            // that write instead.
            return;
        }
    }
    if (isHostField)
        m_viewModel.setSshCopyHost(newValue);
    else
        m_viewModel.setSshCopyUser(newValue);
}

void RemoteServerStepView::chooseKey()
{
    WizardFilePanels::Request request;
    // The starting folder's name begins with a dot, and so may the entries of interest, so the
    // panel is asked to show hidden items.
    request.showsHidden = true;
    request.message = tr("Choose the private key for this connection");
    request.startFolder = QDir::homePath() + QStringLiteral("/.ssh");
    const QStringList chosen = WizardFilePanels::choose(request);
    // An empty list means nothing was picked, and the current key path stays as it is. Otherwise
    // the model is updated and the field follows through the changed signal.
    if (!chosen.isEmpty())
        m_viewModel.setSshCopyKeyPath(chosen.first());
}

void RemoteServerStepView::chooseRepoLocation()
{
    WizardFilePanels::Request request;
    request.chooseFolders = true;
    request.message = tr("Choose where the repo goes.");
    // Qt's file functions treat "~" as an ordinary character, so the path is expanded before it is
    // checked. The chosen folder goes back through withTilde(), which keeps the stored form
    // consistent with the field's placeholder.
    const QString current = WizardStyle::expandTilde(m_viewModel.sshCopyLinkedRepoDirectory().trimmed());
    // The field is free text and may name a folder that does not exist yet. In that case, or when
    // it is empty, the request keeps its default starting folder.
    if (QFileInfo::exists(current))
        request.startFolder = current;
    const QStringList chosen = WizardFilePanels::choose(request);
    if (!chosen.isEmpty())
        m_viewModel.setSshCopyLinkedRepoDirectory(WizardStyle::withTilde(chosen.first()));
}

// Copies the model's connection values into the inputs and applies the jump host flag. It can run
// while the user is typing in one of these fields, so an input that already shows the right text
// is left alone.
void RemoteServerStepView::refreshConnection()
{
    const auto show = [this](const QString &name, const QString &text) {
        QLineEdit *line = field(name);
        // setText moves the cursor to the end and drops the undo history, so rewriting equal text
        // would disturb someone editing in the middle of a value.
        if (line->text() != text)
            line->setText(text);
    };
    show(QStringLiteral("sshUser"), m_viewModel.sshCopyUser());
    show(QStringLiteral("sshHost"), m_viewModel.sshCopyHost());
    // Ports are compared as numbers, so "022" stays as typed while the model holds 22. The
    // separate check for empty text matters for port 0: an empty string also converts to 0 and
    // would otherwise pass as equal, leaving the field blank.
    if (QLineEdit *port = field(QStringLiteral("sshPort"));
        port->text().toInt() != m_viewModel.sshCopyPort() || port->text().isEmpty())
        port->setText(QString::number(m_viewModel.sshCopyPort()));
    show(QStringLiteral("sshPassword"), m_viewModel.sshCopyPassword());
    show(QStringLiteral("sshKey"), m_viewModel.sshCopyKeyPath());
    show(QStringLiteral("sshJump"), m_viewModel.sshCopyJumpHost());
    show(QStringLiteral("sshRemotePath"), m_viewModel.sshCopyRemotePath());
    show(QStringLiteral("sshSiteUrl"), m_viewModel.sshCopySiteUrl());
    // May emit toggled, whose handler finds the flag and the switch in agreement and does nothing.
    m_jumpSwitch->setChecked(m_showsJumpOptions);
    m_jumpBlock->setVisible(m_showsJumpOptions);
}

// Sets the button from the model and rebuilds the result beside it. The button is disabled while a
// test runs, so a second one cannot be started from here, and also while the input is incomplete.
void RemoteServerStepView::refreshTestRow()
{
    const bool testing = m_viewModel.isTestingSshCopy();
    m_testButton->setText(testing ? tr("Testing...") : tr("Test Connection"));
    m_testButton->setEnabled(m_viewModel.isSshCopyInputComplete() && !testing);
    WizardStyle::clear(m_testResult);
    if (const auto &result = m_viewModel.sshCopyTestResult()) {
        auto *pair = new QWidget(this);
        pair->setObjectName(QStringLiteral("testResult"));
        auto *row = WizardStyle::row(4);
        pair->setLayout(row);
        const QColor color = result->success ? WizardStyle::successColor() : WizardStyle::dangerColor();
        row->addWidget(new SymbolView(
            result->success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"), 12, color,
            pair));
        QLabel *message = WizardStyle::label(result->message, 12, color, false, pair);
        message->setObjectName(QStringLiteral("testMessage"));
        row->addWidget(message);
        // The row has room for the short message only; the tooltip gives the details when there
        // are some and repeats the message otherwise.
        pair->setToolTip(result->details.value_or(result->message));
        m_testResult->addWidget(pair);
    }
}

// Redraws the Load button, skipped count, error line and all visible rows. Expansion, exclusions
// and loading state live in the model, so discarding the row widgets loses none of them.
void RemoteServerStepView::refreshTree()
{
    const bool listed = isRemoteRootListed();
    const bool loading = m_viewModel.remoteTreeLoading().contains(QString());
    m_loadButton->setText(listed ? tr("Reload") : tr("Load folders"));
    m_loadButton->setSymbol(
        listed ? QStringLiteral("arrow.clockwise") : QStringLiteral("folder.badge.questionmark"), 12);
    m_loadButton->setEnabled(m_viewModel.isSshCopyInputComplete() && !loading);
    WizardStyle::clear(m_treeHeaderCount);
    // Counts entries in the exclusion list, not files: one unchecked folder adds 1 however much it
    // contains. Nothing is shown at zero.
    if (const qsizetype skipped = m_viewModel.sshCopyExcludes().size(); skipped > 0) {
        QLabel *count = WizardStyle::label(tr("%1 skipped").arg(skipped), 11, ComponentStyle::secondary(), false, this);
        count->setObjectName(QStringLiteral("skippedCount"));
        m_treeHeaderCount->addWidget(count);
    }
    WizardStyle::clear(m_treeError);
    if (const auto &error = m_viewModel.remoteTreeError()) {
        QLabel *line = WizardStyle::label(*error, 11, WizardStyle::dangerColor(), true, this);
        line->setObjectName(QStringLiteral("treeError"));
        m_treeError->addWidget(line);
    }
    // The box appears once the root has been listed, even if that listing is empty. Before that
    // the Load button and any error stand alone.
    m_treeBox->setVisible(listed);
    WizardStyle::clear(m_treeRows);
    if (listed)
        addTreeLevel(QString(), 0);
    // Takes up the spare height below a short list, so the rows stay together at the top of the
    // box.
    m_treeRows->addStretch(1);
}

// Adds rows depth first, so a folder's children come directly below it. If "a" is expanded and
// holds "a/b", and "c" is its sibling, the rows are a at depth 0, a/b at depth 1, then c at depth
// 0. A path that has not been listed yields an empty list, which ends the recursion.
void RemoteServerStepView::addTreeLevel(const QString &parentPath, int depth)
{
    const auto children = m_viewModel.remoteTreeChildren().value(parentPath);
    for (const FileSyncService::RemoteDirectoryEntry &entry : children) {
        m_treeRows->addWidget(treeRow(entry.relativePath, entry.name, entry.isDirectory, depth));
        if (entry.isDirectory && m_viewModel.remoteTreeExpanded().contains(entry.relativePath))
            addTreeLevel(entry.relativePath, depth + 1);
    }
}

// Builds one row from the model's current state. Clicks change the model and not the row; the new
// look comes from the rebuild that follows the changed signal.
QWidget *RemoteServerStepView::treeRow(const QString &relativePath, const QString &name, bool isDirectory, int depth)
{
    const bool covered = m_viewModel.isExcluded(relativePath);
    // The two sources of exclusion differ in what the user can do. A path reported by isExcluded()
    // has its box disabled, while one that is merely in the exclusion list itself stays clickable
    // and can be included again.
    const bool excluded = covered || m_viewModel.sshCopyExcludes().contains(relativePath);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("treeRow"));
    row->setProperty("relativePath", relativePath);
    row->setProperty("included", !excluded);
    auto *layout = WizardStyle::row(8);
    // Indents 16 pixels per level, so an entry two folders down starts at 32.
    layout->setContentsMargins(depth * 16, 1, 0, 1);
    row->setLayout(layout);
    auto *include = new StyledButton(QString(), FocusablePlainButtonStyle(4, 2), row);
    include->setObjectName(QStringLiteral("includeBox"));
    include->setAccessibleName(tr("Include ") + name);
    include->setCheckable(true);
    include->setChecked(!excluded);
    include->setEnabled(!covered);
    include->setFixedSize(16, 16);
    auto *glyph = new CheckboxGlyph(!excluded, 12, include);
    // The glyph lies on top of the button and would swallow the click if it took mouse events.
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centres the 12-pixel glyph in the 16-pixel button: (16 - 12) / 2 = 2 on each side.
    glyph->move(2, 2);
    // The path is captured by value, because the parameter is a reference that is no longer valid
    // by the time the row is clicked.
    connect(include, &QAbstractButton::clicked, this,
        [this, relativePath] { m_viewModel.toggleRemoteExclusion(relativePath); });
    layout->addWidget(include);
    const QFont mono = ComponentStyle::monospaceFont(12);
    if (isDirectory) {
        auto *open = new StyledButton(QString(), FocusablePlainButtonStyle(6, 3), row);
        open->setObjectName(QStringLiteral("folderToggle"));
        open->setAccessibleName(name);
        auto *inner = WizardStyle::row(6);
        inner->setContentsMargins(2, 1, 4, 1);
        open->setLayout(inner);
        const bool expanded = m_viewModel.remoteTreeExpanded().contains(relativePath);
        // The spinner takes the arrow's place, at the same size of 10, while this folder's own
        // listing is being fetched.
        if (m_viewModel.remoteTreeLoading().contains(relativePath))
            inner->addWidget(new ThinkingSpinner(10, 1.5, ComponentStyle::secondary(), open));
        else
            inner->addWidget(new SymbolView(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                10, ComponentStyle::tertiary(), open));
        inner->addWidget(new SymbolView(QStringLiteral("folder"), 11, ComponentStyle::secondary(), open));
        QLabel *title = WizardStyle::label(name, 12, ComponentStyle::primary(), false, open);
        title->setFont(mono);
        inner->addWidget(title);
        // Passes clicks on the icons and the name through to the button. It has to come after the
        // last child is added, since it covers just the children present at this moment.
        for (QWidget *child : open->findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The button has no text of its own to size by, so its minimum comes from the layout that
        // holds the icons and name.
        open->setMinimumSize(inner->sizeHint());
        // Three cases, worked out on a copy of the expanded set. An open folder is closed, with
        // its listing kept. A closed folder that was listed before is opened from that listing
        // without contacting the server. A folder not listed yet is requested, and the set is not
        // changed here.
        connect(open, &QAbstractButton::clicked, this, [this, relativePath] {
            QSet<QString> expandedPaths = m_viewModel.remoteTreeExpanded();
            if (expandedPaths.remove(relativePath)) {
                m_viewModel.setRemoteTreeExpanded(expandedPaths);
            } else if (m_viewModel.remoteTreeChildren().contains(relativePath)) {
                expandedPaths.insert(relativePath);
                m_viewModel.setRemoteTreeExpanded(expandedPaths);
            } else {
                m_viewModel.loadRemoteFolder(relativePath);
            }
        });
        layout->addWidget(open);
    } else {
        auto *spacer = new QWidget(row);
        // Together with the 2 pixels of spacing, this fills the place of the folder row's left
        // margin and 10-pixel arrow, so file icons sit roughly below folder icons.
        spacer->setFixedSize(10, 10);
        layout->addSpacing(2);
        layout->addWidget(spacer);
        layout->addWidget(new SymbolView(QStringLiteral("doc"), 11, ComponentStyle::tertiary(), row));
        QLabel *title = WizardStyle::label(name, 12, ComponentStyle::primary(), false, row);
        title->setFont(mono);
        layout->addWidget(title);
    }
    layout->addStretch(1);
    if (excluded) {
        // Set on the row, the effect dims the checkbox, icon and name together. The row owns it.
        auto *dim = new QGraphicsOpacityEffect(row);
        dim->setOpacity(0.45);
        row->setGraphicsEffect(dim);
    }
    return row;
}

// Brings the Git switches, linked-repo fields, name picks and summary in line with the model. The
// picks and summary are rebuilt each time because both depend on the names typed in the fields.
void RemoteServerStepView::refreshRepositoryOptions()
{
    // The switches' handlers ignore a value the view model already holds, so no blocking is needed
    // (and blocking would leave the knob where it was).
    m_initSwitch->setChecked(m_viewModel.sshCopyInitGitRepo());
    m_keepSwitch->setChecked(m_viewModel.sshCopyKeepsLinkedRepo());
    // Shown only with the Git option on. The second condition keeps the block visible while the
    // linked repo is enabled, even if canKeepLinkedRepo() is false, so the user can still reach
    // the switch to turn it off.
    m_linkedOptions->setVisible(
        m_viewModel.sshCopyInitGitRepo() && (m_viewModel.canKeepLinkedRepo() || m_viewModel.sshCopyKeepsLinkedRepo()));
    m_linkedFields->setVisible(m_viewModel.sshCopyKeepsLinkedRepo());
    const auto show = [this](const QString &name, const QString &text) {
        QLineEdit *line = field(name);
        if (line->text() != text)
            line->setText(text);
    };
    show(QStringLiteral("linkedThemes"), m_viewModel.sshCopyLinkedThemeNames());
    show(QStringLiteral("linkedPlugins"), m_viewModel.sshCopyLinkedPluginNames());
    show(QStringLiteral("linkedRepoDirectory"), m_viewModel.sshCopyLinkedRepoDirectory());
    show(QStringLiteral("linkedRepoFolderName"), m_viewModel.sshCopyLinkedRepoFolderName());
    const QList<WordPressLinkedFolder> chosen = WordPressLinkedFolder::folders(
        parseCommaList(m_viewModel.sshCopyLinkedThemeNames()), parseCommaList(m_viewModel.sshCopyLinkedPluginNames()));
    // The note promises a default taken from a single theme or plugin, so it is hidden once two or
    // more are chosen.
    m_folderNameNote->setVisible(chosen.size() <= 1);
    // The placeholder follows the choice: "my-theme" with nothing chosen, the folder's own name
    // with one, such as "bricks", and "my-site" when several share the repo.
    field(QStringLiteral("linkedRepoFolderName"))
        ->setPlaceholderText(chosen.isEmpty() ? QStringLiteral("my-theme")
                : chosen.size() == 1          ? chosen.first().name
                                              : QStringLiteral("my-site"));
    rebuildPicks();
    refreshSummary();
}

// Builds the clickable names for one kind, or returns null when there is nothing to show. The
// caller takes the widget and puts it in that kind's layout.
QWidget *RemoteServerStepView::picksFor(WordPressLinkedFolderKind kind)
{
    if (m_viewModel.isLoadingRemoteLinkedFolders()) {
        // One load covers both kinds, so the progress line appears once, under the themes, and the
        // plugin slot stays empty.
        if (kind != WordPressLinkedFolderKind::theme)
            return nullptr;
        auto *row = new QWidget(m_linkedFields);
        auto *layout = WizardStyle::row(6);
        row->setLayout(layout);
        layout->addWidget(new ThinkingSpinner(10, 1.5, ComponentStyle::secondary(), row));
        layout->addWidget(WizardStyle::label(
            tr("Looking for themes and plugins on the server…"), 11, ComponentStyle::secondary(), false, row));
        layout->addStretch(1);
        return row;
    }
    const QStringList names = m_viewModel.remoteLinkedFolderNames().value(kind);
    if (names.isEmpty())
        return nullptr;
    // The ticks come from the text in the name field, so a name typed by hand is ticked just like
    // one picked with a pill. The comparison is exact, including upper and lower case.
    const QStringList chosen
        = parseCommaList(kind == WordPressLinkedFolderKind::theme ? m_viewModel.sshCopyLinkedThemeNames()
                                                                  : m_viewModel.sshCopyLinkedPluginNames());
    auto *box = new QWidget(m_linkedFields);
    box->setObjectName(
        kind == WordPressLinkedFolderKind::theme ? QStringLiteral("themePicks") : QStringLiteral("pluginPicks"));
    auto *flow = new FlowLayout(6, box);
    flow->setContentsMargins(0, 0, 0, 0);
    const bool expanded = m_expandedPickKinds.contains(kind);
    // The type is spelled out because size() returns qsizetype and the limit is an int, and
    // std::min cannot deduce one type from the two.
    const qsizetype shown = expanded ? names.size() : std::min<qsizetype>(names.size(), pickLimit);
    const SmallPillButtonStyle style { DynamicColor(ComponentStyle::primary()) };
    for (qsizetype index = 0; index < shown; ++index) {
        const QString name = names[index];
        auto *pill = new StyledButton(name, style, box);
        pill->setAutoDefault(false);
        if (chosen.contains(name))
            pill->setSymbol(QStringLiteral("checkmark"), 10);
        // The click changes the name list in the model; the resulting refresh rewrites the text
        // field and redraws the pills with their ticks.
        connect(
            pill, &QAbstractButton::clicked, this, [this, name, kind] { m_viewModel.toggleLinkedFolder(name, kind); });
        flow->addWidget(pill);
    }
    // With 15 names and the limit of 12, twelve pills are followed by "+3 more". With exactly 12,
    // or once expanded, this pill is left out.
    if (shown < names.size()) {
        auto *more = new StyledButton(tr("+%1 more").arg(names.size() - shown), style, box);
        more->setObjectName(QStringLiteral("morePicks"));
        more->setAutoDefault(false);
        connect(more, &QAbstractButton::clicked, this, [this, kind] {
            // Remembered per kind in the view, so later rebuilds keep the full list open. Nothing
            // in this class removes the entry, so the list does not fold up again while the view
            // exists.
            m_expandedPickKinds.insert(kind);
            rebuildPicks();
        });
        flow->addWidget(more);
    }
    return box;
}

// Empties both layouts before filling either, so a kind that now returns null ends up with no
// leftovers from the previous state.
void RemoteServerStepView::rebuildPicks()
{
    WizardStyle::clear(m_themePicks);
    WizardStyle::clear(m_pluginPicks);
    if (QWidget *themes = picksFor(WordPressLinkedFolderKind::theme))
        m_themePicks->addWidget(themes);
    if (QWidget *plugins = picksFor(WordPressLinkedFolderKind::plugin))
        m_pluginPicks->addWidget(plugins);
}

// Shows where the chosen folders will be linked. There are three outcomes: nothing without a
// choice, a single problem line when the settings do not validate, or one line per folder.
void RemoteServerStepView::refreshSummary()
{
    WizardStyle::clear(m_summary);
    const QList<WordPressLinkedFolder> chosen = WordPressLinkedFolder::folders(
        parseCommaList(m_viewModel.sshCopyLinkedThemeNames()), parseCommaList(m_viewModel.sshCopyLinkedPluginNames()));
    // Checked before validation, so a form in which nothing has been chosen yet does not greet the
    // user with an error.
    if (chosen.isEmpty())
        return;
    if (const auto problem = m_viewModel.linkedRepoValidationMessage()) {
        QLabel *line = WizardStyle::label(*problem, 11, WizardStyle::dangerColor(), true, m_linkedFields);
        line->setObjectName(QStringLiteral("linkedRepoProblem"));
        m_summary->addWidget(line);
        // The paths below are built from the settings just found invalid, so the message replaces
        // them instead of standing beside them.
        return;
    }
    const WordPressLayout layout = m_viewModel.wordpressLayout();
    const QString root = m_viewModel.linkedRepoPath();
    for (const WordPressLinkedFolder &folder : chosen) {
        auto *row = new QWidget(m_linkedFields);
        auto *line = WizardStyle::row(6);
        row->setLayout(line);
        line->addWidget(new SymbolView(QStringLiteral("link"), 11, ComponentStyle::secondary(), row), 0, Qt::AlignTop);
        // The left side is the folder's place within the site for the detected layout, the right
        // side its location in the repo, shortened with a tilde for display.
        QLabel *text = WizardStyle::monoLabel(
            WordPressLinkedFolder::installRelativePath(folder.kind, folder.name, layout) + QStringLiteral(" → ")
                + WizardStyle::withTilde(WordPressLinkedFolder::sourcePath(root, folder.repoSubpath)),
            12, ComponentStyle::secondary(), row);
        text->setObjectName(QStringLiteral("linkedSummary"));
        // These paths can be long, so they wrap instead of widening the form, and the line below
        // lets the user select them for copying.
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(text, 1);
        m_summary->addWidget(row);
    }
}

} // namespace tessary
