/*
 * Carries one request at a time over a single socket: start() prepares the exchange and connects,
 * TcpConnected() writes the request, and TcpReadyRead() feeds the reader and passes body bytes to
 * handleBody(). No signal tells the caller of the end; the outcome stays in exchangeState for
 * polling. Calls such as abort() can run TcpDisconnected() before they return, so finish(), fail()
 * and endAsTimedOut() set exchangeState before they abort.
 */
#include "http.h"

#include <QDebug>
#include <QFile>
#include <QTcpSocket>

namespace {

// Ticks without data that a request survives. onTimer() counts 15 down to 0 and gives up on the
// tick after that, so with the default tick of 1000 ms a silent server costs about 16 seconds.
constexpr int timeoutTicks = 15;

// A CR, LF or blank would end the request line or header line early and let
// the rest be read as further header lines.
bool safeForRequestLine(const QString &text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char(' '));
}

} // namespace

Http::Http(QObject *parent) : QObject(parent), socket(new QTcpSocket(this))
{
    connect(socket, &QTcpSocket::connected, this, &Http::TcpConnected);
    connect(socket, &QTcpSocket::readyRead, this, &Http::TcpReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &Http::TcpDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &Http::onSocketError);
    connect(&timer, &QTimer::timeout, this, &Http::onTimer);
}

Http::~Http()
{
    // The socket goes with us; its last disconnect must not reach a half-destroyed client.
    socket->disconnect(this);
}

bool Http::post(const QString &host, int port, const QString &path, const QByteArray &data)
{
    return start(host, port, path, data, 1);
}

bool Http::get(const QString &host, int port, const QString &path)
{
    return start(host, port, path, QByteArray(), 0);
}

bool Http::getToFile(const QString &host, int port, const QString &path, const QString &fileName)
{
    if (!get(host, port, path))
        return false;
    // Created only after start() has accepted the request, because start() deletes the file of the
    // previous one. No body byte can come in between: reads are delivered by the event loop, which
    // runs after this method returns.
    file = new QFile(fileName, this);
    return file->open(QIODevice::ReadWrite);
}

bool Http::start(const QString &newHost, int newPort, const QString &newPath, const QByteArray &data,
                 int newMethod)
{
    if (busy)
        return false;
    if (!safeForRequestLine(newHost) || !safeForRequestLine(newPath)) {
        qDebug() << "Request refused: host or path holds a line break or blank";
        return false;
    }
    // Must come before busy is set: the disconnect this can report runs TcpDisconnected(), which
    // clears busy.
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    // With no file set, handleBody() collects the body in memory; getToFile() sets its own file
    // after this.
    delete file;
    file = nullptr;

    exchangeState = Connecting;
    m_path = newPath;
    host = newHost;
    port = newPort;
    responseBody.clear();
    reader.begin();
    bytesThisTick = false;
    requestBody = data;
    method = newMethod;
    busy = true;
    countdown = timeoutTicks;
    socket->connectToHost(host, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    // The interval is read here, so a changed tick length takes effect with the next request.
    timer.start(tickMs);
    return true;
}

// Key of the cookie store, for example "plc:80". Another port on the same host has its own
// cookies.
QString Http::cookieKey() const
{
    return host + QLatin1Char(':') + QString::number(port);
}

QString Http::cookie(const QString &cookieHost, int cookiePort, const QString &name) const
{
    return cookies.value(cookieHost + QLatin1Char(':') + QString::number(cookiePort)).value(name);
}

void Http::TcpConnected()
{
    exchangeState = RequestSent;
    QByteArray out;
    auto line = [&out](const QString &text) {
        out += text.toLatin1();
        out += "\r\n";
    };
    // Version 1.0 matters: a server must not answer it with chunked encoding, which the reader
    // does not decode.
    line((method == 1 ? QStringLiteral("POST ") : QStringLiteral("GET ")) + m_path + QStringLiteral(" HTTP/1.0"));
    line(QStringLiteral("Host: ") + host);
    line(QStringLiteral("User-Agent: Kalvo-VANT"));
    line(method == 1 ? QStringLiteral("Content-Type: binary/octet-stream") : QStringLiteral("Content-Type: text/xml"));
    // value() returns an empty map for a server without cookies and adds no entry. Other cookies
    // are stored as well, but only "sid" is sent back.
    const QMap<QString, QString> mine = cookies.value(cookieKey());
    if (mine.contains(QStringLiteral("sid"))) {
        qDebug() << "Send Cookie";
        line(QStringLiteral("Cookie: sid=") + mine.value(QStringLiteral("sid")) + QLatin1Char(';'));
    }
    line(QStringLiteral("Content-Length: ") + QString::number(requestBody.size()));
    // The empty line ends the header; the body follows as raw bytes, untouched by the Latin-1
    // conversion.
    line(QString());
    out += requestBody;
    socket->write(out);
}

void Http::TcpReadyRead()
{
    // Bytes that arrive once the exchange is done, failed or reset belong to no request and must
    // not revive it.
    if (exchangeState != RequestSent && exchangeState != Receiving)
        return;
    exchangeState = Receiving;
    // Each read restarts the count, so the time-out limits silence and not the length of a
    // transfer.
    countdown = timeoutTicks;
    bytesThisTick = true;
    const QByteArray data = socket->readAll();
    // Compared with the state after feed() to find the one read in which the header ended, so a
    // cookie is stored once per response.
    const bool hadHeader = reader.headerDone();
    const QByteArray body = reader.feed(data);
    if (reader.headerTooLong()) {
        fail(QStringLiteral("response header too long"));
        return;
    }
    if (reader.bodyTooLong()) {
        responseBody.clear();
        fail(QStringLiteral("response body too long"));
        return;
    }
    if (!hadHeader && reader.headerDone())
        storeCookie();
    handleBody(body);
}

void Http::storeCookie()
{
    QString field;
    if (!reader.takeSetCookie(&field))
        return;
    QString name;
    QString value;
    if (!HttpResponseReader::splitSetCookie(field, &name, &value)) {
        qDebug() << "Cookie without value ignored";
        return;
    }
    cookies[cookieKey()].insert(name, value);
    qDebug() << "Cookie added" << name;
}

void Http::handleBody(const QByteArray &chunk)
{
    // A file that could not be opened takes no bytes, and the body is then dropped, not kept in
    // memory.
    if (file) {
        if (file->isOpen())
            file->write(chunk);
    } else {
        responseBody += chunk;
    }
    // Reached with an empty chunk too: with "Content-Length: 0" the read that ends the header
    // already completes the response. Without a length complete() stays false, and
    // TcpDisconnected() or onTimer() ends the exchange.
    if (reader.complete())
        finish();
}

// Done means that the response has arrived, whatever its status line says. Were the state set
// after abort(), TcpDisconnected() would still find the exchange under way and judge it a second
// time.
void Http::finish()
{
    exchangeState = Done;
    busy = false;
    timer.stop();
    if (file)
        file->close();
    socket->abort();
}

bool Http::underWay() const
{
    return exchangeState == Connecting || exchangeState == RequestSent || exchangeState == Receiving;
}

void Http::fail(const QString &reason)
{
    exchangeState = Failed;
    m_errorText = QStringLiteral("Disconnected [") + reason + QLatin1Char(']');
    timer.stop();
    socket->abort();
    busy = false;
}

void Http::TcpDisconnected()
{
    // Data that came with the close is still to be read.
    if (socket->bytesAvailable() > 0)
        TcpReadyRead();
    // The read above may already have ended the exchange, and its result then stands. Otherwise a
    // known length is still unmet, for example 60 of 100 bytes, which is a failure, or the header
    // never ended.
    if (underWay()) {
        if (reader.headerDone() && !reader.lengthKnown()) {
            // Without a length the body ends where the server closes.
            finish();
        } else {
            exchangeState = Failed;
            m_errorText = QStringLiteral("Disconnected [") + socket->errorString() + QLatin1Char(']');
        }
    }
    busy = false;
}

void Http::onSocketError(QAbstractSocket::SocketError error)
{
    // A close by the server is told by the disconnect, which may still end
    // a response without a length with success.
    if (error == QAbstractSocket::RemoteHostClosedError || !underWay())
        return;
    // Refused, host not found and the like: the failure the time-out would
    // report, without the wait.
    endAsTimedOut();
}

// Two waits share this tick: the end of a body without a length, and the general time-out. For the
// first, bytes that arrive 0.5 ticks after the start are noted and cleared at tick 1, and tick 2
// finds nothing new and finishes.
void Http::onTimer()
{
    if (reader.headerDone() && !reader.lengthKnown() && exchangeState == Receiving) {
        // Without a length a server that keeps the connection open has sent
        // its body once a whole tick passes without new bytes.
        if (!bytesThisTick) {
            finish();
            return;
        }
        bytesThisTick = false;
    }
    if (countdown > 0) {
        --countdown;
        return;
    }
    endAsTimedOut();
}

void Http::endAsTimedOut()
{
    timer.stop();
    // A finished exchange keeps its Done.
    if (exchangeState != Done) {
        exchangeState = Failed;
        m_errorText = QStringLiteral("Timeout");
    }
    socket->abort();
    countdown = -1;
}

void Http::reset()
{
    busy = false;
    socket->abort();
    // Set after abort(), because the disconnect that abort() can report may still mark the running
    // exchange as done or failed.
    exchangeState = Idle;
    m_path.clear();
    responseBody.clear();
    reader.clear();
    host.clear();
    countdown = -1;
    timer.stop();
}

QString Http::body() const
{
    if (busy)
        return QString();
    // Decoded as a whole and not per read, since a multi-byte character can be split between two
    // reads.
    return QString::fromUtf8(responseBody);
}

QByteArray Http::bodyBytes() const
{
    if (busy)
        return QByteArray();
    return responseBody;
}

int Http::progress() const
{
    const QMap<QString, QString> headers = reader.headers();
    if (!headers.contains(QStringLiteral("content-length")))
        return 0;
    const qint64 length = headers.value(QStringLiteral("content-length")).toLongLong();
    if (length <= 0)
        return 0;
    // Example: 2000 bytes announced and 500 remaining give 75. Fractions are cut off, so 100
    // appears only when nothing remains.
    const double share = double(length - qMax<qint64>(reader.remaining(), 0)) * 100.0 / double(length);
    const int percent = int(share);
    return percent < 0 ? 0 : percent;
}
