#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tessary {

// The placeholder of a list or page with nothing to show: a large faint symbol, a title, an optional
// explanation and optional action buttons, centred, at least 240 points tall.
class EmptyState : public QWidget
{
    Q_OBJECT

public:
    // `actions` may be null (no actions and no space for them).
    EmptyState(const QString &icon, const QString &title, const QString &subtitle = {}, QWidget *actions = nullptr,
        QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QWidget *actions() const { return m_actions; }

    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    QWidget *m_icon;
    QLabel *m_title;
    QLabel *m_subtitle = nullptr;
    QWidget *m_actions;
};

} // namespace tessary
