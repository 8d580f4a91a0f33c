#pragma once

#include <QWidget>

class QLabel;

namespace tessary {

// One line of the review summary: a 96-point label column and the value beside it.
class ReviewRow : public QWidget
{
    Q_OBJECT

public:
    ReviewRow(const QString &label, QWidget *value, QWidget *parent = nullptr);

    QString label() const;
    QWidget *value() const { return m_value; }

private:
    QLabel *m_label;
    QWidget *m_value;
};

} // namespace tessary
