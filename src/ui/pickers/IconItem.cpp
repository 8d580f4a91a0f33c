/*
 * Derives an icon's artwork flag, search words and display name from its stored name alone, with
 * displayName built on searchName so that both use the same words.
 */
#include "ui/pickers/IconItem.h"

#include <QStringList>

namespace tessary {

IconItem IconItem::named(const QString &name)
{
    return { name, name.startsWith(QLatin1String("icon-")) };
}

QString IconItem::searchName() const
{
    // Tested first because the name has neither the "icon-" prefix nor a full stop, so the rules
    // below would leave it as "status-dot".
    if (name == statusDot)
        return QStringLiteral("dot default");
    if (isAsset) {
        QString words = name;
        words.remove(QStringLiteral("icon-"));
        return words.replace(QLatin1Char('-'), QLatin1Char(' '));
    }
    QString words = name;
    return words.replace(QLatin1Char('.'), QLatin1Char(' '));
}

QString IconItem::displayName() const
{
    QStringList words = searchName().split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

} // namespace tessary
