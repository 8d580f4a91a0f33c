#pragma once

#include "ui/overlays/RoundCloseButton.h"

namespace tessary {

// The toast card's close button (also its stop button): a 20-point round button whose disc shows only
// under the pointer; its cross is always visible.
class ToastDismissButton : public RoundCloseButton
{
    Q_OBJECT

public:
    explicit ToastDismissButton(QWidget *parent = nullptr);
};

} // namespace tessary
