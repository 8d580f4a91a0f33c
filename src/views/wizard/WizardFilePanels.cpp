/*
 * Answers a request for paths through the installed chooser if there is one, and otherwise through
 * a modal Qt file dialog.
 */
#include "views/wizard/WizardFilePanels.h"

#include <QApplication>
#include <QFileDialog>

namespace tessary {

namespace {

// A function-local static is created on first use, so it is ready whatever the order of static
// initialisation. It starts empty, which selects the dialog.
WizardFilePanels::Chooser &installed()
{
    static WizardFilePanels::Chooser chooser;
    return chooser;
}

QStringList runDialog(const WizardFilePanels::Request &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.message, request.startFolder);
    dialog.setLabelText(QFileDialog::Accept, QObject::tr("Choose"));
    if (request.chooseFolders) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        // Multiple choice applies to files only; a folder request ignores allowsMultiple.
        dialog.setFileMode(request.allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    // setFilter replaces the whole filter, so the hidden flag is added to the current one.
    if (request.showsHidden)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (request.zipOnly)
        dialog.setNameFilter(QObject::tr("Zip archives (*.zip)"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace

QStringList WizardFilePanels::choose(const Request &request)
{
    if (installed())
        return installed()(request);
    return runDialog(request);
}

void WizardFilePanels::setChooser(Chooser chooser)
{
    installed() = std::move(chooser);
}

} // namespace tessary
