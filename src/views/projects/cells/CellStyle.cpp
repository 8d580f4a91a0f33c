/*
 * Maps a score to a theme colour by testing the thresholds from the top down, so 0.7 misses 0.85
 * and gets warning.
 */
#include "views/projects/cells/CellStyle.h"

#include "ui/tokens/StatusTones.h"

namespace tessary::CellStyle {

QColor neutralColor()
{
    return QColor::fromHsvF(0.6111f, 0.03f, 0.72f);
}

QColor healthScoreColor(double score)
{
    if (score >= 0.85)
        return Theme::successColor().resolved();
    if (score >= 0.65)
        return Theme::warningColor().resolved();
    return Theme::dangerColor().resolved();
}

} // namespace tessary::CellStyle
