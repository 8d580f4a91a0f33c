#pragma once

#include "models/BuildStep.h"

#include <QList>
#include <QWidget>

namespace tessary {

class BuildStepRow;
class DividedForEach;

// The build's steps as compact rows, numbered from 1, with indented dividers between them. Rows are
// kept while the steps keep their identities, so a status change redraws one row.
class BuildStepList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int dividerIndent = 32;

    explicit BuildStepList(QWidget *parent = nullptr);

    // `currentStep` is the running step's index, or -1.
    void setSteps(const QList<BuildStep> &steps, int currentStep);
    const QList<BuildStepRow *> &rows() const { return m_rows; }

private:
    DividedForEach *m_list;
    QList<BuildStepRow *> m_rows;
    QList<QUuid> m_ids;
};

} // namespace tessary
