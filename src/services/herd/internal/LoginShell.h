#pragma once

#include <QString>

namespace tessary {

// The shell the host tools and version commands run in, started as a login shell ("-l") so that they
// find what the user's own terminal finds.
inline QString loginShellExecutable()
{
    return QStringLiteral("/bin/zsh");
}

} // namespace tessary
