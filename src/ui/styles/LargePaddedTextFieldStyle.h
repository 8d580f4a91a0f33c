#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

namespace tessary {

class MotionDriver;

// A borderless text field with 10 pixels above and below its text and a hairline underline that
// turns accent-coloured while the field has focus. The underline is its focus indication; it draws
// no focus ring. Apply it to a line edit; it lives as long as the field.
class LargePaddedTextFieldStyle : public QObject
{
    Q_OBJECT

public:
    static LargePaddedTextFieldStyle *apply(QLineEdit *field);

    QColor underlineColor() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit LargePaddedTextFieldStyle(QLineEdit *field);
    void placeUnderline();

    QLineEdit *m_field;
    QWidget *m_underline;
    MotionDriver *m_focus;
};

} // namespace tessary
