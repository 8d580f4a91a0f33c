#pragma once

#include "platform/ApplicationLocator.h"

#include <QString>
#include <QStringList>

#include <expected>

namespace tessary {

// Starts a desktop application found by ApplicationLocator: its .desktop entry when it has one (so the
// desktop starts it as its menu would), else its executable. Returns once it is started; the
// application is not waited for.
class ApplicationLauncher
{
public:
    ApplicationLauncher() = delete;

    // The system's description of the failure when the application cannot be started.
    static std::expected<void, QString> launch(const ApplicationLocator::Location &location);
    // Starts the program with the arguments in a process group of its own and leaves it running; it
    // is only collected when it ends.
    static std::expected<void, QString> startDetached(const QString &executable, const QStringList &arguments = {});
};

} // namespace tessary
