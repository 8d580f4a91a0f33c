#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace tessary {

// Five small squares that weigh added against deleted lines: one block per 150 changed lines (at most
// five), green for added, red for deleted, the rest neutral.
class DiffBlocks : public QWidget
{
    Q_OBJECT

public:
    enum class Block { added, deleted, neutral };

    DiffBlocks(qint64 added, qint64 deleted, QWidget *parent = nullptr);
    static QList<Block> blocks(qint64 added, qint64 deleted);
    static QList<QColor> blockColors(qint64 added, qint64 deleted);
    QSize sizeHint() const override { return { 5 * 7 + 4 * 2, 7 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_added;
    qint64 m_deleted;
};

} // namespace tessary
