#pragma once

#include <QString>

// Shows a file or folder selected in the desktop's file manager.
namespace tessary::FileManagerReveal {

// Asks the file manager (org.freedesktop.FileManager1) to show the item; without one, opens the
// folder that holds it. Logged under "File System".
void reveal(const QString &path);

} // namespace tessary::FileManagerReveal
