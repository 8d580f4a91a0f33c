#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace tessary {

class AssetIcon;
class MotionDriver;

// One tab of the terminal panel's header: its icon (a close button while hovered), its title, and
// renaming in place on a double click. Reports only through the actions it is given.
class TerminalTabChip : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onSelect;
        std::function<void()> onClose;
        std::function<void(const QString &)> onRename;
    };

    TerminalTabChip(const QString &title, bool isActive, Actions actions, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isHovering() const { return m_hovering; }
    bool isEditing() const { return m_editing; }
    QLineEdit *nameField() const { return m_field; }
    QWidget *iconButton() const { return m_icon; }

    void beginRename();
    void commitRename();
    void cancelRename();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHovering(bool hovering);
    void refresh();

    QString m_title;
    bool m_active = false;
    bool m_hovering = false;
    bool m_editing = false;
    Actions m_actions;
    QWidget *m_icon = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_field = nullptr;
    MotionDriver *m_hover = nullptr;
};

} // namespace tessary
