#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QTest>
#include <QUdpSocket>

// One end of a UDP exchange for the transfer tests, on 127.0.0.1.
struct UdpPeer
{
    QUdpSocket socket;

    bool bind(quint16 port = 0) { return socket.bind(QHostAddress::LocalHost, port); }
    quint16 port() const { return socket.localPort(); }
    void send(const QByteArray &bytes, quint16 to)
    {
        socket.writeDatagram(bytes, QHostAddress::LocalHost, to);
    }
    // The next datagram, running the event loop meanwhile; false on time-out.
    bool receive(QByteArray *bytes, quint16 *fromPort = nullptr, int timeoutMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!socket.hasPendingDatagrams()) {
            if (t.elapsed() > timeoutMs)
                return false;
            QTest::qWait(5);
        }
        bytes->resize(int(socket.pendingDatagramSize()));
        QHostAddress from;
        quint16 port = 0;
        const qint64 got = socket.readDatagram(bytes->data(), bytes->size(), &from, &port);
        bytes->resize(int(qMax<qint64>(got, 0)));
        if (fromPort)
            *fromPort = port;
        return got >= 0;
    }
    // Everything that arrives within a short quiet spell.
    QList<QByteArray> drain(int quietMs = 200)
    {
        QList<QByteArray> all;
        QByteArray bytes;
        while (receive(&bytes, nullptr, quietMs))
            all << bytes;
        return all;
    }
};
