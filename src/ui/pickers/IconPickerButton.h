#pragma once

#include "ui/pickers/ColorPickerButton.h"
#include "ui/pickers/GroupIconPicker.h"
#include "ui/pickers/HslColor.h"

#include <QAbstractButton>
#include <QPointer>

namespace tessary {

class FloatingMenu;

// A 30 × 26 button showing the chosen icon (in the item's colour when it has one) that opens the icon
// picker below itself, with a colour row above the grid when the item has a colour. Choices are
// written at once; the picker stays open until dismissed.
class IconPickerButton : public QAbstractButton
{
    Q_OBJECT

public:
    // With colour: the glyph in the colour, a colour row and the "Default" dot.
    IconPickerButton(
        const QString &selectedIcon, const HslColor::Rgb &color, bool showsColor = true, QWidget *parent = nullptr);
    // Without colour: the glyph in the secondary colour, icons only.
    explicit IconPickerButton(const QString &selectedIcon, QWidget *parent = nullptr);

    QString selectedIcon() const { return m_selectedIcon; }
    void setSelectedIcon(const QString &name);
    HslColor::Rgb color() const { return m_color; }
    void setColor(const HslColor::Rgb &color);
    bool showsColor() const { return m_showsColor; }
    QColor glyphColor() const;

    bool isShowingPicker() const;
    FloatingMenu *pickerMenu() const { return m_menu; }
    GroupIconPicker *picker() const { return m_picker; }
    ColorPickerButton *colorButton() const { return m_colorButton; }

    QSize sizeHint() const override { return { 30, 26 }; }

Q_SIGNALS:
    void selectedIconChanged(const QString &name);
    void colorChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildPopover();

    QString m_selectedIcon;
    HslColor::Rgb m_color;
    bool m_showsColor;
    FloatingMenu *m_menu;
    QPointer<GroupIconPicker> m_picker;
    QPointer<ColorPickerButton> m_colorButton;
};

} // namespace tessary
