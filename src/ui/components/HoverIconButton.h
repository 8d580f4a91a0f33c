#pragma once

#include "ui/styles/InlineIconButton.h"

#include <optional>

namespace tessary {

// A borderless icon-only button: a symbol in a square of `size` + 2 × `chipPadding` that shows a hover
// chip; the optional help text is its tooltip and accessible name. No tint draws the secondary colour.
class HoverIconButton : public InlineIconButton
{
    Q_OBJECT

public:
    HoverIconButton(const QString &systemImage, qreal size, qreal chipPadding, std::optional<DynamicColor> tint = {},
        const QString &help = {}, QWidget *parent = nullptr);

    void setSystemImage(const QString &systemImage);
    void setTint(const std::optional<DynamicColor> &tint);
    void setHelp(const QString &help);
    qreal side() const { return m_size + 2 * m_chipPadding; }

private:
    qreal m_size;
    qreal m_chipPadding;
};

} // namespace tessary
