#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace tessary {

// Puts settings into the text of an environment file (a Bedrock site's ".env"): for each (key, value)
// in order, the first line assigning the key ("KEY=" or "export KEY=", blanks around it allowed) is
// replaced by KEY= and the quoted value; a key without a line is added before the final line break.
// Every other line stays exactly as it was. Text only: the callers read and write the file.
QString envFileReplacingValues(const QList<QPair<QString, QString>> &values, const QString &text);

} // namespace tessary
