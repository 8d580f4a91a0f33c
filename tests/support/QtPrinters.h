#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Lets gtest print Qt's text types as readable text in failure messages instead of raw object bytes.
// Control characters, quotes and backslashes are written as escapes, so an escape sequence or a
// stray carriage return shows. Declared in the global namespace, where argument-dependent lookup
// finds it for QString and QByteArray; every test source sees it through the precompiled header.
void PrintTo(const QString &text, std::ostream *os);
void PrintTo(const QByteArray &bytes, std::ostream *os);
