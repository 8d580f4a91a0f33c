#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

namespace tessary::test {

// A stand-in for GitHub's REST API on 127.0.0.1: answers each "METHOD /path" with the status and JSON body
// it was given (404 with a GitHub-style body for anything else), and keeps every request it received.
class FakeGithubServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QString path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    FakeGithubServer();

    QUrl baseUrl() const;
    // "GET /user" → the answer.
    void answer(const QByteArray &method, const QString &path, int status, const QByteArray &body);

    const QList<Request> &requests() const { return m_requests; }
    QStringList requestLines() const;

private:
    struct Answer
    {
        int status = 404;
        QByteArray body;
    };
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QList<Request> m_requests;
};

} // namespace tessary::test
