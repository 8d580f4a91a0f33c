#pragma once

#include <QWidget>

namespace tessary {

// The standard separator: a one-pixel line in the separator colour across the available width.
class Divider : public QWidget
{
    Q_OBJECT

public:
    explicit Divider(QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 1, 1 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessary
