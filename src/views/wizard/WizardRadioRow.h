#pragma once

#include <QAbstractButton>
#include <QCoreApplication>

class QHBoxLayout;
class QLabel;

namespace tessary {

class SymbolView;

// One selectable choice: icon, title, a subtitle that wraps, and a radio mark. The whole rounded row
// takes the click; hovering an unselected row tints it.
class WizardRadioRow : public QAbstractButton
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(WizardRadioRow)

public:
    WizardRadioRow(
        const QString &icon, const QString &title, const QString &subtitle, bool isSelected, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHovering() const { return m_hovering; }
    QString title() const;
    // A small control beside the title (the stack list's star).
    void addTitleAccessory(QWidget *accessory);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applySelection();

    bool m_selected;
    bool m_hovering = false;
    SymbolView *m_icon;
    QLabel *m_title;
    QHBoxLayout *m_titleRow;
    QLabel *m_subtitle;
    SymbolView *m_mark;
};

} // namespace tessary
