/*
 * Holds a line-based session with a server and renews it when it is lost. connectToServer() stores
 * host, port and name for later attempts, readReady() answers the server's init with the login and
 * turns group lines into GroupEvent, and onTimeout() sends pings. readReady() counts lines in
 * linesReceived, and onTimeout() reconnects when a round brought none.
 */
#include "ircpclient.h"

#include "ipcdebugger.h"

namespace {

// One value shared by all clients. A running timer keeps its old interval until the next
// connectToServer().
int &tickMs()
{
    static int ms = 5000;
    return ms;
}

constexpr int connectWaitMs = 500;

} // namespace

IRCPClient::IRCPClient(QObject *parent) : QObject(parent)
{
    timer.setSingleShot(false);
    connect(&socket, &QTcpSocket::disconnected, this, &IRCPClient::disconnected);
    connect(&socket, &QTcpSocket::readyRead, this, &IRCPClient::readReady);
    // Once this much is buffered the socket reads no more, so a line without an end stops at the
    // limit, where readReady() detects it.
    socket.setReadBufferSize(maxLineBytes);
    connect(&timer, &QTimer::timeout, this, &IRCPClient::onTimeout);
}

void IRCPClient::setTickInterval(int ms) { tickMs() = ms; }
int IRCPClient::tickInterval() { return tickMs(); }

void IRCPClient::debug(const QString &text) { IPCDebugger::SendDebugMessage(text, IPCDebugger::DEBUG_IRCP); }

// Keeps six significant digits: 21.50 becomes "21.5" and 1234567 becomes "1.23457e+06".
QString IRCPClient::formatValue(double value) { return QString::asprintf("%g", value); }

void IRCPClient::closeSocket()
{
    // Closing a connected socket reports the disconnection at once; that
    // report must not start a second connect from inside this one.
    closing = true;
    socket.close();
    closing = false;
}

// The parameters are copies on purpose: reconnect() passes the members host and name, which are
// overwritten here.
void IRCPClient::connectToServer(QString host_, int port_, QString name_)
{
    loggedIn = false;
    port = port_;
    host = std::move(host_);
    name = std::move(name_);
    closeSocket();
    debug("Connect to " + host + ":" + QString::number(port));
    socket.connectToHost(host, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    // Blocks the calling thread for up to connectWaitMs. The result is not needed: the timer
    // starts either way, and continued silence leads onTimeout() to reconnect.
    socket.waitForConnected(connectWaitMs);
    timer.start(tickMs());
    ticksLeft = 3;
}

void IRCPClient::reconnect()
{
    debug(QStringLiteral("Reconnecting..."));
    closeSocket();
    connectToServer(host, port, name);
}

void IRCPClient::disconnected()
{
    if (closing)
        return;
    // Connect again as soon as the socket has finished reporting the loss:
    // a new connect from inside its own notification would be undone by it.
    QMetaObject::invokeMethod(this, &IRCPClient::connectAgainAfterLoss, Qt::QueuedConnection);
}

void IRCPClient::connectAgainAfterLoss()
{
    // Another connect may have started while this call was queued; it is then left alone.
    if (socket.state() == QAbstractSocket::UnconnectedState)
        connectToServer(host, port, name);
}

void IRCPClient::send(const QString &command, const QString &arguments)
{
    const QString line = command + " " + arguments;
    // A line break inside an argument would reach the server as the start of a second command.
    if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) {
        debug(QStringLiteral("IRCP: line with CR or LF not sent"));
        return;
    }
    // The login carries the client's name only, no secret: it is logged like any line.
    debug("Send to Server: " + line);
    socket.write((line + QLatin1String("\r\n")).toLatin1());
}

void IRCPClient::join(const QString &group) { send(QStringLiteral("IRCPS"), "join " + group); }

void IRCPClient::users(const QString &group) { send(QStringLiteral("IRCPG"), group + " users"); }

void IRCPClient::state(const QString &group, const QString &name_, double value)
{
    send(QStringLiteral("IRCPG"), group + " state " + name_ + " " + formatValue(value));
}

// The first check comes on tick 4, after ticksLeft has gone from 3 to 0; that tick also pings and
// leaves 2, so later checks follow every 3 ticks. At 5000 ms that is 20 seconds, then 15. Any
// received line counts as life, not just an answer to the ping.
void IRCPClient::onTimeout()
{
    if (ticksLeft == 0) {
        debug("Timeout Timer (" + QString::number(linesReceived) + ")");
        if (linesReceived == 0)
            reconnect();
        linesReceived = 0;
        ticksLeft = 3;
    }
    send(QStringLiteral("IRCPC"), QStringLiteral("ping"));
    --ticksLeft;
}

QString IRCPClient::lineText(QByteArray raw)
{
    raw = raw.trimmed();
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    return QString::fromUtf8(raw);
}

// Keeping empty parts means that even an empty line gives one word, so readReady() may call
// first() on the result.
QStringList IRCPClient::lineWords(const QString &line) { return line.split(QLatin1Char(' '), Qt::KeepEmptyParts); }

void IRCPClient::readReady()
{
    // One notification can bring several lines; an unfinished one stays buffered for the next.
    while (socket.canReadLine()) {
        ++linesReceived;
        const QString line = lineText(socket.readLine());
        const QStringList words = lineWords(line);
        debug("IRCP: IRCP-Data received (" + line + ")");

        const QString &first = words.first();
        if (first == QLatin1String("IRCPS")) {
            if (words.size() >= 2 && words.at(1) == QLatin1String("init")) {
                send(QStringLiteral("IRCPC"), "login " + name);
                loggedIn = true;
            }
        } else if (first == QLatin1String("IRCPG")) {
            const QString joined = words.join(QLatin1Char('|'));
            debug("IRCP: Do IRCPG data (" + joined + ")");
            if (words.size() < 3) {
                debug("IRCP: wrong data size (" + joined + ")");
                continue;
            }
            debug(QStringLiteral("IRCP: Do Group Events"));
            // Example: "IRCPG room state lamp 1" emits "room", "state" and the list "lamp", "1".
            // With exactly three words the list is empty.
            emit GroupEvent(words.at(1), words.at(2), words.mid(3));
        }
    }
    if (socket.bytesAvailable() >= maxLineBytes) {
        debug(QStringLiteral("IRCP: line without end"));
        // Not from inside the socket's own notification.
        QMetaObject::invokeMethod(this, &IRCPClient::reconnect, Qt::QueuedConnection);
    }
}
