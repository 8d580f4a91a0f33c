#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tessary {

// Rows one below the other with a separator between consecutive rows and none after the last; no
// insets or spacing of its own. A row whose identity equals the last row's gets no separator either.
// The default separator is a one-pixel line in the separator colour.
class DividedForEach : public QWidget
{
    Q_OBJECT

public:
    using SeparatorFactory = std::function<QWidget *()>;

    explicit DividedForEach(QWidget *parent = nullptr);

    // Each row with its identity; rows are taken over (reparented).
    void setRows(const QList<std::pair<QString, QWidget *>> &rows, SeparatorFactory separator = {});
    int rowCount() const { return int(m_rows.size()); }
    // Rows and separators in layout order.
    QList<QWidget *> arrangedWidgets() const;
    static QWidget *standardDivider();

private:
    QVBoxLayout *m_layout;
    QList<QWidget *> m_rows;
    QList<QWidget *> m_separators;
};

} // namespace tessary
