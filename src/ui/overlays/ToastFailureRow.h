#pragma once

#include "services/toasts/ToastFailure.h"

#include <QWidget>

class QLabel;

namespace tessary {

class ElidedPathLabel;

// One line of an issue toast's failure list: the path (cut in the middle when too long, so the file
// name and the start stay) and, under it, the code and message in the danger colour, at most two lines.
class ToastFailureRow : public QWidget
{
    Q_OBJECT

public:
    explicit ToastFailureRow(const ToastFailure &failure, QWidget *parent = nullptr);

    // The path as drawn now, after eliding.
    QString displayedPath() const;
    QString detailText() const;

private:
    ToastFailure m_failure;
    ElidedPathLabel *m_path;
    QLabel *m_detail;
};

// A one-line label that cuts its text in the middle.
class ElidedPathLabel : public QWidget
{
    Q_OBJECT

public:
    ElidedPathLabel(const QString &text, const QFont &font, QWidget *parent = nullptr);

    QString displayedText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace tessary
