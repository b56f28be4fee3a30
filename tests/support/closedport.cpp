/*
 * Holds a system-chosen loopback port without listening, ending the program if binding fails.
 */
#include "closedport.h"

#include <QHostAddress>

ClosedPort::ClosedPort()
{
    if (!socket.bind(QHostAddress(QHostAddress::LocalHost), 0))
        qFatal("no free port on 127.0.0.1: %s", qPrintable(socket.errorString()));
}
