/*
 * Accepts loopback connections, cuts what each client sends into lines, records them and acts on
 * the few kinds it knows. A connection's index is its place in received, raw and m_clients, while
 * its unfinished line, group and login name are kept by socket pointer. Everything happens in
 * slots, so a test must let the event loop run before it sees a result.
 */
#include "ircpserver.h"

IrcpServer::IrcpServer()
{
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &IrcpServer::onNewConnection);
}

QList<QByteArray> IrcpServer::allLines() const
{
    QList<QByteArray> all;
    for (const QList<QByteArray> &lines : received)
        all += lines;
    return all;
}

void IrcpServer::sendToAll(const QByteArray &bytes)
{
    for (QTcpSocket *c : qAsConst(m_clients)) {
        // Sockets stay in the list after a disconnect, so closed ones are skipped here.
        if (c->state() == QAbstractSocket::ConnectedState)
            c->write(bytes);
    }
}

void IrcpServer::onNewConnection()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        client->setParent(this);
        const int index = m_connections++;
        received.append(QList<QByteArray>());
        raw.append(QByteArray());
        m_clients.append(client);
        connect(client, &QTcpSocket::readyRead, this, [this, client, index] { onReadyRead(client, index); });
        if (greet)
            client->write("IRCPS init\n");
    }
}

void IrcpServer::onReadyRead(QTcpSocket *client, int index)
{
    const QByteArray bytes = client->readAll();
    raw[index] += bytes;
    // Keeps an unfinished line until its end arrives: "IRCPG e" followed by " f\n" gives one line.
    QByteArray &pending = m_pending[client];
    pending += bytes;
    int nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(nl).trimmed();
        pending.remove(0, nl + 1);
        received[index].append(line);
        const QList<QByteArray> words = line.split(' ');
        if (line == "IRCPC ping" && answerPings) {
            client->write("IRCPS pong\n");
        } else if (words.size() >= 3 && words.at(0) == "IRCPS" && words.at(1) == "join") {
            m_groups[client] = words.at(2);
        } else if (words.size() >= 3 && words.at(0) == "IRCPC" && words.at(1) == "login") {
            m_logins[client] = words.at(2);
        } else if (words.size() >= 3 && words.at(0) == "IRCPG" && relay) {
            // A state line goes out with the sender's login name before the
            // variable name and the value.
            QByteArray out = line;
            if (words.at(2) == "state") {
                QList<QByteArray> relayed = words.mid(0, 3);
                // "IRCPG haus state T1 3.5" from login WIN_TEST becomes "IRCPG haus state WIN_TEST
                // T1 3.5".
                relayed << m_logins.value(client, "unknown") << words.mid(3);
                out = relayed.join(' ');
            }
            for (auto it = m_groups.constBegin(); it != m_groups.constEnd(); ++it) {
                // The sender is not left out, so a member gets its own line back.
                if (it.value() == words.at(1) && it.key()->state() == QAbstractSocket::ConnectedState)
                    it.key()->write(out + "\n");
            }
        }
    }
}
