#pragma once

#include "ui/overlays/RoundCloseButton.h"

namespace tessary {

// The sheet's round close button: 24 points, a faint disc at rest and a stronger one under the
// pointer. `verticalOffset` moves only its drawing (negative is up); where it sits in a layout stays.
class SheetCloseButton : public RoundCloseButton
{
    Q_OBJECT

public:
    explicit SheetCloseButton(qreal verticalOffset = 0, QWidget *parent = nullptr);

    qreal verticalOffset() const { return m_verticalOffset; }

protected:
    bool event(QEvent *event) override;

private:
    void applyOffset();

    qreal m_verticalOffset;
    bool m_moving = false;
};

} // namespace tessary
