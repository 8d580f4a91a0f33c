#pragma once

#include "models/WordPressLayout.h"
#include "models/WordPressLinkedFolder.h"

#include <QList>
#include <QString>

namespace tessary {

// What a WordPress site folder holds, worked out from its files alone (no tool is run) for the
// import, the creation pipeline and the file sync. Never fails: a folder that cannot be read counts
// as holding nothing.

// Bedrock when the site carries Bedrock's autoloader, its folder trio, or names the autoloader
// package in composer.json; the standard layout otherwise.
WordPressLayout detectWordPressLayout(const QString &sitePath);

// Whether WooCommerce is part of the site: a plugin or must-use plugin folder in the content folder,
// or a composer.json that requires it.
bool detectWooCommerce(const QString &sitePath);

// Rediscovers the linked folders of an existing site: the symbolic links in its themes and plugins
// folders that point into the repository. Themes first, then plugins, each in name order.
QList<WordPressLinkedFolder> detectWordPressLinkedFolders(const QString &sitePath, const QString &repositoryPath);

} // namespace tessary
