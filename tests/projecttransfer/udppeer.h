#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QDir>
#include <QList>
#include <QLockFile>
#include <QTest>
#include <QUdpSocket>

// The transfer's ports are fixed, and test runs of other build folders on
// the same machine use them too: a test holds this lock for its whole run.
// (Within one CTest run the tests' RESOURCE_LOCK keeps them apart already.)
struct TransferPortLock
{
    QLockFile file{QDir::tempPath() + QStringLiteral("/kalvo-vant-udp-transfer.lock")};
    TransferPortLock()
    {
        file.setStaleLockTime(0); // only a lock whose process has ended is stale
        file.tryLock(120000);
    }
};

// Waits until nothing holds a fixed port (a run that does not take the lock
// above may still hold it for a moment); false on time-out.
inline bool waitForFreePort(quint16 port, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        QUdpSocket probe;
        if (probe.bind(QHostAddress::Any, port))
            return true;
        QTest::qWait(50);
    }
    return false;
}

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
};
