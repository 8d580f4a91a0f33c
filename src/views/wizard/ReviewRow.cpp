/*
 * Places a fixed-width label beside a value widget, so the values of stacked rows start at the
 * same x position.
 */
#include "views/wizard/ReviewRow.h"

#include "ui/components/ComponentStyle.h"
#include "views/wizard/WizardStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessary {

ReviewRow::ReviewRow(const QString &label, QWidget *value, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(12);
    m_label = WizardStyle::label(label, 14, ComponentStyle::secondary(), true, this);
    m_label->setFixedWidth(96);
    layout->addWidget(m_label, 0, Qt::AlignTop);
    // The row takes over the value, which must not be null, and deletes it along with itself.
    value->setParent(this);
    layout->addWidget(value, 1, Qt::AlignTop | Qt::AlignLeft);
}

QString ReviewRow::label() const
{
    return m_label->text();
}

} // namespace tessary
