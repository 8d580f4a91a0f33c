/*
 * Checks the colour arithmetic under the theme tokens: hex text to channels and back, luminance
 * and contrast, and the conversion between RGB and hue, saturation and brightness, with hue held
 * as a fraction of a turn.
 */
#include "ui/tokens/ThemeRGB.h"
#include "ui/tokens/ColorMath.h"

#include <gtest/gtest.h>

using namespace tessary;

TEST(ThemeRGBTest, HexTextParsesOnlySixDigitsAfterAnOptionalHash)
{
    const struct
    {
        const char *text;
        std::optional<unsigned> value;
    } rows[] = {
        { "#5E81AC", 0x5E81AC },
        { "5e81ac", 0x5E81AC },
        { "#FFFFFF", 0xFFFFFF },
        { "##FFFFFF", std::nullopt },
        { "#12345", std::nullopt },
        { "#1234567", std::nullopt },
        { "#GGGGGG", std::nullopt },
        { "", std::nullopt },
        { "#+12345", std::nullopt },
    };
    // One hash is dropped and exactly six hex digits must remain. "#+12345" has six characters
    // after the hash, but a sign is no digit, even though number parsers often accept one.
    for (const auto &row : rows) {
        const auto parsed = ThemeRGB::fromHex(QString::fromUtf8(row.text));
        if (row.value)
            EXPECT_EQ(parsed, ThemeRGB::fromRgb24(*row.value)) << row.text;
        else
            EXPECT_EQ(parsed, std::nullopt) << row.text;
    }
}

TEST(ThemeRGBTest, HexStringRoundsHalvesAwayFromZeroInUpperCase)
{
    // 0.5 * 255 is 127.5, which rounds up to 128, or 80 in hex; below, 0.1 * 255 is 25.5 and
    // becomes 26, or 1A.
    EXPECT_EQ((ThemeRGB { 0.5, 0.5, 0.5 }).hexString(), QStringLiteral("#808080"));
    EXPECT_EQ(ThemeRGB::fromRgb24(0x5E81AC).hexString(), QStringLiteral("#5E81AC"));
    EXPECT_EQ((ThemeRGB { 0, 1, 0.1 }).hexString(), QStringLiteral("#00FF1A"));
}

TEST(ThemeRGBTest, LuminanceContrastAndHueConversionsFollowTheStandards)
{
    EXPECT_DOUBLE_EQ(relativeLuminance(1, 1, 1), 1.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(0, 0, 0), 0.0);
    // (1 + 0.05) / (0 + 0.05) is 21, the largest ratio two colours can have.
    EXPECT_NEAR(contrastRatio({ 1, 1, 1 }, { 0, 0, 0 }), 21.0, 1e-9);
    // Below the 0.04045 knee the curve is linear.
    EXPECT_NEAR(relativeLuminance(0.04, 0.04, 0.04), 0.04 / 12.92, 1e-12);

    const Hsb red = hsbFromRGB({ 1, 0, 0 });
    EXPECT_EQ(red, (Hsb { 0, 1, 1 }));
    const Hsb magenta = hsbFromRGB({ 1, 0, 0.5 });
    EXPECT_NEAR(magenta.hue, 1 - 0.5 / 6, 1e-12);
    const ThemeRGB back = rgbFromHSB({ 142.0 / 360, 0.4176, 0.88 });
    const Hsb again = hsbFromRGB(back);
    EXPECT_NEAR(again.hue, 142.0 / 360, 1e-12);
    EXPECT_NEAR(again.saturation, 0.4176, 1e-12);
    EXPECT_NEAR(again.brightness, 0.88, 1e-12);
}
