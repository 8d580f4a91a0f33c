#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tessary {

// A button offered on a toast card. Copies share the closure; equality ignores it.
struct ToastAction
{
    QUuid id = QUuid::createUuid();
    QString label;
    // Symbol name shown with the label.
    std::optional<QString> icon;
    std::function<void()> action;

    bool operator==(const ToastAction &other) const
    {
        return id == other.id && label == other.label && icon == other.icon;
    }
};

} // namespace tessary
