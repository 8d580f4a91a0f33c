/*
 * Pins the texts that stand for each local environment type, together with one subtitle and the
 * order in which the types are listed.
 */
#include "models/LocalEnvironmentType.h"

#include <gtest/gtest.h>

using namespace tessary;

TEST(LocalEnvironmentTypeTest, ReadFromARawValueOrATitle)
{
    using T = LocalEnvironmentType;
    // Each type is accepted under two exact spellings. Case counts, so "herd" gives nullopt just
    // like an unknown name.
    const QList<std::pair<QString, std::optional<T>>> cases {
        { "Herd", T::herd },
        { "Laravel Herd", T::herd },
        { "Local", T::local },
        { "Local (Flywheel)", T::local },
        { "None", T::none },
        { "None / Manual", T::none },
        { "herd", std::nullopt },
        { "", std::nullopt },
        { "Valet", std::nullopt },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(localEnvironmentTypeFromTitle(text), expected) << text.toStdString();
    EXPECT_EQ(subtitle(T::local), "WordPress-focused local development");
    EXPECT_EQ(allCases<T>(), (QList<T> { T::herd, T::local, T::none }));
}
