#pragma once

#include "ui/pickers/ColorPickerDefault.h"
#include "ui/pickers/HslColor.h"
#include "ui/pickers/PresetColor.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QSpacerItem;

namespace tessary {

class HueSliderRow;
class LightnessSliderRow;
class MenuEventMonitor;
class SaturationSliderRow;
class StyledButton;

// The colour picker's panel, 240 points wide: a preview with the hexadecimal value, hue, saturation
// and lightness sliders, the preset circles (after the default option when there is one), then
// Cancel and Apply. It edits its own copy of the colour; Return applies and Escape cancels while it
// is shown.
class ColorPickerPopover : public QWidget
{
    Q_OBJECT

public:
    static constexpr int popoverWidth = 240;
    static constexpr int circleSide = 22;
    static constexpr int swatchSpacing = 6;

    ColorPickerPopover(
        const HslColor::Rgb &color, std::optional<ColorPickerDefault> defaultOption, QWidget *parent = nullptr);
    ~ColorPickerPopover() override;

    HslColor::Rgb color() const { return m_color; }
    HslColor::Hsl hsl() const { return m_hsl; }
    QColor currentColor() const;
    // "#RRGGBB" of the colour, each component rounded half away from zero.
    static QString hexString(const HslColor::Rgb &color);
    QString hexString() const { return hexString(m_color); }

    void selectPreset(const PresetColor &preset);
    // The sliders wrote hue, saturation and lightness: the colour follows.
    void applyHSL();
    // The colour changed: the sliders follow.
    void syncHSLFromRGB();

    HueSliderRow *hueRow() const { return m_hue; }
    SaturationSliderRow *saturationRow() const { return m_saturation; }
    LightnessSliderRow *lightnessRow() const { return m_lightness; }
    QList<QAbstractButton *> presetButtons() const { return m_presets; }
    QAbstractButton *defaultButton() const { return m_default; }
    StyledButton *cancelButton() const { return m_cancel; }
    StyledButton *applyButton() const { return m_apply; }
    QWidget *swatchRow() const { return m_swatchRow; }

Q_SIGNALS:
    void applyRequested();
    void useDefaultRequested();
    void cancelRequested();
    void colorChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeSwatchRow();
    QRect previewRect() const;

    HslColor::Rgb m_color;
    HslColor::Hsl m_hsl;
    QLabel *m_hex;
    HueSliderRow *m_hue;
    SaturationSliderRow *m_saturation;
    LightnessSliderRow *m_lightness;
    QWidget *m_swatchRow;
    QSpacerItem *m_swatchSlot = nullptr;
    QAbstractButton *m_default = nullptr;
    QList<QAbstractButton *> m_presets;
    StyledButton *m_cancel;
    StyledButton *m_apply;
    std::unique_ptr<MenuEventMonitor> m_shortcuts;
};

} // namespace tessary
