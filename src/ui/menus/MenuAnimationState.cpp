/*
 * Stores the new flag before announcing it, so a slot that reads isClosing() sees the current
 * value.
 */
#include "ui/menus/MenuAnimationState.h"

namespace tessary {

MenuAnimationState::MenuAnimationState(QObject *parent)
    : QObject(parent)
{ }

void MenuAnimationState::setClosing(bool closing)
{
    if (m_isClosing == closing)
        return;
    m_isClosing = closing;
    Q_EMIT isClosingChanged(closing);
}

} // namespace tessary
