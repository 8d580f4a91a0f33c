#pragma once

#include <QLabel>

namespace tessary {

// A one-line label that gives up width gracefully: it asks for its whole text but can shrink to a
// few characters, cutting the text with an ellipsis where its mode says.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(Qt::TextElideMode mode = Qt::ElideRight, QWidget *parent = nullptr);

    // How many average characters it keeps at the least (4 unless set).
    void setMinimumCharacters(int count);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as drawn now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::TextElideMode m_mode;
    int m_minimumCharacters = 4;
};

} // namespace tessary
