#pragma once

#include <QWidget>

namespace tessary {

// The dashed rounded outline pages draw behind an empty state: radius 10, a 1-point dash of 4 on 4
// in the primary colour at 0.16. Put it behind the placeholder (it passes clicks through).
class EmptyStateBorder : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyStateBorder(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessary
