#pragma once

#include "ui/pickers/ColorPickerDefault.h"
#include "ui/pickers/ColorPickerPopover.h"
#include "ui/pickers/HslColor.h"

#include <QAbstractButton>
#include <QPointer>

#include <optional>

namespace tessary {

class FloatingMenu;

// A 44 × 24 colour swatch that opens the colour picker below itself. The caller's colour (three sRGB
// components) and, when a default is offered, whether the default is in use, change only on Apply or
// when the default is chosen; Cancel, Escape and a click outside leave them as they were. Applying
// unchanged after opening on the default changes nothing.
class ColorPickerButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int swatchWidth = 44;
    static constexpr int swatchHeight = 24;

    // With `isUsingDefault` absent the picker offers no default.
    ColorPickerButton(const HslColor::Rgb &color, std::optional<bool> isUsingDefault = std::nullopt,
        ColorPickerDefault defaultOption = ColorPickerDefault::systemAccent(), QWidget *parent = nullptr);
    ~ColorPickerButton() override;

    HslColor::Rgb color() const { return m_color; }
    void setColor(const HslColor::Rgb &color);
    std::optional<bool> isUsingDefault() const { return m_isUsingDefault; }
    void setUsingDefault(bool usingDefault);
    // What the swatch shows: the default's colour while it is in use, else the components.
    QColor displayColor() const;

    void openPopover();
    void applyPicked();
    void useDefault();
    void cancelPicking();
    bool isShowingPopover() const;
    ColorPickerPopover *popover() const { return m_popover; }
    FloatingMenu *popoverMenu() const { return m_menu; }
    HslColor::Rgb temporaryColor() const;

    QSize sizeHint() const override { return { swatchWidth, swatchHeight }; }

Q_SIGNALS:
    // Apply wrote a colour, or the default was chosen.
    void colorApplied();
    void colorChanged();
    void usingDefaultChanged(bool usingDefault);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void closePopover();

    HslColor::Rgb m_color;
    std::optional<bool> m_isUsingDefault;
    ColorPickerDefault m_defaultOption;
    HslColor::Rgb m_temp;
    std::optional<HslColor::Rgb> m_openedOnDefault;
    FloatingMenu *m_menu;
    QPointer<ColorPickerPopover> m_popover;
};

} // namespace tessary
