#pragma once

#include "ui/pickers/PickerOptionDetail.h"

#include <QWidget>

namespace tessary {

class MotionDriver;

// The detail card of a picker option: its title, an optional subtitle and one captioned bar per
// stat, 200 points wide. The bars grow from 4-point stubs when the card is shown, or stand at their
// length at once when the focus just came from another option's card, a key showed it, or motion is
// reduced.
class StatGraphFlyout : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 200;
    static constexpr int padding = 12;
    static constexpr qreal trackHeight = 5;
    static constexpr qreal stubWidth = 4;

    explicit StatGraphFlyout(PickerOptionDetail detail, bool shownByKey = false, QWidget *parent = nullptr);

    const PickerOptionDetail &detail() const { return m_detail; }
    bool isRevealed() const { return m_revealed; }
    // The filled width of a bar's track now.
    qreal fillWidth(qsizetype bar) const;
    static qreal fillWidth(double value, double revealProgress, qreal trackWidth);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int barsTop() const;

    PickerOptionDetail m_detail;
    bool m_shownByKey;
    bool m_revealed = false;
    MotionDriver *m_reveal;
};

} // namespace tessary
