#pragma once

#include <QString>

namespace tessary {

// One site of the Local app: a folder of its sites folder whose web root is "app/public".
struct LocalSite
{
    // The folder's name, which identifies the site.
    QString name;
    QString path;
    // `path` + "/app/public".
    QString publicPath;
    // The web root holds "wp-config.php".
    bool isWordPress = false;

    bool operator==(const LocalSite &) const = default;
};

} // namespace tessary
