/*
 * Tells which mode the process runs in and which build it is. The answers sit in function-local
 * statics, so the environment is read at the first call and later changes to it have no effect.
 */
#include "core/AppInfo.h"

#include <QDir>

namespace tessary {

namespace {

QString orUnknown(const char *text)
{
    // Trimming comes first, so a text of nothing but white space also ends up as "Unknown".
    const QString value = QString::fromUtf8(text).trimmed();
    return value.isEmpty() ? QStringLiteral("Unknown") : value;
}

} // namespace

bool isRunningTests()
{
    static const bool value = qEnvironmentVariable("TESSARY_TESTING") == QLatin1String("1");
    return value;
}

bool isRunningForPreviews()
{
    static const bool value = qEnvironmentVariable("TESSARY_PREVIEWS") == QLatin1String("1");
    return value;
}

bool isRunningTestsOrPreviews()
{
    return isRunningTests() || isRunningForPreviews();
}

QString appVersionString()
{
#ifdef TESSARY_VERSION
    static const QString value = orUnknown(TESSARY_VERSION);
#else
    static const QString value = orUnknown("");
#endif
    return value;
}

QString appBuildString()
{
#ifdef TESSARY_BUILD_NUMBER
    static const QString value = orUnknown(TESSARY_BUILD_NUMBER);
#else
    static const QString value = orUnknown("");
#endif
    return value;
}

} // namespace tessary
