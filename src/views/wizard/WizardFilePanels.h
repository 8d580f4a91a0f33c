#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessary {

// The wizard's file-open panels behind one seam: the steps ask here, the application's dialogs
// answer, and tests install answers of their own instead of a blocking dialog.
struct WizardFilePanels
{
    struct Request
    {
        // Folders only, else files only.
        bool chooseFolders = false;
        bool allowsMultiple = false;
        bool showsHidden = false;
        // Only zip archives can be chosen.
        bool zipOnly = false;
        QString message;
        QString startFolder;
    };

    // The chosen paths, empty on cancel.
    using Chooser = std::function<QStringList(const Request &request)>;

    static QStringList choose(const Request &request);
    // Replaces the dialogs (tests); an empty chooser restores them.
    static void setChooser(Chooser chooser);
};

} // namespace tessary
