#pragma once

#include <QWidget>

class QLabel;

namespace tessary {

// The build's progress as a large whole percentage above a thin accent bar; "Done" once it is all done.
class BuildProgressHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 3;
    static constexpr qreal minimumFill = 4;

    explicit BuildProgressHeader(QWidget *parent = nullptr);

    void setProgress(double progress);
    double progress() const { return m_progress; }

    // "42%" in the user's locale; not clamped.
    static QString percentText(double progress);
    // The fill's width on a bar of `width`: the clamped share, never under four points.
    static qreal fillWidth(qreal width, double progress);

    QString percentLabelText() const;
    bool showsDone() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
    QLabel *m_percent;
    QLabel *m_done;
};

} // namespace tessary
