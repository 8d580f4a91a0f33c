#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace tessary {

class StyledButton;

// The footer of a sheet: optional leading content, then at the trailing edge a cancel button (only
// with both a title and an action) and the confirm button, primary or destructive. With keyboard
// shortcuts Return confirms and, with `cancelUsesEscape`, Escape cancels; a disabled confirm button
// (dimmed to 0.6) takes neither clicks nor Return. The bar does not close the sheet: the actions do.
class ActionBar : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        std::optional<QString> cancelTitle;
        QString confirmTitle;
        std::function<void()> onCancel;
        std::function<void()> onConfirm;
        bool isConfirmDisabled = false;
        bool isDestructive = false;
        // The fill drawn when `showBackground` is on (a translucent material).
        std::optional<QColor> material;
        bool useKeyboardShortcuts = true;
        bool cancelUsesEscape = false;
        bool showBackground = false;
        QWidget *leadingContent = nullptr;
    };

    explicit ActionBar(Options options, QWidget *parent = nullptr);

    void setConfirmDisabled(bool disabled);
    StyledButton *cancelButton() const { return m_cancel; }
    StyledButton *confirmButton() const { return m_confirm; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshConfirm();
    bool handleShortcut(int key);

    Options m_options;
    StyledButton *m_cancel = nullptr;
    StyledButton *m_confirm;
};

} // namespace tessary
