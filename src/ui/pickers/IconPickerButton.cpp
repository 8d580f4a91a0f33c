/*
 * Shows the chosen icon on a button and builds the popover that edits it. A click presents the
 * menu, whose content comes from buildPopover; the pickers inside report back through
 * setSelectedIcon and setColor, which store the value, repaint the button and emit its own
 * signals. Callers may use the same setters, so a choice and a programmatic change take one path.
 */
#include "ui/pickers/IconPickerButton.h"

#include "ui/components/ComponentStyle.h"
#include "ui/menus/FloatingMenu.h"
#include "ui/pickers/ColorPickerButton.h"
#include "ui/pickers/GroupIconPicker.h"
#include "ui/pickers/IconGlyph.h"
#include "ui/tokens/FocusRing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

IconPickerButton::IconPickerButton(
    const QString &selectedIcon, const HslColor::Rgb &color, bool showsColor, QWidget *parent)
    : QAbstractButton(parent)
    , m_selectedIcon(selectedIcon)
    , m_color(color)
    , m_showsColor(showsColor)
{
    setFixedSize(30, 26);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Choose icon"));
    new FocusRing(this, FocusRing::standard(4));
    FloatingMenu::Options options;
    options.xPosition = FloatingMenuXPosition::leading;
    options.yPosition = FloatingMenuYPosition::below;
    options.menuGap = 6;
    // The menu receives a function, not a finished widget, so each time it is called the content
    // starts from the icon and colour held at that moment.
    m_menu = new FloatingMenu(
        this, [this] { return buildPopover(); }, options);
    // A click opens; closing is the popover's own business.
    connect(this, &QAbstractButton::clicked, this, [this] { m_menu->setPresented(true); });
}

// The colour passed here is a placeholder: with showsColor false, glyphColor doesn't read it and
// setColor refuses changes.
IconPickerButton::IconPickerButton(const QString &selectedIcon, QWidget *parent)
    : IconPickerButton(selectedIcon, {}, false, parent)
{ }

bool IconPickerButton::isShowingPicker() const
{
    return m_menu->isPresented();
}

QColor IconPickerButton::glyphColor() const
{
    if (m_showsColor)
        return QColor::fromRgbF(float(m_color.red), float(m_color.green), float(m_color.blue));
    return ComponentStyle::secondary();
}

void IconPickerButton::setSelectedIcon(const QString &name)
{
    // Compared before the assignment, since name is then equal to the member. Setting the same
    // icon again repaints but emits nothing, which stops two connected setters from calling each
    // other endlessly.
    const bool changed = name != m_selectedIcon;
    m_selectedIcon = name;
    update();
    if (changed)
        Q_EMIT selectedIconChanged(name);
}

void IconPickerButton::setColor(const HslColor::Rgb &color)
{
    // A button without colour ignores the call altogether, so colorChanged() is emitted only when
    // a displayed colour really differs.
    if (!m_showsColor || color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

// Builds a fresh content widget with no parent and returns it to the caller. The label, colour
// button and picker are its children, so deleting it deletes them too, and the QPointer members
// then become null; picker() and colorButton() can therefore return null.
QWidget *IconPickerButton::buildPopover()
{
    auto *content = new QWidget;
    content->setFixedWidth(404);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    if (m_showsColor) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *label = new QLabel(tr("Color"), content);
        label->setFont(ComponentStyle::font(13));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ComponentStyle::secondary());
        label->setPalette(palette);
        row->addWidget(label);
        row->addStretch(1);
        auto *colorButton = new ColorPickerButton(m_color, std::nullopt, ColorPickerDefault::systemAccent(), content);
        // The signal is used without an argument, so the handler reads the new colour from the
        // button. The captured pointer is valid there because the button itself is the sender.
        connect(colorButton, &ColorPickerButton::colorChanged, this,
            [this, colorButton] { setColor(colorButton->color()); });
        row->addWidget(colorButton);
        column->addLayout(row);
        m_colorButton = colorButton;
    }
    // m_showsColor also decides whether the status dot is offered, as the dot is meant to show the
    // item's colour.
    auto *picker = new GroupIconPicker(m_selectedIcon, m_showsColor, content);
    connect(picker, &GroupIconPicker::selectedIconChanged, this, &IconPickerButton::setSelectedIcon);
    column->addWidget(picker);
    m_picker = picker;
    return content;
}

void IconPickerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const bool dark = ComponentStyle::scheme() == ColorScheme::dark;
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? QColor::fromRgbF(1, 1, 1, 0.06f) : QColor::fromRgbF(0, 0, 0, 0.04f));
    painter.drawRoundedRect(box, 4, 4);
    painter.setPen(QPen(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.2), 1));
    painter.setBrush(Qt::NoBrush);
    // Moving the 1-wide outline in by half its width keeps it inside the button on whole pixels,
    // and the radius shrinks by the same half, from 4 to 3.5, to follow the fill's corner.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    IconGlyph::paint(painter, box, m_selectedIcon, glyphColor(), 15);
}

} // namespace tessary
