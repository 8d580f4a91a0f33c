#pragma once

#include "ui/tokens/DynamicColor.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// The shared look of the wizard's steps: section labels, help lines, field warnings and text fields,
// so every step reads the same.
namespace tessary::WizardStyle {

// A label in the interface font at `pixelSize`, in `color`, wrapping when asked.
QLabel *label(const QString &text, qreal pixelSize, const QColor &color, bool wraps = false, QWidget *parent = nullptr);
QLabel *monoLabel(const QString &text, qreal pixelSize, const QColor &color, QWidget *parent = nullptr);
// 13-point secondary text above a field or section.
QLabel *sectionLabel(const QString &text, QWidget *parent = nullptr);
// Tertiary help text that wraps onto as many lines as it needs.
QLabel *helpLine(const QString &text, qreal pixelSize = 11, QWidget *parent = nullptr);
// A 10-point warning with the triangle symbol in the warning colour; the text label is named
// "warningText" so callers and tests can read it.
QWidget *warningRow(const QString &text, QWidget *parent = nullptr);
// A text field in the large padded style with a placeholder and no title.
QLineEdit *textField(const QString &placeholder, QWidget *parent = nullptr);
// A leading-aligned column without margins.
QVBoxLayout *column(QWidget *owner, int spacing);
QVBoxLayout *column(int spacing);
QHBoxLayout *row(int spacing);
// The label's text, then `secondary` in tertiary 11-point text on the same line.
QWidget *labelWithNote(const QString &title, const QString &note, QWidget *parent = nullptr);
// A path with the home folder written as "~", and back.
QString withTilde(const QString &path);
QString expandTilde(const QString &path);
// Every descendant widget of a type; the wizard's own widgets have no meta-object, so
// findChildren cannot tell them apart.
template <typename T> QList<T *> descendants(const QWidget *parent)
{
    QList<T *> found;
    for (QWidget *child : parent->findChildren<QWidget *>()) {
        if (auto *typed = dynamic_cast<T *>(child))
            found.append(typed);
    }
    return found;
}

// Removes and deletes every item of a layout, nested layouts and widgets included.
void clear(QLayout *layout);

QColor warningColor();
QColor dangerColor();
QColor successColor();
QColor accent();

} // namespace tessary::WizardStyle
