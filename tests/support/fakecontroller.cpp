/*
 * Plays two scripted services on the loopback address, a line-based TCP server and a small
 * HTTP/1.0 server. Each keeps its open sockets in a map, records what arrives, emits a signal for
 * it and only then works out the answer, so a connected slot can still change the script for the
 * very line or request it is told about. Such a slot may also drop connections, which is why the
 * sockets are checked again after those signals. The roundTrip() methods send a reserved probe
 * that is answered but leaves no record.
 */
#include "fakecontroller.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

// ---------------------------------------------------------------- message server

namespace {
// A received line equal to this is taken for the probe of roundTrip() and does not show up in
// lines().
const QByteArray messageRoundTripLine = "#fake-message-server-round-trip";
}

FakeMessageServer::FakeMessageServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeMessageServer::onNewConnection);
}

FakeMessageServer::~FakeMessageServer()
{
    stop();
}

bool FakeMessageServer::start()
{
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    // Kept in a member because serverPort() gives 0 once the server is closed.
    m_port = m_server->serverPort();
    return true;
}

void FakeMessageServer::stop()
{
    // QTcpServer::close() ends only the listening; sockets already accepted would stay open
    // without this call.
    dropConnections();
    m_server->close();
}

void FakeMessageServer::setCredentials(const QString &user, const QString &password)
{
    m_hasCredentials = true;
    m_user = user;
    m_password = password;
}

void FakeMessageServer::setReply(const QString &line, const QStringList &replies)
{
    if (replies.isEmpty())
        m_replies.remove(line);
    else
        m_replies.insert(line, replies);
}

// Open connections keep their numbers and the connection count goes on; the next line of a
// connection starts a fresh list under its old number.
void FakeMessageServer::clearLines()
{
    m_lines.clear();
    m_linesPerConnection.clear();
}

void FakeMessageServer::onNewConnection()
{
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        const int number = m_connectionCount++;
        m_clients.insert(client, number);
        m_linesPerConnection[number];
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            m_clients.remove(client);
            client->deleteLater();
        });
        emit clientConnected();
    }
}

void FakeMessageServer::onReadyRead(QTcpSocket *client)
{
    // A slot on lineReceived may drop this connection or run the event loop until the socket is
    // deleted. The guard is null after deletion, and the state check below catches a socket that
    // is aborted but still exists.
    QPointer<QTcpSocket> guard(client);
    // A line whose feed has not arrived stays in the socket's buffer until a later readyRead.
    while (guard && client->canReadLine()) {
        QByteArray raw = client->readLine();
        raw.chop(1); // the line feed
        if (raw == messageRoundTripLine) {
            // Undoes what onNewConnection() noted: with clients 0 and 1 connected the probe got
            // number 2, and the next client gets 2 again.
            m_linesPerConnection.remove(m_clients.take(client));
            --m_connectionCount;
            client->write(raw + '\n');
            client->disconnectFromHost();
            return;
        }
        const QString line = QString::fromLatin1(raw);
        m_lines.append(line);
        m_linesPerConnection[m_clients.value(client)].append(line);
        emit lineReceived(line);
        if (guard && client->state() == QAbstractSocket::ConnectedState)
            answer(client, line);
    }
}

// The line is already recorded when this runs, so a silent server still lists it. The probe of
// roundTrip() does not come here and is answered even in silence.
void FakeMessageServer::answer(QTcpSocket *client, const QString &line)
{
    if (m_silent)
        return;
    QStringList out;
    if (line.startsWith(QLatin1Char('L')) && !line.isEmpty()) {
        // "Ladmin=pw" leaves "admin=pw", which is compared as a whole, so a password may itself
        // contain "=".
        const QString login = line.mid(1);
        const bool ok = !m_hasCredentials || login == m_user + QLatin1Char('=') + m_password;
        out << (ok ? QStringLiteral("LOK") : QStringLiteral("LERR"));
    } else if (m_echo && (line.startsWith(QLatin1String("CT")) || line == QLatin1String("CD")
                          || line == QLatin1String("Cd") || line == QLatin1String("CB")
                          || line == QLatin1String("Cb"))) {
        out << line;
    }
    // Scripted lines add to the built-in answer: with echo on and "X" scripted for "CD", the
    // client gets "CD" and then "X".
    out << m_replies.value(line);
    QByteArray bytes;
    for (const QString &reply : qAsConst(out))
        bytes += reply.toLatin1() + '\n';
    if (!bytes.isEmpty())
        client->write(bytes);
}

void FakeMessageServer::sendLine(const QString &line)
{
    sendRaw(line.toLatin1() + '\n');
}

void FakeMessageServer::sendRaw(const QByteArray &bytes)
{
    const QList<QTcpSocket *> clients = m_clients.keys();
    for (QTcpSocket *client : clients)
        client->write(bytes);
}

// The map is emptied first, so openConnections() is 0 at once. Cutting the signals to this object
// keeps abort() from running the disconnected handler as well. Deletion is deferred because the
// call may come from a slot that runs inside the socket's own readyRead.
void FakeMessageServer::dropConnections()
{
    const QList<QTcpSocket *> clients = m_clients.keys();
    m_clients.clear();
    for (QTcpSocket *client : clients) {
        client->disconnect(this);
        client->abort();
        client->deleteLater();
    }
}

// A line that arrived before the call counts too; call clearLines() first to wait for a new one.
bool FakeMessageServer::waitForLine(const QString &line, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_lines.contains(line); }, timeoutMs);
}

bool FakeMessageServer::waitForLineCount(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_lines.size() >= count; }, timeoutMs);
}

// Counts connections since construction, closed ones included, and clearLines() does not reset it.
bool FakeMessageServer::waitForConnections(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_connectionCount >= count; }, timeoutMs);
}

// The socket buffers the line until the connection stands. A refused connection also ends in
// UnconnectedState, so only the echoed line proves that the server answered.
bool FakeMessageServer::roundTrip(int timeoutMs)
{
    QTcpSocket probe;
    probe.connectToHost(host(), m_port);
    probe.write(messageRoundTripLine + '\n');
    const bool answered = QTest::qWaitFor(
        [&probe] { return probe.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    return answered && probe.readAll() == messageRoundTripLine + '\n';
}

// ---------------------------------------------------------------- web interface

namespace {
const QString roundTripPath = QStringLiteral("/.fake-web-interface-round-trip");
}

// Gives an empty string both for a missing header and for one without a value; hasHeader() tells
// them apart.
QString FakeHttpRequest::header(const QString &name) const
{
    for (const auto &line : headerLines) {
        if (line.first.compare(name, Qt::CaseInsensitive) == 0)
            return line.second;
    }
    return QString();
}

bool FakeHttpRequest::hasHeader(const QString &name) const
{
    for (const auto &line : headerLines) {
        if (line.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// "sid=abc; lang=en" splits into "sid=abc" and " lang=en"; trimming removes the space. Only the
// first "=" separates, so a value may contain more. Unlike header names, cookie names are compared
// with case.
QString FakeHttpRequest::cookie(const QString &name) const
{
    const QStringList parts = header(QStringLiteral("Cookie")).split(QLatin1Char(';'));
    for (const QString &part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed() == name)
            return part.mid(eq + 1).trimmed();
    }
    return QString();
}

FakeHttpReply FakeHttpReply::text(const QByteArray &body, int status)
{
    FakeHttpReply reply;
    reply.status = status;
    reply.reason = status == 200 ? "OK" : status == 404 ? "Not Found" : status == 403 ? "Forbidden" : "Status";
    reply.body = body;
    return reply;
}

FakeHttpReply FakeHttpReply::raw(const QList<QByteArray> &parts, bool closeAfter)
{
    FakeHttpReply reply;
    reply.mode = Raw;
    reply.rawParts = parts;
    reply.closeAfter = closeAfter;
    return reply;
}

FakeHttpReply FakeHttpReply::closeAtOnce()
{
    FakeHttpReply reply;
    reply.mode = CloseAtOnce;
    return reply;
}

FakeHttpReply FakeHttpReply::hang()
{
    FakeHttpReply reply;
    reply.mode = Hang;
    return reply;
}

FakeWebInterface::FakeWebInterface(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeWebInterface::onNewConnection);
}

FakeWebInterface::~FakeWebInterface()
{
    stop();
}

bool FakeWebInterface::start()
{
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server->serverPort();
    return true;
}

// With its entry gone, a connection whose request is just being signalled gets no reply, since
// onReadyRead() looks it up again after the signal.
void FakeWebInterface::stop()
{
    const QList<QTcpSocket *> clients = m_connections.keys();
    m_connections.clear();
    for (QTcpSocket *client : clients) {
        client->disconnect(this);
        client->abort();
        client->deleteLater();
    }
    m_server->close();
}

void FakeWebInterface::setLogin(const QString &user, const QString &password, const QString &sid)
{
    m_hasLogin = true;
    m_user = user;
    m_password = password;
    m_sid = sid;
}

void FakeWebInterface::setLoginBodies(const QByteArray &ok, const QByteArray &refused)
{
    m_loginOk = ok;
    m_loginRefused = refused;
}

void FakeWebInterface::setReply(const QString &path, const FakeHttpReply &reply)
{
    m_replies.insert(path, reply);
}

void FakeWebInterface::onNewConnection()
{
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        ++m_connectionCount;
        m_connections.insert(client, Connection());
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            m_connections.remove(client);
            client->deleteLater();
        });
    }
}

// A request may arrive in several pieces, so each call adds to the buffer and parses the head anew
// until head and body are complete. One request is answered per connection; later bytes are read
// but ignored.
void FakeWebInterface::onReadyRead(QTcpSocket *client)
{
    if (!m_connections.contains(client))
        return;
    Connection &connection = m_connections[client];
    connection.buffer += client->readAll();
    if (connection.answered)
        return;
    const int end = connection.buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;

    FakeHttpRequest request;
    request.head = connection.buffer.left(end + 4);
    const QList<QByteArray> lines = connection.buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = QString::fromLatin1(requestLine.value(0));
    request.path = QString::fromLatin1(requestLine.value(1));
    request.version = QString::fromLatin1(requestLine.value(2));
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i);
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        request.headerLines.append({QString::fromLatin1(line.left(colon).trimmed()),
                                    QString::fromLatin1(line.mid(colon + 1).trimmed())});
    }
    // A missing or unreadable length becomes 0, so the request is then complete with its head.
    const int length = request.header(QStringLiteral("Content-Length")).toInt();
    if (connection.buffer.size() < end + 4 + length)
        return; // the body is still on its way
    request.body = connection.buffer.mid(end + 4, length);
    // Set before the signal: a slot that runs the event loop could bring more bytes here, and the
    // request would be recorded twice. The reference is not used after the signal, as a slot may
    // remove the entry.
    connection.answered = true;
    if (request.path == roundTripPath) {
        --m_connectionCount;
        client->write("HTTP/1.0 204 No Content\r\n\r\n");
        client->disconnectFromHost();
        return;
    }

    m_requests.append(request);
    emit requestReceived(request);
    if (m_connections.contains(client))
        sendReply(client, replyFor(request));
}

FakeHttpReply FakeWebInterface::replyFor(const FakeHttpRequest &request) const
{
    if (m_replies.contains(request.path))
        return m_replies.value(request.path);

    const bool isLogin = request.path.startsWith(QLatin1String("/index.html?action=login"));
    if (isLogin && m_hasLogin) {
        // The query is split before it is decoded, so "username=a%26b" yields "a&b" and not two
        // items.
        const QUrlQuery query(request.path.mid(request.path.indexOf(QLatin1Char('?')) + 1));
        const bool ok = query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded) == m_user
            && query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded) == m_password;
        FakeHttpReply reply = FakeHttpReply::text(ok ? m_loginOk : m_loginRefused);
        if (ok)
            reply.headers.append({"Set-Cookie", "sid=" + m_sid.toLatin1() + "; path=/"});
        return reply;
    }

    if (m_requireSession && !isLogin && request.cookie(QStringLiteral("sid")).remove(QLatin1Char(';')) != m_sid)
        return FakeHttpReply::text("ERROR: not logged in", 403);

    QString best;
    bool found = false;
    for (auto it = m_replies.cbegin(); it != m_replies.cend(); ++it) {
        const QString &key = it.key();
        if (!key.endsWith(QLatin1Char('*')))
            continue;
        const QString prefix = key.left(key.size() - 1);
        // The stored key still has its "*", hence the minus 1. For "/admin.html?x", the key
        // "/admin*" is found first with a prefix of 6; "/admin.html*" then wins with 11 > 6. A
        // lone "*" has an empty prefix and serves as the last resort.
        if (request.path.startsWith(prefix) && (!found || prefix.size() > best.size() - 1)) {
            best = key;
            found = true;
        }
    }
    if (found)
        return m_replies.value(best);
    return FakeHttpReply::text("ERROR: not found", 404);
}

void FakeWebInterface::sendReply(QTcpSocket *client, const FakeHttpReply &reply)
{
    switch (reply.mode) {
    case FakeHttpReply::Hang:
        // The entry stays in the map, marked as answered, until the client leaves or stop() is
        // called.
        return;
    case FakeHttpReply::CloseAtOnce:
        client->disconnectFromHost();
        return;
    case FakeHttpReply::Raw:
        sendRawParts(client, reply.rawParts, reply.pauseMs, reply.closeAfter);
        return;
    case FakeHttpReply::Respond:
        break;
    }
    QByteArray out = "HTTP/1.0 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    out += "Server: Kalvo-MCU test double\r\n";
    for (const auto &header : reply.headers)
        out += header.first + ": " + header.second + "\r\n";
    if (reply.contentLength)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "\r\n";
    out += reply.body;
    client->write(out);
    // Closes only after the written bytes have gone out; the close also marks the end of a body
    // sent without Content-Length.
    client->disconnectFromHost();
}

// Sends one part and leaves the rest to a timer that calls this method again with the shortened
// list. Two parts with a pause of 60 ms go out at 0 and 60 ms, and the close follows at about 120
// ms.
void FakeWebInterface::sendRawParts(QTcpSocket *client, QList<QByteArray> parts, int pauseMs, bool closeAfter)
{
    QPointer<QTcpSocket> guard(client);
    if (parts.isEmpty()) {
        if (closeAfter)
            client->disconnectFromHost();
        return;
    }
    client->write(parts.takeFirst());
    // Hands the part to the system now, so that it is not joined with the next one in the socket's
    // buffer.
    client->flush();
    // The client may leave during the pause, so the guard and the state are checked before the
    // next part.
    QTimer::singleShot(pauseMs, this, [this, guard, parts, pauseMs, closeAfter] {
        if (guard && guard->state() == QAbstractSocket::ConnectedState)
            sendRawParts(guard, parts, pauseMs, closeAfter);
    });
}

bool FakeWebInterface::waitForRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

// The probe is answered before replyFor() is asked, so scripted replies and the session rule do
// not affect it. The status is checked because a failed connection also ends unconnected.
bool FakeWebInterface::roundTrip(int timeoutMs)
{
    QTcpSocket probe;
    probe.connectToHost(host(), m_port);
    probe.write("GET " + roundTripPath.toLatin1() + " HTTP/1.0\r\n\r\n");
    const bool answered = QTest::qWaitFor(
        [&probe] { return probe.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    return answered && probe.readAll().startsWith("HTTP/1.0 204");
}
