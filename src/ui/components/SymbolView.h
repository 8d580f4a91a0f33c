#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace tessary {

// One symbol from the icon registry in a square, tinted; without a colour it takes the text colour.
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    SymbolView(
        const QString &symbol, qreal side, std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    void setColor(std::optional<QColor> color);
    QColor color() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_side;
    std::optional<QColor> m_color;
};

} // namespace tessary
