#pragma once

#include <QString>

namespace tessary {

// The one comparison of dotted version strings: -1 when the first is older, 0 when equal, 1 when
// newer. Letters are trimmed from both ends of each component; a component that does not then read
// as a signed 64-bit integer is dropped (so "1.2.3-beta" reads as 1.2); missing positions count as 0.
int compareVersions(const QString &first, const QString &second);

} // namespace tessary
