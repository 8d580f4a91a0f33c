#pragma once

#include "ui/pickers/IconItem.h"

#include <QAbstractButton>

namespace tessary {

// One 36-point cell of the icon grid: the icon in the accent colour with an accent ring when it is
// the chosen one, on a faint rounded square that deepens under the pointer.
class IconPickerCell : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 36;

    IconPickerCell(IconItem item, bool isSelected, QWidget *parent = nullptr);

    const IconItem &item() const { return m_item; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHovering() const { return m_hovering; }
    QColor backgroundColor() const;
    QColor foregroundColor() const;

    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    IconItem m_item;
    bool m_selected;
    bool m_hovering = false;
};

} // namespace tessary
