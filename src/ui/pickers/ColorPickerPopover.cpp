/*
 * Lays out and paints the colour picker's panel and keeps two forms of one colour in step, m_color
 * as RGB and m_hsl for the sliders. A slider change goes through applyHSL() to RGB, a preset goes
 * through syncHSLFromRGB() to HSL, and both end in refresh(), which writes the values to the
 * widgets. The panel does not store its result anywhere: it reports by signals, and its owner
 * reads color() and decides what Apply, Cancel or the default mean.
 */
#include "ui/pickers/ColorPickerPopover.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/Divider.h"
#include "ui/icons/SymbolImage.h"
#include "ui/menus/MenuEventMonitor.h"
#include "ui/pickers/HueSliderRow.h"
#include "ui/pickers/LightnessSliderRow.h"
#include "ui/pickers/SaturationSliderRow.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/ThemeRGB.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace tessary {

namespace {

// A 22-point circle of a colour, optionally with a symbol on it, with a round focus ring.
class CircleButton : public QAbstractButton
{
public:
    CircleButton(std::function<QColor()> fill, QString symbol, QWidget *parent)
        : QAbstractButton(parent)
        , m_fill(std::move(fill))
        , m_symbol(std::move(symbol))
    {
        setFixedSize(ColorPickerPopover::circleSide, ColorPickerPopover::circleSide);
        // Reached by Tab only, so clicking a circle does not take the keyboard focus from where it
        // was.
        setFocusPolicy(Qt::TabFocus);
        FocusRing::Spec spec = FocusRing::standard(ColorPickerPopover::circleSide / 2.0);
        spec.isCapsule = true;
        new FocusRing(this, spec);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect());
        // Called once per paint, so the symbol's contrast is chosen for exactly the colour drawn
        // beneath it.
        const QColor fill = m_fill();
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(circle);
        if (!m_symbol.isEmpty()) {
            // Centres the 11-point symbol: in a 22-point circle the box runs from 5.5 to 16.5 both
            // ways.
            const QRectF box = QRectF(0, 0, 11, 11).translated(circle.center() - QPointF(5.5, 5.5));
            SymbolImage::paint(painter, box, m_symbol, ColorPickerDefault::symbolForeground(fill));
        }
        painter.setPen(QPen(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.2), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    std::function<QColor()> m_fill;
    QString m_symbol;
};

constexpr int previewHeight = 50;

} // namespace

ColorPickerPopover::ColorPickerPopover(
    const HslColor::Rgb &color, std::optional<ColorPickerDefault> defaultOption, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_hex(new QLabel(this))
    , m_hue(new HueSliderRow(0, this))
    , m_saturation(new SaturationSliderRow(0, 0, this))
    , m_lightness(new LightnessSliderRow(0, 0, 0, this))
    , m_swatchRow(new QWidget(this))
    , m_cancel(new StyledButton(tr("Cancel"), SecondaryButtonStyle(true, false, false), this))
    , m_apply(new StyledButton(tr("Apply"), PrimaryButtonStyle(true), this))
{
    setFixedWidth(popoverWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto *preview = new QVBoxLayout;
    preview->setSpacing(6);
    // Reserves empty space for the preview, which paintEvent() draws itself. previewRect() repeats
    // the 12-point margin and this height, so a change to the layout's margins has to be made
    // there too.
    preview->addSpacing(previewHeight);
    m_hex->setFont(ComponentStyle::monospaceFont(11));
    m_hex->setAlignment(Qt::AlignCenter);
    m_hex->setTextFormat(Qt::PlainText);
    QPalette hexPalette = m_hex->palette();
    hexPalette.setColor(QPalette::WindowText, ComponentStyle::tertiary());
    m_hex->setPalette(hexPalette);
    preview->addWidget(m_hex);
    layout->addLayout(preview);

    auto *sliders = new QVBoxLayout;
    sliders->setSpacing(8);
    // Whichever slider moved, all three values are read again, so m_hsl is replaced as a whole
    // before the conversion to RGB.
    for (HslSliderRow *row : std::initializer_list<HslSliderRow *> { m_hue, m_saturation, m_lightness }) {
        sliders->addWidget(row);
        connect(row, &HslSliderRow::changed, this, [this] {
            m_hsl = { m_hue->value(), m_saturation->value(), m_lightness->value() };
            applyHSL();
        });
    }
    layout->addLayout(sliders);

    // The circles keep their size even where the row is wider than the content (with the default,
    // 218 points in 216): the row is centred on the panel and may reach into its padding.
    int x = 0;
    if (defaultOption) {
        auto *button = new CircleButton(defaultOption->color, defaultOption->symbol, m_swatchRow);
        button->setToolTip(defaultOption->label);
        button->setAccessibleName(defaultOption->label);
        button->move(x, 0);
        x += circleSide + swatchSpacing;
        connect(button, &QAbstractButton::clicked, this, &ColorPickerPopover::useDefaultRequested);
        m_default = button;
    }
    for (const PresetColor &preset : PresetColor::presets()) {
        auto *button = new CircleButton(
            [preset] { return QColor::fromRgbF(float(preset.red), float(preset.green), float(preset.blue)); }, {},
            m_swatchRow);
        button->setAccessibleName(preset.name);
        button->move(x, 0);
        x += circleSide + swatchSpacing;
        connect(button, &QAbstractButton::clicked, this, [this, preset] { selectPreset(preset); });
        m_presets.append(button);
    }
    // Each circle advances x by 28, which leaves one gap too many at the end: eight circles give
    // 224 - 6 = 218.
    m_swatchRow->setFixedSize(x - swatchSpacing, circleSide);
    auto *swatchLine = new QHBoxLayout;
    swatchLine->setContentsMargins(0, 0, 0, 0);
    // An expanding spacer with no minimum width stands in for the row. The layout thus reserves
    // its height without having to fit its full width between the margins.
    m_swatchSlot = new QSpacerItem(0, circleSide, QSizePolicy::Expanding, QSizePolicy::Fixed);
    swatchLine->addSpacerItem(m_swatchSlot);
    layout->addLayout(swatchLine);

    layout->addWidget(new Divider(this));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, &ColorPickerPopover::cancelRequested);
    connect(m_apply, &QAbstractButton::clicked, this, &ColorPickerPopover::applyRequested);

    // The slider rows were created with zeros, so this first sync gives them the real colour; it
    // needs every widget that refresh() writes to.
    syncHSLFromRGB();
}

ColorPickerPopover::~ColorPickerPopover() = default;

QColor ColorPickerPopover::currentColor() const
{
    return QColor::fromRgbF(float(m_color.red), float(m_color.green), float(m_color.blue));
}

QString ColorPickerPopover::hexString(const HslColor::Rgb &color)
{
    return ThemeRGB { color.red, color.green, color.blue }.hexString();
}

// The preset's components are stored as they are, without a round trip through HSL. The signal
// comes last, so a listener reading color() or hsl() gets the new values.
void ColorPickerPopover::selectPreset(const PresetColor &preset)
{
    m_color = { preset.red, preset.green, preset.blue };
    syncHSLFromRGB();
    Q_EMIT colorChanged();
}

// m_hsl is kept as the sliders gave it and not recomputed from the result. Black, white and greys
// carry no hue in RGB, so recomputing would lose the chosen hue as soon as lightness or saturation
// was dragged to its end.
void ColorPickerPopover::applyHSL()
{
    m_color = HslColor::hslToRGB(m_hsl);
    refresh();
    Q_EMIT colorChanged();
}

void ColorPickerPopover::syncHSLFromRGB()
{
    m_hsl = HslColor::rgbToHSL(m_color.red, m_color.green, m_color.blue);
    refresh();
}

// Writes m_hsl to all the rows. The saturation row also needs the current hue, and the lightness
// row both hue and saturation, so neither is left with values from the previous colour.
void ColorPickerPopover::refresh()
{
    m_hue->setValue(m_hsl.hue);
    m_saturation->setValue(m_hsl.saturation);
    m_saturation->setHue(m_hsl.hue);
    m_lightness->setValue(m_hsl.lightness);
    m_lightness->setHueAndSaturation(m_hsl.hue, m_hsl.saturation);
    m_hex->setText(hexString());
    update();
}

// For a row of 218 in the 240-point panel x is (240 - 218) / 2 = 11, one point into the 12-point
// padding. It moves the row only when the position differs, so the call from paintEvent() does not
// cause further moves.
void ColorPickerPopover::placeSwatchRow()
{
    // The layout only holds the row's slot; the row is centred on the panel and may overhang the slot.
    const QPoint target((width() - m_swatchRow->width()) / 2, m_swatchSlot->geometry().y());
    if (m_swatchRow->pos() != target)
        m_swatchRow->move(target);
}

void ColorPickerPopover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSwatchRow();
}

QRect ColorPickerPopover::previewRect() const
{
    return QRect(12, 12, width() - 24, previewHeight);
}

void ColorPickerPopover::paintEvent(QPaintEvent *)
{
    // Repeated here because the layout may have moved the slot since the last resize event.
    placeSwatchRow();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF preview = previewRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentColor());
    painter.drawRoundedRect(preview, 8, 8);
    painter.setPen(QPen(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(preview.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
}

void ColorPickerPopover::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncHSLFromRGB();
    MenuEventMonitor::Handlers handlers;
    handlers.keyPress = [this](QKeyEvent *key) {
        // Combinations with Ctrl, Alt or Meta are left for others. Shift and the keypad flag are
        // not in the mask, so Shift+Return and the keypad's Enter still apply.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Q_EMIT applyRequested();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Q_EMIT cancelRequested();
            return true;
        }
        return false;
    };
    m_shortcuts = std::make_unique<MenuEventMonitor>(std::move(handlers));
}

void ColorPickerPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Dropping the monitor ends the shortcuts with the panel's visibility; showEvent() makes a new
    // one each time.
    m_shortcuts.reset();
}

} // namespace tessary
