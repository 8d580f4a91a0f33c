#pragma once

#include "ui/components/BadgeStyle.h"

#include <QWidget>

#include <optional>

namespace tessary {

// The small coloured label of the interface: a short text (with an optional symbol and a leading
// dot) or a count on a tinted capsule or rounded rectangle. A count of 0 or less takes no space;
// counts from 100 on read "99+".
class Badge : public QWidget
{
    Q_OBJECT

public:
    enum class Size { small, regular, large };
    enum class Shape { capsule, roundedRect };

    struct Metrics
    {
        qreal gap;
        qreal horizontalPadding;
        qreal verticalPadding;
        qreal textSize;
        qreal iconSize;
        qreal countSize;
        qreal cornerRadius;
        qreal dotDiameter;
        qreal countMinimum;
    };
    static Metrics metrics(Size size);

    // A text badge: regular size, no dot, a capsule.
    Badge(const QString &title, const QString &icon, const BadgeStyle &style, QWidget *parent = nullptr);
    // A count badge.
    Badge(qint64 count, const BadgeStyle &style, Size size, QWidget *parent = nullptr);
    // A status chip: the title in the colour's status style, large, with a dot of that colour.
    static Badge *statusChip(const QString &title, const DynamicColor &color, QWidget *parent = nullptr);

    void setBadgeStyle(const BadgeStyle &style);
    void setSize(Size size);
    void setDot(const std::optional<DynamicColor> &dot);
    void setShape(Shape shape);
    void setCount(qint64 count);

    bool isCount() const { return m_isCount; }
    QString title() const { return m_title; }
    const BadgeStyle &badgeStyle() const { return m_style; }
    // What a count badge reads ("9", "99+"); empty when it draws nothing.
    static QString countText(qint64 count);
    QColor dotColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;
    void changed();

    bool m_isCount = false;
    QString m_title;
    QString m_icon;
    qint64 m_count = 0;
    BadgeStyle m_style;
    Size m_size = Size::regular;
    std::optional<DynamicColor> m_dot;
    Shape m_shape = Shape::capsule;
};

} // namespace tessary
