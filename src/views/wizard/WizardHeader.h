#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace tessary {

class SheetCloseButton;

// The wizard's title, subtitle and close button; the close button also answers Escape.
class WizardHeader : public QWidget
{
    Q_OBJECT

public:
    WizardHeader(
        const QString &title, const QString &subtitle, std::function<void()> onClose, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    SheetCloseButton *closeButton() const { return m_close; }

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    SheetCloseButton *m_close;
};

} // namespace tessary
