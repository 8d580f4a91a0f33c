#pragma once

#include "ui/components/ScrollViewWithThinIndicator.h"

#include <optional>

namespace tessary {

// A scroll area as tall as its content up to a maximum (none: no limit), optionally as wide as it;
// it scrolls only beyond the maximum. The first measurement applies at once, later ones follow the
// content.
class AutoHeightScroll : public ScrollViewWithThinIndicator
{
    Q_OBJECT

public:
    AutoHeightScroll(bool showFadeMask, std::optional<qreal> maxHeight, qreal indicatorTopPadding,
        qreal indicatorBottomPadding, bool hugsWidth, QWidget *parent = nullptr);

    std::optional<qreal> effectiveHeight() const;
    std::optional<qreal> huggedWidth() const;
    void applyMeasuredSize(const QSizeF &size);
    QSizeF contentSize() const { return m_contentSize; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void measure();

    std::optional<qreal> m_maxHeight;
    bool m_hugsWidth;
    QSizeF m_contentSize;
};

} // namespace tessary
