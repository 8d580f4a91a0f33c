#pragma once

#include <QString>

namespace tessary {

// The folder layout of a WordPress site. Never stored: it is worked out again from the files where
// needed (services/projects/WordPressDetection.h).
enum class WordPressLayout { standard, bedrock };

// The content folder relative to the site root: "wp-content", or "web/app" for Bedrock.
QString contentDirectory(WordPressLayout layout);

} // namespace tessary
