/*
 * Turns the steps into numbered rows with indented dividers between them. setSteps() compares the
 * ids in order: if they are unchanged the existing rows are updated in place, otherwise a new set
 * of rows is built.
 */
#include "views/build/BuildStepList.h"

#include "ui/components/DividedForEach.h"
#include "ui/components/Divider.h"
#include "views/build/BuildStepRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tessary {

BuildStepList::BuildStepList(QWidget *parent)
    : QWidget(parent)
    , m_list(new DividedForEach(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

void BuildStepList::setSteps(const QList<BuildStep> &steps, int currentStep)
{
    QList<QUuid> ids;
    for (const BuildStep &step : steps)
        ids.append(step.id);
    if (ids == m_ids) {
        // Equal ids mean that m_rows has one row for each step in the same order, so the index is
        // in range. Rows are numbered from one: index 0 shows as 1.
        for (qsizetype i = 0; i < steps.size(); ++i)
            m_rows.at(i)->setStep(steps.at(i), int(i) + 1, i == currentStep);
        return;
    }
    m_ids = ids;
    m_rows.clear();
    QList<std::pair<QString, QWidget *>> rows;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        auto *row = new BuildStepRow(steps.at(i), int(i) + 1, i == currentStep);
        m_rows.append(row);
        rows.append({ steps.at(i).id.toString(), row });
    }
    m_list->setRows(rows, [] {
        auto *indented = new QWidget;
        auto *line = new QHBoxLayout(indented);
        line->setContentsMargins(dividerIndent, 0, 0, 0);
        line->addWidget(new Divider(indented));
        return indented;
    });
}

} // namespace tessary
