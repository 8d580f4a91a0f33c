/*
 * Builds a message box from the struct's fields and turns the clicked button back into its index,
 * unless a responder is set and answers instead.
 */
#include "app/lifecycle/ModalAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tessary {

namespace {

ModalAlert::Responder &responder()
{
    static ModalAlert::Responder instance;
    return instance;
}

} // namespace

void ModalAlert::setResponder(Responder value)
{
    responder() = std::move(value);
}

int ModalAlert::run(QWidget *parent) const
{
    if (responder())
        return responder()(*this);

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setIcon(style == Style::critical ? QMessageBox::Critical : QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Tessary"));
    box.setText(messageText);
    box.setInformativeText(informativeText);
    const QStringList labels = buttons.isEmpty() ? QStringList { QStringLiteral("OK") } : buttons;
    QList<QPushButton *> made;
    for (int index = 0; index < labels.size(); ++index) {
        // The destructive role wins when both indexes name the same button; setEscapeButton()
        // below still ties Escape to it.
        const QMessageBox::ButtonRole role = index == destructiveButton ? QMessageBox::DestructiveRole
            : index == cancelButton                                     ? QMessageBox::RejectRole
                                                                        : QMessageBox::AcceptRole;
        made.append(box.addButton(labels[index], role));
    }
    // There is at least one button here, since an empty list was replaced by "OK".
    box.setDefaultButton(made.first());
    if (cancelButton >= 0 && cancelButton < made.size())
        box.setEscapeButton(made[cancelButton]);
    box.exec();
    // Without a clicked button the cast yields null, which is not in the list, so indexOf() gives
    // -1.
    return int(made.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
}

} // namespace tessary
