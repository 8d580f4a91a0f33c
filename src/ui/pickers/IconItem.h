#pragma once

#include <QString>

namespace tessary {

// One icon the icon picker offers, stored by callers as its name alone: "status-dot" (a dot in the
// item's colour), an "icon-" artwork name, or a symbol name.
struct IconItem
{
    QString name;
    // The program's own artwork: exactly the names beginning with "icon-".
    bool isAsset = false;

    static inline const QString statusDot = QStringLiteral("status-dot");
    static IconItem named(const QString &name);

    // The words searched and shown: "dot default", "git arrow up", "folder badge gear".
    QString searchName() const;
    // Each word capitalised: "Dot Default", "Building 2"; the tooltip and accessible name.
    QString displayName() const;

    friend bool operator==(const IconItem &, const IconItem &) = default;
};

} // namespace tessary
