#pragma once

#include <QString>
#include <QStringList>

namespace tessary {

// A comma-separated list typed by the user: entries trimmed of blanks (spaces and tabs; line breaks
// stay), empty and repeated entries dropped, first appearance kept.
QStringList parseCommaList(const QString &text);

// A list of WordPress themes or plugins to install: slugs, local ".zip" paths or ".zip" addresses,
// where a file name may itself hold commas. A path or address that does not end in ".zip" is joined
// with the pieces after it until the joined text does; otherwise it stands alone. Trimmed, empty and
// repeated entries dropped, first appearance kept.
QStringList parseWordPressInstallList(const QString &text);

} // namespace tessary
