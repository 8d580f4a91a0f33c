#pragma once

#include <QString>

namespace tessary {

// Masks what must never be kept or mirrored in the clear: the user information of URLs, password
// options and assignments ("--password x", "-pSECRET", "DB_PASSWORD=x"), values of keys that look
// secret ("API_TOKEN=x", "MYSQL_PWD=x", "PGPASSWORD=x", "\"clientSecret\": \"x\"") and the
// credentials of "Authorization:" headers. Each masked value becomes "•••". Pure; safe on any thread.
QString redactSecrets(const QString &message);

} // namespace tessary
