#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace tessary {

// Whether a TCP connection to host and port becomes ready within `timeoutSeconds`. The connection is
// opened and closed again; no data is sent or read. A refused port answers false at once, one that
// never answers when the time-out passes. Answers exactly once; never fails. The caller's thread must
// run an event loop.
QCoro::Task<bool> tcpConnectSucceeds(const QString &host, quint16 port, double timeoutSeconds);

// Up to `attempts` (at least one) tries of two seconds each, with a pause of `intervalSeconds` after
// each failed try but the last; true as soon as one connects. A port outside 1 to 65535 fails every
// try without connecting.
QCoro::Task<bool> waitForTCPConnect(const QString &host, int port, int attempts, double intervalSeconds);

} // namespace tessary
