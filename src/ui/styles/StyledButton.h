#pragma once

#include "ui/styles/ButtonLabel.h"
#include "ui/styles/ButtonStyle.h"

#include <QPushButton>

#include <concepts>
#include <memory>

namespace tessary {

class FocusRing;
class MotionDriver;

// A push button drawn by a ButtonStyle: label (an optional leading symbol and the text), rounded
// fill, border, press scale and focus ring, with hover and press changes animated along the motion
// tokens. The action stays the button's (clicked()); the style only draws and reacts.
class StyledButton : public QPushButton
{
    Q_OBJECT

public:
    StyledButton(const QString &text, std::shared_ptr<const ButtonStyle> style, QWidget *parent = nullptr);
    // A style value: StyledButton(tr("Save"), PrimaryButtonStyle(true)).
    template <typename Style>
    requires std::derived_from<Style, ButtonStyle> StyledButton(
        const QString &text, const Style &style, QWidget *parent = nullptr)
        : StyledButton(text, std::shared_ptr<const ButtonStyle>(std::make_shared<Style>(style)), parent)
    { }
    ~StyledButton() override;

    const ButtonStyle &buttonStyle() const { return *m_style; }
    void setButtonStyle(std::shared_ptr<const ButtonStyle> style);
    template <typename Style>
    requires std::derived_from<Style, ButtonStyle>
    void setButtonStyle(const Style &style)
    {
        setButtonStyle(std::shared_ptr<const ButtonStyle>(std::make_shared<Style>(style)));
    }

    // A symbol before the text (or alone), sized for text of `pixelSize` pixels.
    void setSymbol(const QString &symbol, qreal pixelSize = 13);
    QString symbol() const { return m_symbol; }

    bool isHovering() const { return m_hovering; }
    ButtonState currentState() const;
    // The look on screen now, part way through a change while one animates.
    ButtonLook displayedLook() const;
    // The drawn shape, inside the room that only takes clicks.
    QRectF shapeRect() const;
    FocusRing &focusRing() const { return *m_ring; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    void applyMetrics();
    void refreshLook();
    QFont labelFont() const;
    ButtonLabel label() const;
    void syncRing();

    std::shared_ptr<const ButtonStyle> m_style;
    ButtonMetrics m_metrics;
    QString m_symbol;
    qreal m_symbolPixelSize = 13;
    bool m_hovering = false;
    ButtonState m_state;
    ButtonLook m_from;
    ButtonLook m_to;
    MotionDriver *m_progress = nullptr;
    FocusRing *m_ring = nullptr;
};

} // namespace tessary
