#pragma once

#include <QCoreApplication>
#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace tessary {

class ProjectCreationViewModel;

// The WordPress group of the configure step: site title, administrator login and e-mail, and the
// themes and plugins to install. The administrator password is generated, never asked for.
class WordPressSiteFields : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(WordPressSiteFields)

public:
    explicit WordPressSiteFields(ProjectCreationViewModel &viewModel, QWidget *parent = nullptr);

    // The project name for placeholders: as typed, or "your-name".
    static QString placeholderName(const QString &projectName);
    // Capitalised word by word, then "-" and "_" turned into spaces.
    static QString titlePlaceholder(const QString &projectName);
    // Appends the chosen files (home as "~") to a comma-separated install list.
    static QString appendingPaths(const QString &list, const QStringList &paths);

    QLineEdit *siteTitleField() const { return m_siteTitle; }
    QLineEdit *usernameField() const { return m_username; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *themesField() const { return m_themes; }
    QLineEdit *pluginsField() const { return m_plugins; }
    // The validation warning's text, empty when none shows.
    QString validationText() const;
    void chooseZipFiles(bool themes);

private:
    void refresh();
    void writeSettings();

    ProjectCreationViewModel &m_viewModel;
    QLineEdit *m_siteTitle;
    QLineEdit *m_username;
    QLineEdit *m_email;
    QLineEdit *m_themes;
    QLineEdit *m_plugins;
    QVBoxLayout *m_warningBox;
};

} // namespace tessary
