#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <functional>

class QLabel;

namespace tessary {

class SheetCloseButton;

// The wizard's title, subtitle and close button; the close button also answers Escape.
class WizardHeader : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(WizardHeader)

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
