#pragma once

#include <QString>
#include <QUuid>

namespace tessary {

// One item that failed, listed on an issue toast.
struct ToastFailure
{
    QUuid id = QUuid::createUuid();
    // Where the failure lies: a file path, a project, a line of an imported file.
    QString path;
    // A short error code or category; may be empty.
    QString code;
    QString message;

    bool operator==(const ToastFailure &) const = default;
};

} // namespace tessary
