#pragma once

#include "ui/pickers/IconItem.h"

#include <QList>
#include <QString>

#include <optional>
#include <span>

namespace tessary {

// The icon picker's catalogue: seven categories of icons, constant for the process.
enum class IconCategory { developer, general, tools, git, editors, databases, terminals };

namespace IconCategories {

// Every category in display order.
const QList<IconCategory> &allCases();
QString rawValue(IconCategory category);
std::optional<IconCategory> fromRawValue(const QString &raw);
// The display title (the raw value, translated).
QString title(IconCategory category);
// The symbol of the category's header.
QString symbolName(IconCategory category);
const QList<IconItem> &icons(IconCategory category);

} // namespace IconCategories

} // namespace tessary
