#pragma once

#include "models/PreferredEditor.h"

#include <QString>

// Opens a project's folder in the editor or terminal the user prefers. The folder reaches the
// application as one argument of its own, never inside a command line.
namespace tessary::ProjectEditorLauncher {

// The editor's executable with the folder as its argument; the terminal case opens the terminal.
// When the editor is not installed, shows "Editor isn't installed" and logs it. True once started.
bool open(const QString &folder, PreferredEditor editor);

// The terminal chosen by "preferredTerminal" (default "Terminal") in the folder, the system's own
// terminal when that one is missing. True once started.
bool openTerminal(const QString &folder);

} // namespace tessary::ProjectEditorLauncher
