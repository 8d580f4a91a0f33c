#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tessary {

// One labelled bar of an option's detail card; the label is the bar's identity within the detail.
struct PickerStatBar
{
    QString label;
    // The filled fraction of the track, 0…1.
    double value = 0;
    QColor color;

    friend bool operator==(const PickerStatBar &, const PickerStatBar &) = default;
};

// What an option shows in a card beside it while it has the focus.
struct PickerOptionDetail
{
    QString title;
    std::optional<QString> subtitle;
    QList<PickerStatBar> bars;

    friend bool operator==(const PickerOptionDetail &, const PickerOptionDetail &) = default;
};

} // namespace tessary
