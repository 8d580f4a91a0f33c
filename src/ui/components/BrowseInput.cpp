/*
 * Puts a path chip and a Browse button in one row and paints a one-pixel line below them. The chip
 * holds the shown path and setPath only forwards to it, while a click on the button runs the
 * callback given at construction.
 */
#include "ui/components/BrowseInput.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/PathHoverChip.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/ColorMath.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tessary {

BrowseInput::BrowseInput(const QString &path, const QString &placeholder, const QString &icon,
    std::function<void()> onBrowse, QWidget *parent)
    : QWidget(parent)
    , m_chip(new PathHoverChip(path, placeholder, false, true, false, {}, this))
    , m_icon(icon)
{
    SecondaryButtonStyle style;
    style.compact = true;
    style.accent = true;
    m_browse = new StyledButton(
        tr("Browse"), std::shared_ptr<const ButtonStyle>(std::make_shared<SecondaryButtonStyle>(style)), this);
    // The connection owns the callback, which may be empty; a click then does nothing.
    connect(m_browse, &QAbstractButton::clicked, this, [onBrowse = std::move(onBrowse)] {
        if (onBrowse)
            onBrowse();
    });
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(8);
    row->addWidget(m_chip, 0);
    // The stretch takes the spare width and pushes the button to the end of the row. The fixed 8
    // after it keeps a gap when the stretch has shrunk to nothing.
    row->addStretch(1);
    row->addSpacing(8);
    row->addWidget(m_browse);
    // The chip may shrink and cut its middle, but never into the room before the button.
    m_chip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void BrowseInput::setPath(const QString &path)
{
    m_chip->setPath(path);
}

QColor BrowseInput::hairlineColor() const
{
    return ComponentStyle::scheme() == ColorScheme::dark ? colorFromHSB(220.0 / 360.0, 0.04, 0.44)
                                                         : colorFromHSB(220.0 / 360.0, 0.04, 0.87);
}

void BrowseInput::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), hairlineColor());
}

} // namespace tessary
