#include "kalvomsgclient.h"

#include <QDebug>
#include <QPointer>

const char *const KalvoMsgClient::msgErrorTexts[6] = {
    "No Error Occured",
    "Configuration not possible",
    "Command not found",
    "Timeout occured",
    "You are not permited to do that",
    "You found a secret",
};

namespace {

// A line break or zero byte inside a field would end the line early and let
// the rest reach the server as a command of its own.
bool breaksLine(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
        || text.contains(QChar(0));
}

} // namespace

KalvoMsgClient::KalvoMsgClient(QString host, int port, bool debug, bool bus, QString user,
                               QString password, QObject *parent)
    : KalvoMsgClient(std::move(host), port, debug, bus, std::move(user), std::move(password), parent,
                     Timing())
{
}

KalvoMsgClient::KalvoMsgClient(QString host, int port, bool debug, bool bus, QString user,
                               QString password, QObject *parent, const Timing &timing)
    : QObject(parent), debugMode(debug), busMode(bus), host(std::move(host)), port(port),
      user(std::move(user)), password(std::move(password)), timing(timing)
{
    connect(&socket, &QTcpSocket::connected, this, &KalvoMsgClient::onConnected);
    connect(&socket, &QAbstractSocket::errorOccurred, this,
            &KalvoMsgClient::onError);
    connect(&socket, &QTcpSocket::readyRead, this, &KalvoMsgClient::onData);
    socket.setReadBufferSize(maxLineBytes);
    connect(&timer, &QTimer::timeout, this, &KalvoMsgClient::onTimeout);
    clock.start();
    timer.start(timing.tickMs);
    lastSend = now();
    // As if the server had been silent for longer than the silence interval:
    // the first tick connects, even on a clock that stands still.
    lastReceive = now() - timing.silenceMs - 1;
    qDebug() << "Message Connection" << this->host << this->port << this->user;
}

KalvoMsgClient::~KalvoMsgClient()
{
    qDebug() << "Message Server Deleted!";
    socket.disconnect(this);
    timer.disconnect(this);
    socket.abort();
}

void KalvoMsgClient::writeLine(const QByteArray &line)
{
    if (socket.state() != QAbstractSocket::ConnectedState)
        return;
    socket.write(line + '\n');
}

void KalvoMsgClient::send(char command, QByteArray payload)
{
    writeLine(QByteArray(1, command) + payload);
}

void KalvoMsgClient::sendPort(QString object, int port, bool output, double value)
{
    if (breaksLine(object)) {
        qDebug() << "Port value not sent: the object name holds a line break or zero byte";
        return;
    }
    lastSend = now();
    const QString line = QStringLiteral("P") + (output ? QStringLiteral("OUT") : QStringLiteral("IN"))
        + QLatin1Char('.') + object + QLatin1Char('.') + QString::number(port) + QLatin1Char('=')
        + QString::asprintf("%g", value);
    writeLine(line.toLatin1());
}

void KalvoMsgClient::setRaw(bool raw)
{
    rawMode = raw;
    writeLine(raw ? "CR" : "Cr");
}

void KalvoMsgClient::onConnected()
{
    attempting = false;
    qDebug() << "Connected";
    writeLine("N");
    if (breaksLine(user) || breaksLine(password)) {
        qDebug() << "Login not sent: the user name or password holds a line break or zero byte";
    } else {
        // The login line is followed by an empty line.
        writeLine((QStringLiteral("L") + user + QLatin1Char('=') + password).toLatin1() + '\n');
    }
    writeLine("CT60");
    writeLine(debugMode ? "CD" : "Cd");
    writeLine(busMode ? "CB" : "Cb");
    if (!debugMode && !busMode) {
        qDebug() << "FEHLER" << "Weder Bus noch Debug-Mode aktiv!";
        if (!deleting)
            emit error(QStringLiteral("Weder Debug-Mode noch Bus-Mode aktiviert!"));
    }
}

void KalvoMsgClient::onData()
{
    lastReceive = now();
    QPointer<KalvoMsgClient> self(this);
    while (socket.canReadLine()) {
        handleLine(lineText(socket.readLine()));
        // A receiver may have torn the client down.
        if (!self)
            return;
    }
    if (socket.bytesAvailable() >= maxLineBytes) {
        // The server would send the same again at once: the next attempt
        // waits the retry interval like any failed one.
        qDebug() << "Line without end from the message server: connection closed";
        socket.abort();
        lastReceive = now() - (timing.silenceMs - timing.retryMs);
    }
}

QString KalvoMsgClient::lineText(QByteArray raw)
{
    const int zero = raw.indexOf('\0');
    if (zero >= 0)
        raw.truncate(zero);
    return QString::fromUtf8(raw).trimmed();
}

bool KalvoMsgClient::parsePortLine(const QString &text, PortValue *port)
{
    const QStringList keyValue = text.split(QLatin1Char('='));
    const QStringList key = keyValue.first().split(QLatin1Char('.'));
    if (keyValue.size() < 2 || key.size() < 3)
        return false;
    port->object = key.at(1);
    port->port = key.at(2).toInt();
    port->output = key.at(0) == QLatin1String("OUT");
    port->value = keyValue.at(1).toDouble();
    return true;
}

void KalvoMsgClient::handleLine(const QString &line)
{
    const ushort first = line.isEmpty() ? 0 : line.at(0).unicode();
    switch (first) {
    case 'B':
    case 'N':
        return;
    case 'L':
        if (line.mid(1) == QLatin1String("OK")) {
            loggedIn = true;
        } else {
            loggedIn = false;
            qDebug() << "Login refused";
            socket.close();
            if (!deleting)
                emit loginRefused();
        }
        return;
    case 'C': {
        const ushort setting = line.size() > 1 ? line.at(1).unicode() : 0;
        switch (setting) {
        case 'D':
            debugOn = true;
            debugConfirmed = true;
            break;
        case 'd':
            debugOn = false;
            debugConfirmed = true;
            break;
        case 'B':
            busOn = true;
            busConfirmed = true;
            break;
        case 'b':
            busOn = false;
            busConfirmed = true;
            break;
        case 'T':
            qDebug() << "Timeout set to " << line.mid(2);
            break;
        default:
            break;
        }
        if (debugConfirmed && busConfirmed) {
            writeLine("S");
            stateRequested = true;
        }
        return;
    }
    case 'P':
        handlePortLine(line.mid(1));
        return;
    default:
        qDebug() << "Unknown Command Received!";
        return;
    }
}

void KalvoMsgClient::handlePortLine(const QString &text)
{
    PortValue port;
    if (!parsePortLine(text, &port)) {
        qDebug() << "Malformed port line ignored:" << text;
        return;
    }
    if (deleting)
        return;
    emit received(port.object, port.port, port.output, port.value);
}

void KalvoMsgClient::onTimeout()
{
    if (isConnecting() && now() - attemptStart > timing.connectWaitMs) {
        socket.abort();
        attemptFailed();
    }
    if (now() - lastSend > timing.keepAliveMs) {
        lastSend = now();
        writeLine("N");
    }
    // One attempt at a time: the next waits until this one is answered or given up.
    if (!attempting && now() - lastReceive > timing.silenceMs)
        reconnect();
}

void KalvoMsgClient::reconnect()
{
    // What is still queued for the old connection goes out if it can without
    // waiting; the window must not stand still for a server that is gone.
    if (socket.state() == QAbstractSocket::ConnectedState)
        socket.flush();
    socket.abort();
    stateRequested = false;
    // The next attempt follows after the retry interval unless the server sends something.
    lastReceive = now() - (timing.silenceMs - timing.retryMs);
    attempting = true;
    attemptStart = now();
    socket.connectToHost(host, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void KalvoMsgClient::attemptFailed()
{
    attempting = false;
    if (!deleting)
        emit error(QStringLiteral("Verbindung zu ") + host + QStringLiteral(" kann nicht aufgebaut werden!"));
}

void KalvoMsgClient::onError(QAbstractSocket::SocketError)
{
    const bool duringAttempt = isConnecting();
    attempting = false;
    QPointer<KalvoMsgClient> self(this);
    if (!deleting)
        emit error(QStringLiteral("Connection Error [") + socket.errorString() + QLatin1Char(']'));
    // A refused attempt is reported as a failed one as well, unless a
    // receiver has torn the client down.
    if (self && duringAttempt)
        attemptFailed();
}
