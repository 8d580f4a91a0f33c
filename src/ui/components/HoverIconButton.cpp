/*
 * Adapts InlineIconButton to a size-plus-padding interface, keeping the widget's fixed square in
 * step with both values.
 */
#include "ui/components/HoverIconButton.h"

#include "ui/tokens/PlatformColors.h"

namespace tessary {

HoverIconButton::HoverIconButton(const QString &systemImage, qreal size, qreal chipPadding,
    std::optional<DynamicColor> tint, const QString &help, QWidget *parent)
    : InlineIconButton(systemImage, 8, parent)
    , m_size(size)
    , m_chipPadding(chipPadding)
{
    // The base gets size / 1.2, so 12 becomes 10. setSystemImage must use the same ratio, or the
    // symbol would change size when swapped.
    InlineIconButton::setSymbol(systemImage, size / 1.2);
    setChipPadding(chipPadding);
    // Size 11 with padding 3 gives a side of 17; fractions round up.
    setFixedSize(qCeil(side()), qCeil(side()));
    setTint(tint);
    setHelp(help);
}

void HoverIconButton::setSystemImage(const QString &systemImage)
{
    InlineIconButton::setSymbol(systemImage, m_size / 1.2);
    setFixedSize(qCeil(side()), qCeil(side()));
}

void HoverIconButton::setTint(const std::optional<DynamicColor> &tint)
{
    setSymbolColor(tint.value_or(DynamicColor(
        PlatformColors::secondaryLabel(ColorScheme::light), PlatformColors::secondaryLabel(ColorScheme::dark))));
}

void HoverIconButton::setHelp(const QString &help)
{
    setToolTip(help);
    setAccessibleName(help);
}

} // namespace tessary
