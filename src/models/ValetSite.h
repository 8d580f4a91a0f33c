#pragma once

#include <QString>

namespace tessary {

// One site of a Valet-style host: its name (the local host name without the top-level domain), its
// folder, and whether the host holds a certificate for it.
struct ValetSite
{
    QString name;
    QString path;
    bool isSecure = false;

    bool operator==(const ValetSite &) const = default;
};

} // namespace tessary
