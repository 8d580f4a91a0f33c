#pragma once

#include <QString>

namespace tessary {

// The folder layout of a WordPress site. Never stored: it is worked out again from the files where
// needed.
enum class WordPressLayout { standard, bedrock };

// The content folder relative to the site root: "wp-content", or "web/app" for Bedrock.
QString contentDirectory(WordPressLayout layout);

// Bedrock when the site carries Bedrock's autoloader, its folder trio, or names the autoloader
// package in composer.json; the standard layout otherwise. Never fails.
WordPressLayout detectWordPressLayout(const QString &sitePath);

// Whether WooCommerce is part of the site: a plugin or must-use plugin folder in the content folder,
// or a composer.json that requires it.
bool detectWooCommerce(const QString &sitePath);

} // namespace tessary
