#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessary {

class ShortcutKey;

// Lays a floating key cap centred over a control while shortcut hints show (Alt held alone) and the
// control is enabled. The cap may be wider than the control; it takes no clicks.
class ShortcutHint : public QObject
{
    Q_OBJECT

public:
    ShortcutHint(QWidget *control, const QString &keys);
    ~ShortcutHint() override;

    bool isShown() const;
    ShortcutKey *cap() const { return m_cap; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QPointer<QWidget> m_control;
    QPointer<ShortcutKey> m_cap;
};

} // namespace tessary
