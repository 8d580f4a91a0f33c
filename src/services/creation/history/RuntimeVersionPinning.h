#pragma once

#include "models/PHPVersion.h"
#include "models/ServiceSpec.h"
#include "services/creation/history/OutputSink.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessary {

class RuntimeProviderRegistry;

// After the last step of a project served by a Valet-style host, pins the new site to the wizard's PHP
// version and to the version of the first enabled Node service, through the site's runtime provider
// (Laravel Herd's when the identifier names none). Says what it does in the transcript and, when the
// provider refuses, the command the user can run instead. Never fails the build; logs nothing.
QCoro::Task<void> pinRuntimeVersions(QString projectName, std::optional<PHPVersion> phpVersion,
    QString selectedRuntimeId, QList<ServiceSpec> services, RuntimeProviderRegistry &registry, OutputSink appendOutput);

} // namespace tessary
