/*
 * Shows the WordPress part of a new project's configuration and keeps it in step with the shared
 * view model. Edits by the user go straight to the model: the title and login fields together as
 * one settings value, the two install lists as separate raw strings. The model's change signal
 * leads back to refresh(), which updates the fields, the placeholders and the validation warning.
 * The zip chooser also writes to the model only, so its result reaches the field by that same
 * route. The view model is held by reference and must outlive the widget.
 */
#include "views/wizard/WordPressSiteFields.h"

#include "core/ListParsing.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "ui/components/ComponentStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "views/wizard/WizardFilePanels.h"
#include "views/wizard/WizardStyle.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessary {

namespace {

// The label needs an explicit owner because the block has no parent widget yet. The caller must
// add the returned block to a layout, which then owns it.
QVBoxLayout *fieldBlock(const QString &title, QLineEdit *field, QWidget *owner)
{
    auto *block = WizardStyle::column(6);
    block->addWidget(WizardStyle::label(title, 12, ComponentStyle::secondary(), false, owner));
    block->addWidget(field);
    return block;
}

} // namespace

WordPressSiteFields::WordPressSiteFields(ProjectCreationViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    auto *layout = WizardStyle::column(this, 16);

    auto *site = WizardStyle::column(8);
    auto *heading = WizardStyle::column(2);
    heading->addWidget(WizardStyle::sectionLabel(tr("WordPress site"), this));
    heading->addWidget(WizardStyle::helpLine(
        tr("Tessary generates the admin password and saves the login with the local environment's variables."), 11,
        this));
    site->addLayout(heading);
    m_siteTitle = WizardStyle::textField(QString(), this);
    m_siteTitle->setObjectName(QStringLiteral("siteTitle"));
    site->addLayout(fieldBlock(tr("Site title"), m_siteTitle, this));
    auto *login = WizardStyle::row(12);
    login->setAlignment(Qt::AlignTop);
    m_username = WizardStyle::textField(QStringLiteral("admin"), this);
    m_username->setObjectName(QStringLiteral("adminUsername"));
    m_email = WizardStyle::textField(QString(), this);
    m_email->setObjectName(QStringLiteral("adminEmail"));
    login->addLayout(fieldBlock(tr("Admin username"), m_username, this), 1);
    login->addLayout(fieldBlock(tr("Admin email"), m_email, this), 1);
    site->addLayout(login);
    // Starts empty and keeps the warning's place below the login fields; refresh() fills and
    // empties it.
    m_warningBox = WizardStyle::column(0);
    site->addLayout(m_warningBox);
    layout->addLayout(site);

    auto *lists = WizardStyle::column(8);
    auto *listsHeading = WizardStyle::column(2);
    listsHeading->addWidget(WizardStyle::sectionLabel(tr("Themes and plugins"), this));
    listsHeading->addWidget(
        WizardStyle::helpLine(tr("Optional. Installed once WordPress is set up. Use names from the "
                                 "WordPress.org directory, zip files or zip URLs, separated by commas."),
            11, this));
    lists->addLayout(listsHeading);
    // Builds the titled field with its Browse button for either list. It returns the block as well
    // as the field, so the caller can add a help line before placing the block.
    const auto listField = [this](const QString &title, const QString &placeholder, bool themes) {
        auto *block = WizardStyle::column(6);
        block->addWidget(WizardStyle::label(title, 12, ComponentStyle::secondary(), false, this));
        auto *line = WizardStyle::row(12);
        QLineEdit *field = WizardStyle::textField(placeholder, this);
        line->addWidget(field, 1);
        auto *browse = new StyledButton(tr("Browse"), SecondaryButtonStyle(true), this);
        browse->setObjectName(themes ? QStringLiteral("browseThemes") : QStringLiteral("browsePlugins"));
        // The flag is captured by value because the click comes long after this helper has
        // returned.
        connect(browse, &QAbstractButton::clicked, this, [this, themes] { chooseZipFiles(themes); });
        line->addWidget(browse, 0, Qt::AlignVCenter);
        block->addLayout(line);
        return std::pair { block, field };
    };
    auto [themesBlock, themes]
        = listField(tr("Themes"), QStringLiteral("hello-elementor, ~/Downloads/hello-child.zip"), true);
    m_themes = themes;
    m_themes->setObjectName(QStringLiteral("themes"));
    themesBlock->addWidget(
        WizardStyle::helpLine(tr("The last theme is activated, so list a parent before its child."), 11, this));
    lists->addLayout(themesBlock);
    auto [pluginsBlock, plugins] = listField(tr("Plugins"), QStringLiteral("elementor, advanced-custom-fields"), false);
    m_plugins = plugins;
    m_plugins->setObjectName(QStringLiteral("plugins"));
    lists->addLayout(pluginsBlock);
    layout->addLayout(lists);

    // textEdited fires for the user's typing but not for setText(), so the updates made by
    // refresh() are not written back to the model in a loop.
    for (QLineEdit *field : { m_siteTitle, m_username, m_email })
        connect(field, &QLineEdit::textEdited, this, [this] { writeSettings(); });
    connect(m_themes, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_viewModel.setWordpressThemesToInstall(text); });
    connect(m_plugins, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_viewModel.setWordpressPluginsToInstall(text); });
    connect(&m_viewModel, &ProjectCreationViewModel::changed, this, [this](ProjectCreationViewModel::Field field) {
        using F = ProjectCreationViewModel::Field;
        // Other model fields do not appear here, so their changes are ignored. The project name
        // matters through the configuration, as it feeds the placeholders and the validation.
        if (field == F::configuration || field == F::wordpressThemesToInstall || field == F::wordpressPluginsToInstall)
            refresh();
    });
    // The first call fills the fields from what the model already holds, for example when the step
    // is built again.
    refresh();
}

QString WordPressSiteFields::placeholderName(const QString &projectName)
{
    return projectName.isEmpty() ? QStringLiteral("your-name") : projectName;
}

// Each run of letters and digits counts as a word, and any other character starts a new one.
// "ACME-web_2go" becomes "Acme Web 2go": the digit uses up the start of its word, so the "g" stays
// lower case. An empty name gives "Your Name".
QString WordPressSiteFields::titlePlaceholder(const QString &projectName)
{
    QString text = placeholderName(projectName);
    bool startOfWord = true;
    for (QChar &character : text) {
        if (character.isLetterOrNumber()) {
            character = startOfWord ? character.toUpper() : character.toLower();
            startOfWord = false;
        } else {
            startOfWord = true;
        }
    }
    text.replace(QLatin1Char('-'), QLatin1Char(' '));
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

QString WordPressSiteFields::appendingPaths(const QString &list, const QStringList &paths)
{
    // The existing text is parsed and joined again, so its separators come out as ", " too. "a,b"
    // plus a zip in the home folder gives "a, b, ~/c.zip", provided the parser splits at the
    // comma.
    QStringList entries = parseWordPressInstallList(list);
    for (const QString &path : paths)
        entries.append(WizardStyle::withTilde(path));
    return entries.join(QStringLiteral(", "));
}

QString WordPressSiteFields::validationText() const
{
    // The search is recursive, which is needed because the named label sits inside the warning row
    // and is not a direct child of this widget.
    const auto labels = findChildren<QLabel *>(QStringLiteral("warningText"));
    return labels.isEmpty() ? QString() : labels.first()->text();
}

void WordPressSiteFields::chooseZipFiles(bool themes)
{
    WizardFilePanels::Request request;
    request.allowsMultiple = true;
    request.zipOnly = true;
    request.message = tr("Choose zip files to install");
    const QStringList chosen = WizardFilePanels::choose(request);
    // With nothing chosen the list is left alone, not even rewritten with tidied separators.
    if (chosen.isEmpty())
        return;
    // The current list is read from the model rather than from the field, and the field is updated
    // by refresh() once the model reports the change.
    if (themes)
        m_viewModel.setWordpressThemesToInstall(appendingPaths(m_viewModel.wordpressThemesToInstall(), chosen));
    else
        m_viewModel.setWordpressPluginsToInstall(appendingPaths(m_viewModel.wordpressPluginsToInstall(), chosen));
}

void WordPressSiteFields::writeSettings()
{
    // Starts from the model's current settings and replaces just these three values, so whatever
    // else the settings hold is passed back as it was read.
    BuildConfiguration::WordPressSettings settings = m_viewModel.effectiveWordPressSettings();
    settings.siteTitle = m_siteTitle->text();
    settings.adminUsername = m_username->text();
    settings.adminEmail = m_email->text();
    m_viewModel.setEffectiveWordPressSettings(settings);
}

void WordPressSiteFields::refresh()
{
    const BuildConfiguration &configuration = m_viewModel.configuration();
    // A configuration without WordPress settings is shown with default values; reading it here
    // does not create settings in the model.
    const BuildConfiguration::WordPressSettings settings
        = configuration.wordpressSettings.value_or(BuildConfiguration::WordPressSettings {});
    const auto show = [](QLineEdit *field, const QString &text) {
        // setText() moves the cursor to the end and drops the undo history. Skipping equal text
        // keeps the caret in place when the user's own keystroke comes back through the change
        // signal.
        if (field->text() != text)
            field->setText(text);
    };
    show(m_siteTitle, settings.siteTitle);
    show(m_username, settings.adminUsername);
    show(m_email, settings.adminEmail);
    show(m_themes, m_viewModel.wordpressThemesToInstall());
    show(m_plugins, m_viewModel.wordpressPluginsToInstall());
    m_siteTitle->setPlaceholderText(titlePlaceholder(configuration.projectName));
    m_email->setPlaceholderText(
        QStringLiteral("admin@") + placeholderName(configuration.projectName) + QStringLiteral(".test"));
    // The old row is deleted before a new one is added, so at most one warning shows and
    // validationText() cannot read an outdated one.
    WizardStyle::clear(m_warningBox);
    // Validation runs only on settings that exist, so the defaults shown for a missing value raise
    // no warning.
    if (configuration.wordpressSettings) {
        if (const auto message = configuration.wordpressSettings->validationMessage(configuration.projectName))
            m_warningBox->addWidget(WizardStyle::warningRow(*message, this));
    }
}

} // namespace tessary
