#pragma once

#include <QString>

namespace tessary {

// Removes terminal escape sequences (colours, cursor movement, window titles, links) and carriage
// returns from command output; CR LF becomes LF. Safe on any thread.
QString stripANSI(const QString &text);

} // namespace tessary
