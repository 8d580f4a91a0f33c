#pragma once

#include <QAbstractButton>
#include <QFont>

#include <optional>

namespace tessary {

class FocusRing;
class MotionDriver;

// An inline one-line link with a dotted underline that acts as a button: quiet at rest, the accent
// colour under the pointer, with an optional symbol that fades in after the title. Site addresses,
// folder paths and the like. Focusable, with its focus ring 4 pixels outside the text.
class TextLink : public QAbstractButton
{
    Q_OBJECT

public:
    TextLink(const QString &title, QWidget *parent = nullptr);

    void setTitleFont(const std::optional<QFont> &font);
    // Where an overlong title is cut: Qt::ElideLeft (head), ElideMiddle or ElideRight (tail).
    void setTruncationMode(Qt::TextElideMode mode);
    Qt::TextElideMode truncationMode() const { return m_truncation; }
    void setHoverSymbol(const QString &symbol);
    QString hoverSymbol() const { return m_hoverSymbol; }

    bool isHovering() const { return m_hovering; }
    QColor foregroundColor() const;
    QColor underlineColor() const;
    // The title as drawn in the current width.
    QString shownTitle() const;
    QRectF titleRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont titleFont() const;
    qreal symbolRoom() const;

    std::optional<QFont> m_font;
    Qt::TextElideMode m_truncation = Qt::ElideRight;
    QString m_hoverSymbol;
    bool m_hovering = false;
    MotionDriver *m_hover = nullptr;
    FocusRing *m_ring = nullptr;
};

} // namespace tessary
