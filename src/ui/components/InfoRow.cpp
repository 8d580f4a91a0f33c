/*
 * Builds one-line rows through static factories, the constructor being private. Each factory makes
 * an empty InfoRow, gives it a margin-free horizontal layout with row(), and fills it with labels,
 * a symbol or the caller's view. Where there is a stretch, its place decides which parts sit at
 * the edges.
 */
#include "ui/components/InfoRow.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/SymbolView.h"
#include "ui/tokens/StatusTones.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessary {

namespace {

// The colour goes into the palette as WindowText, the role QLabel draws its text with.
QLabel *label(const QString &text, const QColor &color, const QFont &font, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setFont(font);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    return result;
}

// Constructing the layout with an owner installs it there, and a widget takes only one layout, so
// call this once per row.
QHBoxLayout *row(QWidget *owner, int spacing)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

InfoRow::InfoRow(QWidget *parent)
    : QWidget(parent)
    , m_id(QUuid::createUuid())
{ }

QColor InfoRow::statusColor(StatusStyle style)
{
    switch (style) {
    case StatusStyle::success:
        return Theme::successColor().resolved();
    case StatusStyle::warning:
        return Theme::warningColor().resolved();
    case StatusStyle::error:
        return Theme::dangerColor().resolved();
    // Leaves the switch for the same colour that the status text uses.
    case StatusStyle::secondary:
        break;
    }
    return ComponentStyle::secondary();
}

InfoRow *InfoRow::labeled(const QString &labelText, const QString &value, QWidget *parent)
{
    auto *info = new InfoRow(parent);
    QHBoxLayout *layout = row(info, 8);
    layout->addWidget(label(labelText, ComponentStyle::primary(), ComponentStyle::font(13), info));
    // The stretch takes the spare width and so pushes the value to the far edge.
    layout->addStretch(1);
    QLabel *valueLabel = label(value, ComponentStyle::secondary(), ComponentStyle::font(13), info);
    // By default QLabel detects markup and renders it; a value has to show its characters as they
    // are.
    valueLabel->setTextFormat(Qt::PlainText);
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(valueLabel);
    return info;
}

InfoRow *InfoRow::hint(const QString &text, QWidget *parent)
{
    auto *info = new InfoRow(parent);
    row(info, 0)->addWidget(label(text, ComponentStyle::secondary(), ComponentStyle::font(12), info));
    return info;
}

InfoRow *InfoRow::status(const QString &text, const QString &symbol, StatusStyle style, QWidget *parent)
{
    auto *info = new InfoRow(parent);
    QHBoxLayout *layout = row(info, 6);
    layout->addWidget(new SymbolView(symbol, 13, statusColor(style), info));
    layout->addWidget(label(text, ComponentStyle::secondary(), ComponentStyle::font(13), info));
    layout->addStretch(1);
    return info;
}

InfoRow *InfoRow::branch(const QString &name, QWidget *parent)
{
    auto *info = new InfoRow(parent);
    QHBoxLayout *layout = row(info, 4);
    layout->addWidget(new SymbolView(QStringLiteral("arrow.triangle.branch"), 11, ComponentStyle::secondary(), info));
    QLabel *nameLabel = label(name, ComponentStyle::secondary(), ComponentStyle::monospaceFont(11), info);
    // Git allows characters such as < and > in branch names, and they must not be read as markup.
    nameLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(nameLabel);
    layout->addStretch(1);
    return info;
}

InfoRow *InfoRow::custom(const std::function<QWidget *()> &makeView, QWidget *parent)
{
    auto *info = new InfoRow(parent);
    // The factory runs once, right here, and must return a widget, not null; the row becomes its
    // parent.
    QWidget *view = makeView();
    row(info, 0)->addWidget(view);
    view->setParent(info);
    return info;
}

} // namespace tessary
