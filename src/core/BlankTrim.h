#pragma once

#include <QString>
#include <QStringView>

namespace tessary {

// The text without spaces and tabs at either end; line breaks and other white space stay.
QStringView trimBlanks(QStringView text);

inline QString trimBlanks(const QString &text)
{
    return trimBlanks(QStringView(text)).toString();
}

} // namespace tessary
