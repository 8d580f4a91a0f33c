/*
 * Turns two line counts into a row of five coloured squares. blocks() decides how many squares
 * each side gets, blockColors() maps them to colours, and paintEvent() repeats both steps on every
 * paint from counts fixed at construction. New counts therefore need a new widget.
 */
#include "views/projects/cells/DiffBlocks.h"

#include "ui/tokens/StatusTones.h"
#include "views/projects/cells/CellStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tessary {

DiffBlocks::DiffBlocks(qint64 added, qint64 deleted, QWidget *parent)
    : QWidget(parent)
    , m_added(added)
    , m_deleted(deleted)
{
    setFixedSize(sizeHint());
}

QList<DiffBlocks::Block> DiffBlocks::blocks(qint64 added, qint64 deleted)
{
    const qint64 total = added + deleted;
    // Returning here also keeps the share below from dividing by zero.
    if (total < 1)
        return QList<Block>(5, Block::neutral);
    // Rounds up to whole blocks: 150 lines give 1, 151 give 2, and anything above 600 gives 5.
    const qint64 count = std::clamp<qint64>((total + 149) / 150, 1, 5);
    // For +300 -100 the count is 3 and the share 2.25, so two green, one red and two neutral. For
    // +1000 -1 rounding gives 5 of 5, and the limit below lowers it to 4 so that the deletion
    // shows.
    qint64 green = std::llround(double(count) * double(added) / double(total));
    if (added > 0)
        green = std::max<qint64>(green, 1);
    if (deleted > 0)
        green = std::min<qint64>(green, count - 1);
    QList<Block> result;
    result.append(QList<Block>(green, Block::added));
    result.append(QList<Block>(count - green, Block::deleted));
    result.append(QList<Block>(5 - count, Block::neutral));
    return result;
}

QList<QColor> DiffBlocks::blockColors(qint64 added, qint64 deleted)
{
    QList<QColor> colors;
    for (const Block block : blocks(added, deleted)) {
        switch (block) {
        case Block::added:
            colors.append(Theme::successColor().resolved());
            break;
        case Block::deleted:
            colors.append(Theme::dangerColor().resolved());
            break;
        case Block::neutral: {
            QColor neutral = CellStyle::neutralColor();
            neutral.setAlphaF(0.25f);
            colors.append(neutral);
            break;
        }
        }
    }
    return colors;
}

void DiffBlocks::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QColor> colors = blockColors(m_added, m_deleted);
    for (qsizetype i = 0; i < colors.size(); ++i) {
        QPainterPath block;
        // Squares of 7 with gaps of 2 start every 9 pixels, so the fifth ends at 43, the width in
        // sizeHint().
        block.addRoundedRect(QRectF(double(i) * 9, (height() - 7) / 2.0, 7, 7), 1.5, 1.5);
        painter.fillPath(block, colors.at(i));
    }
}

} // namespace tessary
