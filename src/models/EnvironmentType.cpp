/*
 * Maps a free-form name to one of four types, and a type to its label; both label functions draw
 * on the same English literals, so the translated and the stored wording share one source.
 */
#include "models/EnvironmentType.h"

#include <QCoreApplication>

namespace tessary {

EnvironmentType inferEnvironmentType(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("local"))
        return EnvironmentType::local;
    if (lower == QLatin1String("staging") || lower == QLatin1String("stage") || lower == QLatin1String("dev")
        || lower == QLatin1String("development"))
        return EnvironmentType::staging;
    if (lower == QLatin1String("production") || lower == QLatin1String("prod") || lower == QLatin1String("live"))
        return EnvironmentType::production;
    // An empty name ends here, and so does "Prod " with its trailing blank, while "PROD" has
    // already matched as production.
    return EnvironmentType::custom;
}

namespace {
const char *englishText(EnvironmentType type)
{
    switch (type) {
    case EnvironmentType::local:
        // The macro only marks the literal for translation and returns it unchanged; its context
        // must equal the one title() passes to translate(), or the lookup falls back to English.
        return QT_TRANSLATE_NOOP("EnvironmentType", "Local");
    case EnvironmentType::staging:
        return QT_TRANSLATE_NOOP("EnvironmentType", "Staging");
    case EnvironmentType::production:
        return QT_TRANSLATE_NOOP("EnvironmentType", "Production");
    case EnvironmentType::custom:
        return QT_TRANSLATE_NOOP("EnvironmentType", "Custom");
    }
    return "";
}
} // namespace

QString title(EnvironmentType type)
{
    return QCoreApplication::translate("EnvironmentType", englishText(type));
}

QString englishTitle(EnvironmentType type)
{
    return QString::fromLatin1(englishText(type));
}

} // namespace tessary
