/*
 * Supplies the wizard's steps with ready-styled labels, fields, rows and layouts, plus path
 * abbreviation and colour lookups. The text helpers go through label(), so font, palette colour
 * and plain-text handling are set in one place, and the composite rows put such labels into a
 * margin-free row(). Widgets belong to the parent passed in, while layouts made without an owner
 * must be attached by the caller. clear() takes such a composition apart again, so a step can
 * rebuild part of itself.
 */
#include "views/wizard/WizardStyle.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/SymbolView.h"
#include "ui/styles/LargePaddedTextFieldStyle.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessary::WizardStyle {

QLabel *label(const QString &text, qreal pixelSize, const QColor &color, bool wraps, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setFont(ComponentStyle::font(pixelSize));
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    result->setWordWrap(wraps);
    // QLabel guesses the format by default; plain text keeps a message or name that contains tags
    // from being rendered as markup.
    result->setTextFormat(Qt::PlainText);
    return result;
}

QLabel *monoLabel(const QString &text, qreal pixelSize, const QColor &color, QWidget *parent)
{
    QLabel *result = label(text, pixelSize, color, false, parent);
    // Replaces the interface font that label() has just set; the colour and text format stay.
    result->setFont(ComponentStyle::monospaceFont(pixelSize));
    return result;
}

QLabel *sectionLabel(const QString &text, QWidget *parent)
{
    return label(text, 13, ComponentStyle::secondary(), false, parent);
}

QLabel *helpLine(const QString &text, qreal pixelSize, QWidget *parent)
{
    return label(text, pixelSize, ComponentStyle::tertiary(), true, parent);
}

QWidget *warningRow(const QString &text, QWidget *parent)
{
    auto *result = new QWidget(parent);
    auto *layout = row(4);
    result->setLayout(layout);
    layout->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), 10, warningColor(), result));
    QLabel *message = label(text, 10, warningColor(), true, result);
    message->setObjectName(QStringLiteral("warningText"));
    layout->addWidget(message, 1);
    return result;
}

QLineEdit *textField(const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    LargePaddedTextFieldStyle::apply(field);
    // A short column never squeezes the padded field below its own height.
    field->setMinimumHeight(field->sizeHint().height());
    return field;
}

QVBoxLayout *column(QWidget *owner, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Without an owner the layout has no parent, so it can be handed to another layout's addLayout(),
// which then takes ownership.
QVBoxLayout *column(int spacing)
{
    return column(nullptr, spacing);
}

QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget *labelWithNote(const QString &title, const QString &note, QWidget *parent)
{
    auto *result = new QWidget(parent);
    auto *layout = row(6);
    result->setLayout(layout);
    layout->addWidget(sectionLabel(title, result));
    layout->addWidget(label(note, 11, ComponentStyle::tertiary(), false, result));
    layout->addStretch(1);
    return result;
}

QString withTilde(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    // The added slash limits the match to whole folder names: with the home /home/me,
    // "/home/me/site" becomes "~/site" but "/home/media" stays unchanged.
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

QString expandTilde(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    // Dropping one character keeps the slash, so "~/site" becomes the home path plus "/site". A
    // form such as "~other/site" is returned as given.
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

void clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A layout item does not own its widget, so the widget is deleted separately. A nested
        // layout is its own item: it is emptied first and then freed by the delete below.
        if (QWidget *widget = item->widget())
            delete widget;
        else if (QLayout *child = item->layout())
            clear(child);
        delete item;
    }
}

QColor warningColor()
{
    return Theme::warningColor().resolved();
}

QColor dangerColor()
{
    return Theme::dangerColor().resolved();
}

QColor successColor()
{
    return Theme::successColor().resolved();
}

QColor accent()
{
    return Theme::accent();
}

} // namespace tessary::WizardStyle
