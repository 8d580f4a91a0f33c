#pragma once

#include <QAbstractButton>

namespace tessary {

// A small icon button that copies a string and shows a check mark for 1.5 seconds ("doc.on.doc",
// then a green "checkmark"). A secret is copied through SecretCopyGate: refused, nothing changes.
// Each copy schedules its own reset; a later copy does not postpone an earlier reset.
class CopyButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int copiedMilliseconds = 1500;

    CopyButton(const QString &value, bool isSecret, QWidget *parent = nullptr);

    void setValue(const QString &value) { m_value = value; }
    QString value() const { return m_value; }
    bool showCopied() const { return m_showCopied; }
    void setShowCopied(bool shown);
    bool isButtonHovering() const { return m_hovering; }
    QString currentSymbol() const;
    QColor symbolColor() const;

    // The button's action; also run by a click.
    void copy();
    // Shows the check mark and schedules its reset.
    void markCopied();

    QSize sizeHint() const override { return { 18, 18 }; }

Q_SIGNALS:
    void showCopiedChanged(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_value;
    bool m_isSecret;
    bool m_showCopied = false;
    bool m_hovering = false;
};

} // namespace tessary
