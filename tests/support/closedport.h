#pragma once

#include <QTcpSocket>

// A port on 127.0.0.1 where a connection is refused: the socket stays bound
// to it, so no other program can take the port, but it never listens. It is
// closed with the object.
class ClosedPort
{
public:
    ClosedPort();
    quint16 port() const { return socket.localPort(); }
    operator quint16() const { return port(); }

private:
    QTcpSocket socket;
};
