#include "services/runtime/TcpProbe.h"
#include "TestSupport.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tessary;
using namespace tessary::test;

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

// A port nothing listens on: taken from the system, then released.
quint16 closedPort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A listening socket whose queue is full and which never accepts: a connection to it neither
// succeeds nor fails, so only the time-out ends the attempt.
class SilentPort
{
public:
    SilentPort()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 0);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The one connection the queue holds.
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(m_filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    ~SilentPort()
    {
        ::close(m_filler);
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};

} // namespace

TEST(TcpProbeTest, AListenerAnswersTrueAndAClosedPortFalse)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    EXPECT_TRUE(await(tcpConnectSucceeds(loopback, server.serverPort(), 2.0)));
    EXPECT_TRUE(await(waitForTCPConnect(loopback, server.serverPort(), 20, 1.0)));
    EXPECT_FALSE(await(tcpConnectSucceeds(loopback, closedPort(), 2.0)));
}

TEST(TcpProbeTest, APortThatNeverAnswersEndsByTheTimeOut)
{
    const SilentPort silent;
    EXPECT_FALSE(await(tcpConnectSucceeds(loopback, silent.port(), 0.3)));
}

TEST(TcpProbeTest, RepeatedAttemptsFindAListenerThatStartsLate)
{
    const quint16 port = closedPort();
    QTcpServer late;
    QTimer::singleShot(300, &late, [&late, port] { late.listen(QHostAddress::LocalHost, port); });
    EXPECT_TRUE(await(waitForTCPConnect(loopback, port, 50, 0.1)));
    EXPECT_TRUE(late.isListening());
}

TEST(TcpProbeTest, AtLeastOneAttemptIsMadeAndABadPortNeverConnects)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    EXPECT_TRUE(await(waitForTCPConnect(loopback, server.serverPort(), 0, 0)));
    EXPECT_TRUE(await(waitForTCPConnect(loopback, server.serverPort(), -3, 0)));
    for (int port : { 0, -1, 65536 })
        EXPECT_FALSE(await(waitForTCPConnect(loopback, port, 2, 0))) << port;
}

TEST(TcpProbeTest, ATimeOutRacingTheConnectionAnswersOnce)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // A time-out of zero fires while the connection is being made; whichever comes first answers and
    // the caller resumes exactly once (a second resumption would crash the test).
    for (int i = 0; i < 50; ++i) {
        const bool answer = await(tcpConnectSucceeds(loopback, server.serverPort(), 0.0));
        Q_UNUSED(answer);
    }
    EXPECT_TRUE(await(tcpConnectSucceeds(loopback, server.serverPort(), 2.0)));
}
