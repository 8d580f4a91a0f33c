/*
 * Stacks settings rows from the top left and pads them according to a dynamic property looked up
 * through the parent chain. The padding is stored in the layout, so it is worked out again when
 * the property is set through the setter, when the form gets a new parent and when it is shown.
 */
#include "ui/styles/SettingsForm.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QVariant>

namespace tessary {

namespace {

const char *plainProperty = "settingsFormPlain";

} // namespace

SettingsForm::SettingsForm(QWidget *parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout(this))
{
    m_rows->setSpacing(rowSpacing);
    m_rows->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    applyPadding();
}

void SettingsForm::addRow(QWidget *row)
{
    m_rows->addWidget(row, 0, Qt::AlignLeft);
}

void SettingsForm::setSettingsFormPlain(QWidget *container, bool plain)
{
    // Set before the loop, because each form reads the property back through isPlain().
    container->setProperty(plainProperty, plain);
    for (SettingsForm *form : container->findChildren<SettingsForm *>())
        form->applyPadding();
}

bool SettingsForm::isPlain() const
{
    // The nearest container that says anything decides, as environment values do.
    for (const QWidget *w = this; w; w = w->parentWidget()) {
        // An invalid value means the property was not set here; an explicit false ends the search.
        const QVariant value = w->property(plainProperty);
        if (value.isValid())
            return value.toBool();
    }
    return false;
}

bool SettingsForm::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        applyPadding();
    return QWidget::event(event);
}

void SettingsForm::applyPadding()
{
    const int padding = isPlain() ? 0 : defaultPadding;
    m_rows->setContentsMargins(padding, padding, padding, padding);
}

} // namespace tessary
