#pragma once

#include <QDateTime>
#include <QFont>
#include <QWidget>

namespace tessary {

// A clock symbol and the short age of a moment ("now", "5m", "2h ago", "Mar 5"), computed against the
// clock each time it is drawn. The colour is the surrounding text colour.
class TimeAgoLabel : public QWidget
{
    Q_OBJECT

public:
    TimeAgoLabel(const QDateTime &date, bool withSuffix, const QFont &font, QWidget *parent = nullptr);

    void setDate(const QDateTime &date);
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QDateTime m_date;
    bool m_withSuffix;
    QFont m_font;
};

} // namespace tessary
