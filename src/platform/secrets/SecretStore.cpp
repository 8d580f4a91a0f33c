/*
 * Turns an error into user-facing text: fixed sentences for two kinds, otherwise the store's own
 * detail, or a general sentence without one.
 */
#include "platform/secrets/SecretStore.h"

namespace tessary {

QString SecretStoreError::message() const
{
    switch (kind) {
    case Kind::notFound:
        return QStringLiteral("The item isn't in the keyring.");
    case Kind::alreadyExists:
        return QStringLiteral("The item is already in the keyring.");
    case Kind::unavailable:
        break;
    }
    return detail.isEmpty() ? QStringLiteral("The keyring is unavailable.") : detail;
}

} // namespace tessary
