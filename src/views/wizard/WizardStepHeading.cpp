/*
 * Stacks a step's title over its subtitle, both wrapping.
 */
#include "views/wizard/WizardStepHeading.h"

#include "ui/components/ComponentStyle.h"
#include "views/wizard/WizardStyle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessary {

WizardStepHeading::WizardStepHeading(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = WizardStyle::column(this, 6);
    m_title = WizardStyle::label(title, 17, ComponentStyle::primary(), true, this);
    layout->addWidget(m_title);
    // The subtitle is not kept in a member because nothing reads it back; as a child of this
    // widget it is deleted with it.
    layout->addWidget(WizardStyle::label(subtitle, 13, ComponentStyle::secondary(), true, this));
}

QString WizardStepHeading::title() const
{
    return m_title->text();
}

} // namespace tessary
