#pragma once

#include "services/terminal/Terminal.h"
#include "ui/terminal/TerminalView.h"

#include <QString>

namespace tessary::test {

// Every line of the terminal's live screen, each ended by a line feed.
inline QString screenText(const TerminalView *view)
{
    QString text;
    for (int row = 0; row < view->terminal()->screen().rows(); ++row)
        text += view->terminal()->screen().lineText(row) + QLatin1Char('\n');
    return text;
}

} // namespace tessary::test
