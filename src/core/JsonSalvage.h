#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

namespace tessary {

// Reads what is still whole in a JSON object that does not parse as a whole: a file cut short by a
// crash or a full disk, or damaged in places. Each member whose value is complete is kept, and a
// member holding a list keeps every complete element of it, in order; the first unterminated value
// ends the reading.
class JsonSalvage
{
public:
    struct Result
    {
        // False when the text does not even begin as an object.
        bool foundObject = false;
        QJsonObject object;
        // Per list member, the elements that were cut off or did not parse.
        QHash<QString, int> lostElements;
    };

    struct Options
    {
        // A list cut short keeps its complete elements (a record of many entries); off, a list is
        // kept only whole (a setting, whose meaning a missing element would change).
        bool salvageListElements = true;
        // A member whose value is damaged is skipped and the reading goes on; off, it ends there.
        bool skipDamagedValues = true;
    };

    static Result salvageObject(const QByteArray &text, const Options &options);
    static Result salvageObject(const QByteArray &text) { return salvageObject(text, Options {}); }
};

} // namespace tessary
