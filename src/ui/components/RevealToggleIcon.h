#pragma once

#include "ui/components/SymbolView.h"

namespace tessary {

// The eye of the buttons that show or hide a secret: "eye" while hidden, "eye.slash" while shown.
class RevealToggleIcon : public SymbolView
{
    Q_OBJECT

public:
    RevealToggleIcon(bool isRevealed, qreal side, QWidget *parent = nullptr);

    static QString symbolFor(bool isRevealed)
    {
        return isRevealed ? QStringLiteral("eye.slash") : QStringLiteral("eye");
    }
    void setRevealed(bool revealed) { setSymbol(symbolFor(revealed)); }
};

} // namespace tessary
