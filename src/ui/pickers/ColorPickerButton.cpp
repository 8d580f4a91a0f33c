/*
 * Paints a colour swatch and runs one picking session at a time through a popover in a floating
 * menu. openPopover() loads the draft m_temp, the popover's changes are copied back into it, and
 * applyPicked() moves it into m_color; until then the caller's colour is untouched.
 * m_openedOnDefault remembers the draft a session began with when the default was in use, so that
 * an unchanged Apply can be recognised.
 */
#include "ui/pickers/ColorPickerButton.h"

#include "core/SharedInstance.h"
#include "ui/components/ComponentStyle.h"
#include "ui/menus/FloatingMenu.h"
#include "ui/pickers/ColorPickerPopover.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/SystemAppearance.h"

#include <QPainter>

namespace tessary {

ColorPickerButton::ColorPickerButton(
    const HslColor::Rgb &color, std::optional<bool> isUsingDefault, ColorPickerDefault defaultOption, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_isUsingDefault(isUsingDefault)
    , m_defaultOption(std::move(defaultOption))
{
    setFixedSize(swatchWidth, swatchHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Choose color"));
    new FocusRing(this, FocusRing::standard(4));
    FloatingMenu::Options options;
    options.xPosition = FloatingMenuXPosition::center;
    options.yPosition = FloatingMenuYPosition::below;
    options.menuGap = 6;
    // The builder reads m_temp and m_isUsingDefault when it runs, not when the button is
    // constructed. Copying each change into m_temp keeps the draft in the button, so applyPicked()
    // does not need the popover, whose QPointer turns null when it is destroyed.
    m_menu = new FloatingMenu(
        this,
        [this] {
            std::optional<ColorPickerDefault> offered;
            if (m_isUsingDefault)
                offered = m_defaultOption;
            auto *popover = new ColorPickerPopover(m_temp, offered);
            connect(popover, &ColorPickerPopover::colorChanged, this, [this, popover] { m_temp = popover->color(); });
            connect(popover, &ColorPickerPopover::applyRequested, this, &ColorPickerButton::applyPicked);
            connect(popover, &ColorPickerPopover::useDefaultRequested, this, &ColorPickerButton::useDefault);
            connect(popover, &ColorPickerPopover::cancelRequested, this, &ColorPickerButton::cancelPicking);
            m_popover = popover;
            return popover;
        },
        options);
    connect(this, &QAbstractButton::clicked, this, &ColorPickerButton::openPopover);
    // A default that follows the desktop's accent is redrawn when the desktop changes it.
    if (SharedInstance<SystemAppearance>::isInstalled())
        connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, qOverload<>(&QWidget::update));
}

ColorPickerButton::~ColorPickerButton() = default;

void ColorPickerButton::setColor(const HslColor::Rgb &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

// Without an offered default the call is ignored, so a button built with no flag can never be
// switched to a default later.
void ColorPickerButton::setUsingDefault(bool usingDefault)
{
    if (!m_isUsingDefault || *m_isUsingDefault == usingDefault)
        return;
    m_isUsingDefault = usingDefault;
    update();
    Q_EMIT usingDefaultChanged(usingDefault);
}

QColor ColorPickerButton::displayColor() const
{
    if (m_isUsingDefault.value_or(false) && m_defaultOption.color)
        return m_defaultOption.color();
    return QColor::fromRgbF(float(m_color.red), float(m_color.green), float(m_color.blue));
}

bool ColorPickerButton::isShowingPopover() const
{
    return m_menu->isPresented();
}

HslColor::Rgb ColorPickerButton::temporaryColor() const
{
    return m_temp;
}

void ColorPickerButton::openPopover()
{
    if (m_isUsingDefault.value_or(false)) {
        const QColor color = m_defaultOption.color ? m_defaultOption.color().toRgb() : QColor();
        // A colour that cannot be read as sRGB keeps the previous opening's values.
        if (color.isValid())
            m_temp = { color.redF(), color.greenF(), color.blueF() };
        // If the default reads as (0.2, 0.4, 1.0) and Apply comes with the draft still at those
        // values, applyPicked() only closes and the default stays in use.
        m_openedOnDefault = m_temp;
    } else {
        m_temp = m_color;
        m_openedOnDefault.reset();
    }
    // Comes last because the popover is built from m_temp.
    m_menu->setPresented(true);
}

void ColorPickerButton::closePopover()
{
    m_menu->setPresented(false);
}

void ColorPickerButton::applyPicked()
{
    if (m_openedOnDefault && *m_openedOnDefault == m_temp) {
        closePopover();
        return;
    }
    // The colour is stored before the default is switched off, so a usingDefaultChanged listener
    // already reads the new components. During colorChanged the flag still has its old value, and
    // colorApplied follows once both are settled.
    setColor(m_temp);
    if (m_isUsingDefault)
        setUsingDefault(false);
    Q_EMIT colorApplied();
    closePopover();
}

// Leaves m_color alone, so the earlier components show again if the default is later switched off.
// colorApplied is sent even when the default was already in use.
void ColorPickerButton::useDefault()
{
    if (m_isUsingDefault)
        setUsingDefault(true);
    Q_EMIT colorApplied();
    closePopover();
}

void ColorPickerButton::cancelPicking()
{
    closePopover();
}

void ColorPickerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF swatch = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(displayColor());
    painter.drawRoundedRect(swatch, 4, 4);
    painter.setPen(QPen(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.2), 1));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half the 1-pixel pen keeps the outline inside the widget, and the radius
    // shrinks with it from 4 to 3.5.
    painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
}

} // namespace tessary
