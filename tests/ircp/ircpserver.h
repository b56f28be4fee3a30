#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// A small IRCP server on 127.0.0.1 for the tests: greets each client with
// "IRCPS init", answers pings, keeps the group each client joined and relays
// every group line to all members of that group (a state line with the
// sender's login name added before the variable name). Each part can be switched
// off to play a broken or silent server.
class IrcpServer : public QObject
{
    Q_OBJECT
public:
    IrcpServer();

    bool greet = true;
    bool answerPings = true;
    bool relay = true;

    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    // Lines received, without line end, per connection in order of connection.
    QList<QList<QByteArray>> received;
    // Every line received from all connections.
    QList<QByteArray> allLines() const;
    int countLines(const QByteArray &line) const { return allLines().count(line); }
    // The raw bytes of every connection, line ends included.
    QList<QByteArray> raw;

    QTcpSocket *lastClient() const { return m_clients.isEmpty() ? nullptr : m_clients.last(); }
    void sendToAll(const QByteArray &bytes);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *client, int index);

    QTcpServer m_server;
    QList<QTcpSocket *> m_clients;
    QMap<QTcpSocket *, QByteArray> m_pending;
    QMap<QTcpSocket *, QByteArray> m_groups;
    QMap<QTcpSocket *, QByteArray> m_logins;
    int m_connections = 0;
};
