#pragma once

#include <QString>
#include <QUuid>

namespace tessary {

// A run of a toast's message; prominent runs (a project's name inside the sentence) are emphasised.
struct ToastSegment
{
    QUuid id = QUuid::createUuid();
    QString text;
    bool isProminent = false;

    bool operator==(const ToastSegment &) const = default;
};

} // namespace tessary
