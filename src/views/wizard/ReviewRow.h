#pragma once

#include <QCoreApplication>
#include <QWidget>

class QLabel;

namespace tessary {

// One line of the review summary: a 96-point label column and the value beside it.
class ReviewRow : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(ReviewRow)

public:
    ReviewRow(const QString &label, QWidget *value, QWidget *parent = nullptr);

    QString label() const;
    QWidget *value() const { return m_value; }

private:
    QLabel *m_label;
    QWidget *m_value;
};

} // namespace tessary
