#pragma once

#include <QString>

#include <functional>

namespace tessary {

// Where the post-build work writes what the user reads: the creation's build transcript. Callers pass
// complete lines (their texts end with "\n" where a line ends); nothing adds separators.
using OutputSink = std::function<void(const QString &)>;

} // namespace tessary
