#pragma once

#include <QString>

#include <optional>

namespace tessary {

// The one permission check every gated way of running programs makes before it starts anything (the
// git and shell wrappers, the shell service's runners and login-shell query, the streaming
// executor): nothing while shell command execution is allowed, otherwise the refusal sentence
// ("Shell Command Execution is turned off in Settings → Permissions."). Each runner then refuses in
// its own documented form. The one-shot runner itself stays ungated; its callers check.
std::optional<QString> shellExecutionRefusal();

} // namespace tessary
