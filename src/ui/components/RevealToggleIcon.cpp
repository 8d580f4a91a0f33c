/*
 * Starts the eye symbol in the given state; setRevealed() swaps it later.
 */
#include "ui/components/RevealToggleIcon.h"

namespace tessary {

RevealToggleIcon::RevealToggleIcon(bool isRevealed, qreal side, QWidget *parent)
    : SymbolView(symbolFor(isRevealed), side, std::nullopt, parent)
{ }

} // namespace tessary
