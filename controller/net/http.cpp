#include "http.h"

#include <QDebug>
#include <QFile>
#include <QTcpSocket>

namespace {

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
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    delete file;
    file = nullptr;

    exchangeState = Connecting;
    m_path = newPath;
    host = newHost;
    port = newPort;
    responseBody.clear();
    headerBuffer.clear();
    remaining = -1;
    lengthKnown = false;
    headerDone = false;
    // The progress of this response must not be read from the last one's length.
    headers.remove(QStringLiteral("content-length"));
    requestBody = data;
    method = newMethod;
    busy = true;
    countdown = timeoutTicks;
    socket->connectToHost(host, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    timer.start(tickMs);
    return true;
}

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
    line((method == 1 ? QStringLiteral("POST ") : QStringLiteral("GET ")) + m_path + QStringLiteral(" HTTP/1.0"));
    line(QStringLiteral("Host: ") + host);
    line(QStringLiteral("User-Agent: Kalvo-VANT"));
    line(method == 1 ? QStringLiteral("Content-Type: binary/octet-stream") : QStringLiteral("Content-Type: text/xml"));
    const QMap<QString, QString> mine = cookies.value(cookieKey());
    if (mine.contains(QStringLiteral("sid"))) {
        qDebug() << "Send Cookie";
        line(QStringLiteral("Cookie: sid=") + mine.value(QStringLiteral("sid")) + QLatin1Char(';'));
    }
    line(QStringLiteral("Content-Length: ") + QString::number(requestBody.size()));
    line(QString());
    out += requestBody;
    socket->write(out);
}

void Http::TcpReadyRead()
{
    if (exchangeState != RequestSent && exchangeState != Receiving)
        return;
    exchangeState = Receiving;
    countdown = timeoutTicks;
    const QByteArray data = socket->readAll();
    if (headerDone) {
        handleBody(data);
        return;
    }
    headerBuffer += data;
    const int end = headerBuffer.indexOf("\r\n\r\n");
    if (end < 0) {
        headerText = QString::fromUtf8(headerBuffer);
        return;
    }
    const QByteArray rest = headerBuffer.mid(end + 4);
    parseHeader(headerBuffer.left(end));
    headerBuffer.clear();
    headerDone = true;
    if (headers.contains(QStringLiteral("content-length"))) {
        // A length that is no number counts as none: the body then ends with the connection.
        bool ok = false;
        const qint64 length = headers.value(QStringLiteral("content-length")).toLongLong(&ok);
        lengthKnown = ok && length >= 0;
        remaining = lengthKnown ? length : -1;
    }
    handleBody(rest);
}

void Http::parseHeader(const QByteArray &head)
{
    headerText = QString::fromUtf8(head);
    QString setCookie;
    bool hasSetCookie = false;
    const QStringList lines = headerText.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Only the first ":" ends the name: values such as dates or cookie
        // expiry times hold further colons.
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = line.left(colon).trimmed().toLower();
        if (name.isEmpty())
            continue;
        const QString value = line.mid(colon + 1).trimmed();
        headers.insert(name, value);
        if (name == QLatin1String("set-cookie")) {
            setCookie = value;
            hasSetCookie = true;
        }
    }
    if (!hasSetCookie)
        return;
    const int eq = setCookie.indexOf(QLatin1Char('='));
    if (eq < 0) {
        qDebug() << "Cookie without value ignored";
        return;
    }
    const QString name = setCookie.left(eq).trimmed();
    QString value = setCookie.mid(eq + 1);
    const int semicolon = value.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        value.truncate(semicolon);
    value = value.trimmed();
    value.remove(QLatin1Char('"'));
    cookies[cookieKey()].insert(name, value);
    qDebug() << "Cookie added" << name;
}

void Http::handleBody(const QByteArray &bytes)
{
    QByteArray chunk = bytes;
    if (lengthKnown) {
        // Bytes past the announced length belong to no response.
        if (chunk.size() > remaining)
            chunk.truncate(int(remaining));
        remaining -= chunk.size();
    }
    if (file) {
        if (file->isOpen())
            file->write(chunk);
    } else {
        responseBody += chunk;
    }
    if (lengthKnown && remaining == 0)
        finish();
}

void Http::finish()
{
    exchangeState = Done;
    busy = false;
    timer.stop();
    if (file)
        file->close();
    socket->abort();
}

void Http::TcpDisconnected()
{
    // Data that came with the close is still to be read.
    if (socket->bytesAvailable() > 0)
        TcpReadyRead();
    if (exchangeState == Connecting || exchangeState == RequestSent || exchangeState == Receiving) {
        if (headerDone && !lengthKnown) {
            // Without a length the body ends where the server closes.
            finish();
        } else {
            exchangeState = Failed;
            m_errorText = QStringLiteral("Disconnected [") + socket->errorString() + QLatin1Char(']');
        }
    }
    busy = false;
}

void Http::onTimer()
{
    if (countdown > 0) {
        --countdown;
        return;
    }
    timer.stop();
    if (exchangeState != Done) {
        exchangeState = Failed;
        m_errorText = QStringLiteral("Timeout");
    }
    socket->abort();
    --countdown;
}

void Http::reset()
{
    busy = false;
    socket->abort();
    exchangeState = Idle;
    m_path.clear();
    responseBody.clear();
    headerBuffer.clear();
    host.clear();
    remaining = -1;
    lengthKnown = false;
    headerDone = false;
    countdown = -1;
    timer.stop();
}

QString Http::body() const
{
    if (busy)
        return QString();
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
    if (!headers.contains(QStringLiteral("content-length")))
        return 0;
    const qint64 length = headers.value(QStringLiteral("content-length")).toLongLong();
    if (length <= 0)
        return 0;
    const double share = double(length - qMax<qint64>(remaining, 0)) * 100.0 / double(length);
    const int percent = int(share);
    return percent < 0 ? 0 : percent;
}
