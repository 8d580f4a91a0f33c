#pragma once

#include <QString>

namespace tessary {

// Where Laravel Herd and Local keep their sites by default: the home folder + "/Herd" and
// "/Local Sites", worked out once per process.
QString defaultHerdSitesPath();
QString defaultLocalSitesPath();

} // namespace tessary
