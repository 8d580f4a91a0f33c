#pragma once

#include <QWidget>

namespace tessary {

// "Running" with a green dot on a green-tinted pill, or "Stopped" with an outlined grey dot.
class StatusPill : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPill(bool isRunning, QWidget *parent = nullptr);
    void setRunning(bool running);
    bool isRunning() const { return m_running; }
    QString label() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_running = false;
};

} // namespace tessary
