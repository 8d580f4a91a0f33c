#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tessary {

// The program's few modal alerts (data loss, an unopenable store, a crash of the previous run,
// interrupting running work). Tests answer them through a responder instead of a modal loop.
struct ModalAlert
{
    enum class Style { warning, critical };

    Style style = Style::warning;
    QString messageText;
    QString informativeText;
    // In order; the first is the default. Empty: a single "OK".
    QStringList buttons;
    // A button drawn as destructive, or -1.
    int destructiveButton = -1;
    // The button that Escape and closing the alert stand for, or -1 for none.
    int cancelButton = -1;

    // Runs the alert modally over `parent` (the active window when null); returns the index of the
    // button chosen, or -1 when the alert was closed otherwise.
    int run(QWidget *parent = nullptr) const;

    using Responder = std::function<int(const ModalAlert &)>;
    // Answers every alert without showing it while set; an empty responder restores the real alert.
    static void setResponder(Responder responder);
};

} // namespace tessary
