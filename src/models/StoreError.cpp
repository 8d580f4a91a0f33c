/*
 * Builds the text for a store error: a translated sentence chosen by its kind, then the
 * untranslated detail if there is one.
 */
#include "models/StoreError.h"

#include <QCoreApplication>

namespace tessary {

QString StoreError::message() const
{
    QString text;
    // There is no default case, so a compiler can warn about a kind without a sentence; such a
    // kind would leave the text empty.
    switch (kind) {
    case Kind::openFailed:
        text = QCoreApplication::translate("StoreError", "The project store could not be opened.");
        break;
    case Kind::damaged:
        text = QCoreApplication::translate(
            "StoreError", "The project store is damaged. It was left as it is, so that a copy can replace it.");
        break;
    case Kind::tooNew:
        text
            = QCoreApplication::translate("StoreError", "The project store was written by a newer version of Tessary.");
        break;
    case Kind::migrationFailed:
        text = QCoreApplication::translate("StoreError", "The project store could not be upgraded.");
        break;
    case Kind::queryFailed:
        text = QCoreApplication::translate("StoreError", "The project store could not be read.");
        break;
    case Kind::invalidQuery:
        text = QCoreApplication::translate("StoreError", "The project store was asked an invalid question.");
        break;
    case Kind::saveFailed:
        text = QCoreApplication::translate("StoreError", "Changes could not be saved; nothing was lost.");
        break;
    }
    // For queryFailed with the detail "disk I/O error" this gives "The project store could not be
    // read. disk I/O error"; an empty detail adds no trailing space.
    return detail.isEmpty() ? text : text + u' ' + detail;
}

} // namespace tessary
