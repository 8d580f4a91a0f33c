#pragma once

#include <QString>

namespace tessary {

// A remote address as it may be shown or logged: the user name and password of a URL form
// ("https://user:token@host/…") removed, everything else as given. The scp-like form
// ("git@host:owner/name") names no secret and is kept whole.
QString remoteUrlForDisplay(const QString &remoteUrl);

} // namespace tessary
