#pragma once

#include "models/BuildStep.h"
#include "views/build/ProvisioningRow.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace tessary {

// The steps of a build that has ended, one row per step with its outcome, then one line counting the
// enabled steps that never ran. Disabled steps never show. With `staggersIn` the rows fade in one
// after another when the checklist is first shown.
class ProvisioningChecklist : public QWidget
{
    Q_OBJECT

public:
    ProvisioningChecklist(const QList<BuildStep> &steps, bool isComplete, bool staggersIn, QWidget *parent = nullptr);

    void setSteps(const QList<BuildStep> &steps, bool isComplete);

    // Complete: every enabled step. Otherwise the enabled steps up to the last one that is not pending.
    static QList<BuildStep> visibleSteps(const QList<BuildStep> &steps, bool isComplete);
    static ProvisioningRow::RowState rowState(const BuildStep &step, bool isComplete);
    static std::optional<QString> rowDetail(const BuildStep &step);
    // "3 more steps didn't run"; empty for none.
    static QString notRunText(qsizetype count);

    const QList<ProvisioningRow *> &rows() const { return m_rows; }
    QString notRunLineText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void reveal();

    QList<BuildStep> m_steps;
    bool m_isComplete;
    bool m_staggersIn;
    bool m_revealed = false;
    QList<ProvisioningRow *> m_rows;
    QWidget *m_notRun = nullptr;
    QLabel *m_notRunLabel = nullptr;
};

} // namespace tessary
