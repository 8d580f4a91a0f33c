#pragma once

#include <QString>

namespace tessary {

// Masks what must never be kept or mirrored in the clear: the user information of URLs
// ("https://•••@host", also when the password holds "/", "@" or blanks), password options ("-pSECRET",
// "--password x", "sshpass -p x", "curl -u user:pw"), options, assignments, headers, JSON members and
// PHP constants or variables whose name looks secret ("--api-key x", "DB_PASSWORD = x",
// "export MYSQL_PWD='x'", "X-Api-Key: x", "Authorization: Bearer x", "{\"db\": {\"password\": \"x\"}}",
// "define('DB_PASSWORD', 'x')"). Each masked value becomes "•••"; quoted shell words lose their quotes,
// quoted JSON and PHP values keep them. One pass over the text, linear in its length, for any input.
// Pure; safe on any thread.
QString redactSecrets(const QString &message);

} // namespace tessary
