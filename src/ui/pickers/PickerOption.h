#pragma once

#include "ui/pickers/PickerOptionDetail.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tessary {

// One choice of a drop-down picker. The id is its identity (selection, checkmark); the title is what
// the rows show and what typing filters on, so two options may share a title.
struct PickerOption
{
    QString id;
    QString title;
    // A symbol name.
    std::optional<QString> icon;
    // A filled dot in this colour replaces the symbol.
    std::optional<QColor> color;
    // A view of its own in the icon's place (for a size in points), instead of icon and colour.
    std::function<QWidget *(qreal size)> iconView;
    // The card shown beside the option while it has the focus.
    std::optional<PickerOptionDetail> detail;
};

} // namespace tessary
