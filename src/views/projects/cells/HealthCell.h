#pragma once

#include "views/projects/cells/RowCellTypes.h"

#include <QWidget>

class QLabel;

namespace tessary {

class HealthTickStrip;

// A project's newest health score as a percentage beside its twenty-day strip; "—" without samples.
// The label blurs and fades while a refresh runs.
class HealthCell : public QWidget
{
    Q_OBJECT

public:
    explicit HealthCell(QWidget *parent = nullptr);

    void setSamples(const QList<HealthSample> &samples);
    void setRefreshing(bool refreshing);
    // "87.5 %", or "—" without samples.
    static QString scoreText(const QList<HealthSample> &samples);

    QLabel *scoreLabel() const { return m_label; }
    HealthTickStrip *strip() const { return m_strip; }

private:
    void refresh();

    QList<HealthSample> m_samples;
    bool m_refreshing = false;
    HealthTickStrip *m_strip = nullptr;
    QLabel *m_label = nullptr;
};

} // namespace tessary
