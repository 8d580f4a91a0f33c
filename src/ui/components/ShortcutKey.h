#pragma once

#include <QWidget>

namespace tessary {

// A keyboard shortcut drawn as a small key cap ("Ctrl+K") in a fixed-pitch font on a tinted rounded
// rectangle. The floating form has an opaque base, a border and a shadow, to sit over other content.
class ShortcutKey : public QWidget
{
    Q_OBJECT

public:
    ShortcutKey(const QString &keys, bool floating, bool compact, QWidget *parent = nullptr);

    QString keys() const { return m_keys; }
    // Room left around the cap for the floating shadow.
    int shadowMargin() const { return m_floating ? 4 : 0; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont keyFont() const;
    QSize capSize() const;

    QString m_keys;
    bool m_floating;
    bool m_compact;
};

} // namespace tessary
