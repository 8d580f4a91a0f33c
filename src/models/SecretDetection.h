#pragma once

#include <QSet>
#include <QString>

namespace tessary {

// The eight WordPress key and salt names ("AUTH_KEY" … "NONCE_SALT").
const QSet<QString> &wordPressSaltNames();
// Broadcasting client keys that browsers see: "PUSHER_APP_KEY", "REVERB_APP_KEY".
const QSet<QString> &publicClientKeyNames();

// Whether a variable the user never marked is to be treated as secret, judged from its name and value:
// a URL carrying a password, a WordPress salt, a secret-looking word in the name, or a key-like part
// that no public prefix, publishable marker or reference suffix excuses.
bool isSecretLike(const QString &name, const QString &value);

} // namespace tessary
