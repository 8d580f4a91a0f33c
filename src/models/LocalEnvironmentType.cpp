/*
 * Supplies the translated texts of the environment types and maps a stored text back to its type.
 * The way back compares with title(), so the titles it accepts follow the language in use.
 */
#include "models/LocalEnvironmentType.h"

#include <QCoreApplication>

namespace tessary {

QString title(LocalEnvironmentType type)
{
    switch (type) {
    case LocalEnvironmentType::herd:
        return QCoreApplication::translate("LocalEnvironmentType", "Laravel Herd");
    case LocalEnvironmentType::local:
        return QCoreApplication::translate("LocalEnvironmentType", "Local (Flywheel)");
    case LocalEnvironmentType::none:
        return QCoreApplication::translate("LocalEnvironmentType", "None / Manual");
    }
    // The switch has no default label, so a compiler can warn of a new case without a text; a
    // value outside the enumeration gives an empty string.
    return {};
}

QString subtitle(LocalEnvironmentType type)
{
    switch (type) {
    case LocalEnvironmentType::herd:
        return QCoreApplication::translate(
            "LocalEnvironmentType", "PHP, MySQL, Redis, nginx — for Laravel & WordPress");
    case LocalEnvironmentType::local:
        return QCoreApplication::translate("LocalEnvironmentType", "WordPress-focused local development");
    case LocalEnvironmentType::none:
        return QCoreApplication::translate("LocalEnvironmentType", "I'll configure paths manually");
    }
    return {};
}

std::optional<LocalEnvironmentType> localEnvironmentTypeFromTitle(const QString &text)
{
    // Raw values go first: "Herd" is settled here, "Laravel Herd" by the loop below.
    if (auto raw = fromRawValue<LocalEnvironmentType>(text))
        return raw;
    for (const auto &[type, raw] : rawValueTable(LocalEnvironmentType {}))
        if (title(type) == text)
            return type;
    return std::nullopt;
}

} // namespace tessary
