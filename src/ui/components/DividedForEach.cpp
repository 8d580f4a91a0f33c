/*
 * Stacks the caller's rows in a zero-gap column and puts separators made by a factory between
 * them. setRows rebuilds the column from scratch on each call, yet a row widget found in both the
 * old and the new list is kept.
 */
#include "ui/components/DividedForEach.h"

#include "ui/components/Divider.h"

#include <QVBoxLayout>

namespace tessary {

DividedForEach::DividedForEach(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void DividedForEach::setRows(const QList<std::pair<QString, QWidget *>> &rows, SeparatorFactory separator)
{
    // Deleting a layout item leaves its widget alive, so the rows can be sorted out below.
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    qDeleteAll(m_separators);
    m_separators.clear();
    // Old rows are matched by widget pointer, not by id. Those missing from the new list are
    // destroyed, so callers must not hold on to them.
    for (QWidget *row : std::as_const(m_rows)) {
        bool kept = false;
        for (const auto &[id, widget] : rows)
            kept = kept || widget == row;
        if (!kept)
            delete row;
    }
    m_rows.clear();
    if (!separator)
        separator = &DividedForEach::standardDivider;
    const QString lastId = rows.isEmpty() ? QString() : rows.last().first;
    for (const auto &[id, widget] : rows) {
        widget->setParent(this);
        m_layout->addWidget(widget);
        m_rows.append(widget);
        if (id != lastId) {
            QWidget *line = separator();
            line->setParent(this);
            m_layout->addWidget(line);
            m_separators.append(line);
        }
        widget->show();
    }
}

QList<QWidget *> DividedForEach::arrangedWidgets() const
{
    QList<QWidget *> result;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *widget = m_layout->itemAt(i)->widget())
            result.append(widget);
    }
    return result;
}

QWidget *DividedForEach::standardDivider()
{
    return new Divider;
}

} // namespace tessary
