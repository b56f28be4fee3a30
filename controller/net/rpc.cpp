/*
 * Links single datapoints to a HomeMatic central over XML-RPC: requests go out through post(), and
 * events come back over HTTP connections to a callback server. One Shared record holds that
 * server, the central's addresses and the last contact times; the first RPC object fills it, later
 * ones join in, and the server passes to another object when its owner is destroyed. A callback
 * runs from acceptConnection() through the address check in admit() to an RPCClient, whose event
 * signal reaches doEvent() and from there the other link objects. Answers to outgoing requests
 * wait until a timer tick collects them. The shared state has no lock, so all of this belongs in
 * one thread.
 */
#include "rpc.h"

#include "boundedxml.h"
#include "clock.h"
#include "http.h"
#include "ipcdebugger.h"

#include <QDomDocument>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// Before C++17 a static constexpr array needs this definition once it is used by reference, as the
// range loop in onTimer() does.
constexpr int RPC::interfacePorts[3];

namespace {

constexpr qint64 pollSecs = 1800;
constexpr qint64 registrationSecs = 300;
const char *const interfaceIdDigits = "1234567890123456789012345678";

// The state shared by every link object of the process.
struct Shared
{
    QString centralHost;
    QString callbackHost;
    int listenPort = 0;
    QTcpServer *server = nullptr;
    RPC *serverOwner = nullptr;
    // Neither this list nor clients owns its objects. RPC and RPCClient enter and leave through
    // their constructors, destructors and slots, so a pointer found here belongs to an object that
    // is still alive.
    QList<RPC *> instances;
    QList<RPCClient *> clients;
    QDateTime interfaceContact[3];
    QList<QHostAddress> centralAddresses;
    bool centralResolved = false;
    bool lookupPending = false;             // the central's name is being looked up
    int lookupId = -1;
    // The sockets are children of the server, so deleting it clears these pointers too. Entries
    // must be tested for null before use.
    QList<QPointer<QTcpSocket>> waiting;    // callbacks that came before the lookup ended
    // This map and the two times below are settings, not connection state: ~RPC() leaves them
    // alone, so they carry over to the next first link object.
    QMap<int, int> portRedirect;
    int tickMs = 500;
    int callbackTimeoutMs = RPCClient::requestTimeoutMs;
    const QStringList pollDatapoints{"STATE", "LEVEL", "MOTION", "TEMPERATURE", "BRIGHTNESS"};
    const QStringList writeDatapoints{"STATE", "LEVEL"};
};

Shared &shared()
{
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static Shared s;
    return s;
}

int contactIndex(int port)
{
    // Port 2001 gives index 1, port 2005 gives -1. Callers that take a port from outside must test
    // for -1 before they index interfaceContact.
    return (port >= 2000 && port <= 2002) ? port - 2000 : -1;
}

void debug(const QString &text)
{
    IPCDebugger::SendDebugMessage(text, IPCDebugger::DEBUG_RPC);
}

// The kind of value a polled datapoint carries at the central: switch
// states are booleans, levels and readings numbers. Other datapoints take
// any value.
bool fitsDatapoint(const QString &datapoint, const QVariant &value)
{
    // Int is accepted beside the expected type, so an i4 of 1 passes for STATE and for LEVEL. An
    // untyped value or an empty one arrives from readValue() as a QString and is refused for all
    // five datapoints named here.
    const int type = value.userType();
    if (datapoint == QLatin1String("STATE") || datapoint == QLatin1String("MOTION"))
        return type == QMetaType::Bool || type == QMetaType::Int;
    if (datapoint == QLatin1String("LEVEL") || datapoint == QLatin1String("TEMPERATURE")
        || datapoint == QLatin1String("BRIGHTNESS"))
        return type == QMetaType::Double || type == QMetaType::Int;
    return true;
}

QString valueText(const QVariant &value)
{
    return value.toString();
}

// Special characters of a text placed inside an XML element.
QString xmlText(const QString &text)
{
    return text.toHtmlEscaped();
}

QDomDocument parseXml(const QString &text, bool *ok)
{
    // The text is trimmed before parsing because an XML declaration must stand at the very start;
    // a leading line break would make the document invalid.
    QDomDocument doc;
    *ok = BoundedXml::setContent(doc, text.trimmed());
    return doc;
}

// The first element of each tag in turn, each among the children of the one
// before; null as soon as one is missing.
QDomElement descend(QDomElement from, const QStringList &tags)
{
    for (const QString &tag : tags) {
        if (from.isNull())
            return from;
        from = RPC::elementByTag(from.childNodes(), tag, 0).toElement();
    }
    return from;
}

} // namespace

// ---------------------------------------------------------------- RPCClient

RPCClient::RPCClient(QTcpSocket *socket, QObject *parent) : QObject(parent), socket(socket)
{
    connect(socket, &QTcpSocket::disconnected, this, &RPCClient::clientDisconn);
    connect(socket, &QTcpSocket::readyRead, this, &RPCClient::read);
    // Limits what Qt buffers for this connection. read() relies on the same number: a buffer this
    // full without a line end cannot receive the rest of the line.
    socket->setReadBufferSize(maxHeaderLineBytes);
    // Runs once from the moment the connection is admitted and is not restarted by arriving data,
    // so a peer sending one byte at a time gains no extra time. It also keeps running after the
    // answer and then cuts a connection that has not closed yet.
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this,
            [this] { drop(QStringLiteral("HM-RPC: callback request not complete in time")); });
    deadline.start(shared().callbackTimeoutMs);
}

RPCClient::~RPCClient()
{
    shared().clients.removeAll(this);
    // The socket is a child of the server and may already have been deleted with it; the QPointer
    // is null then. Otherwise the signals are cut first, so that nothing reaches this
    // half-destroyed object before the event loop deletes the socket.
    if (socket) {
        socket->disconnect(this);
        socket->deleteLater();
    }
}

QDomNode RPCClient::elementByTag(const QDomNodeList &list, const QString &tag, int n)
{
    return RPC::elementByTag(list, tag, n);
}

QByteArray RPCClient::answerBody()
{
    return QByteArrayLiteral("<?xml version=\"1.0\"?><methodResponse><params><param><value></value></param>"
                             "</params></methodResponse>");
}

QByteArray RPCClient::answerHead()
{
    // Content-Length is computed from answerBody(), so the body can be changed there alone. The
    // announced closing of the connection is carried out at the end of read().
    return "HTTP/1.1 200 OK\r\n"
           "Server: Kalvo-VANT-RPC\r\n"
           "Content-Length: "
        + QByteArray::number(answerBody().size())
        + "\r\n"
          "Content-Language: de\r\n"
          "Connection: close\r\n"
          "Content-Type: text/html\r\n"
          "\r\n";
}

void RPCClient::clientDisconn()
{
    emit clientDisconnected(this);
}

// The disconnect that the abort reports lets the client go.
void RPCClient::drop(const QString &reason)
{
    debug(reason);
    if (socket)
        socket->abort();
}

// Runs for each arrival of data and picks up where the last call stopped, since headerDone,
// header, headBytes and body keep their values between calls. Once answered is set, further bytes
// are ignored.
void RPCClient::read()
{
    if (!socket || answered)
        return;
    // Takes whole lines only; a partial line stays in the socket's buffer until its end arrives.
    while (!headerDone && socket->canReadLine()) {
        const QByteArray line = socket->readLine();
        headBytes += line.size();
        // Counts the raw bytes of all header lines together, so many short lines run into this
        // limit although each is well below the one for a single line.
        if (headBytes > maxHeadBytes) {
            drop(QStringLiteral("HM-RPC: request head too long"));
            return;
        }
        headerDone = !readHeaderLine(line, &header);
    }
    if (!headerDone) {
        // No complete line is buffered here. With the buffer at its limit no more data could come
        // in, and the connection would just stand until the deadline.
        if (socket->bytesAvailable() >= maxHeaderLineBytes)
            drop(QStringLiteral("HM-RPC: header line without end"));
        return;
    }
    const int expected = bodyLength(header);
    if (expected > maxBodyBytes) {
        drop(QStringLiteral("HM-RPC: request body too long"));
        return;
    }
    // Only the announced length is the request; without one there is no body.
    body += socket->read(expected - body.size());
    // With 100 bytes announced and 60 arrived, the first call reads 60 and returns; the next asks
    // for the missing 40. Without a body, 0 is not below 0 and the request counts as complete at
    // once.
    if (body.size() < expected)
        return;

    // Set before the events go out, so that a read() triggered while they are handled cannot
    // evaluate the same request twice.
    answered = true;
    parseRequest();
    if (!socket)
        return;
    socket->write(answerHead());
    socket->write(answerBody());
    // Unlike abort(), this closes only after the written answer has been sent.
    socket->disconnectFromHost();
}

bool RPCClient::readHeaderLine(QByteArray raw, QMap<QString, QString> *header)
{
    // Text after a zero byte is lost, and a line that begins with one counts as blank and ends the
    // header.
    const int zero = raw.indexOf('\0');
    if (zero >= 0)
        raw.truncate(zero);
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty())
        return false;
    // Only the first colon separates, so "Host: box:2001" is stored as "host" with "box:2001". A
    // repeated name overwrites the earlier value.
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        header->insert(line.toLower(), line);
    else
        header->insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    return true;
}

int RPCClient::bodyLength(const QMap<QString, QString> &header)
{
    bool ok = false;
    // A missing entry, "12abc" and a number too large for int all fail the conversion and give 0,
    // as does a negative number.
    const int length = header.value(QStringLiteral("content-length")).toInt(&ok);
    return ok && length >= 0 ? length : 0;
}

QList<RPCClient::EventCall> RPCClient::eventCalls(const QByteArray &body)
{
    QList<EventCall> events;
    bool ok = false;
    const QDomDocument doc = parseXml(QString::fromUtf8(body), &ok);
    if (!ok)
        return events;
    const QDomElement root = doc.documentElement();
    const QDomElement methodName = elementByTag(root.childNodes(), QStringLiteral("methodName"), 0).toElement();
    if (methodName.isNull() || !methodName.hasChildNodes())
        return events;
    const QString method = methodName.text();
    debug(QStringLiteral("HM-RPC-METHOD: %1").arg(method));
    if (method != QLatin1String("system.multicall"))
        return events;

    // The children of this element are the bundled calls, each a value element around a struct.
    const QDomElement data = descend(root, {"params", "param", "value", "array", "data"});
    if (data.isNull())
        return events;
    const QDomNodeList calls = data.childNodes();
    for (int i = 0; i < calls.size(); ++i) {
        const QDomElement call = calls.at(i).toElement();
        if (call.isNull() || !call.hasChildNodes())
            continue;
        const QDomElement strct = elementByTag(call.childNodes(), QStringLiteral("struct"), 0).toElement();
        if (strct.isNull())
            continue;
        // Members are told apart by position, not by their name element: the first must hold the
        // method name and the second the parameters. A struct with the two swapped is skipped.
        const QDomElement firstMember = strct.firstChild().toElement();
        const QDomElement methodValue =
            elementByTag(firstMember.childNodes(), QStringLiteral("value"), 0).toElement();
        if (methodValue.isNull() || methodValue.text() != QLatin1String("event"))
            continue;
        const QDomElement secondMember = elementByTag(strct.childNodes(), QStringLiteral("member"), 1).toElement();
        const QDomElement paramData = descend(secondMember, {"value", "array", "data"});
        if (paramData.isNull())
            continue;
        QList<QVariant> params;
        const QDomNodeList values = paramData.childNodes();
        // Every child node takes a place in the list, since the positions carry the meaning. A
        // node that is not an element becomes an empty string.
        for (int j = 0; j < values.size(); ++j)
            params << RPC::readValue(values.at(j).toElement());
        // Parameter 1 holds address and channel: "ABC123:4" becomes "ABC123" and 4. A channel that
        // is not a number becomes 0. value(1) also copes with a list that is too short, which the
        // next test then rejects. Parameter 0 is not used.
        const QStringList channelAddress = params.value(1).toString().split(QLatin1Char(':'));
        if (params.size() < 4 || channelAddress.size() < 2) {
            debug(QStringLiteral("HM-RPC: event call without channel address, datapoint and value ignored"));
            continue;
        }
        events.append({channelAddress.at(0), channelAddress.at(1).toInt(), params.at(2).toString(), params.at(3)});
    }
    return events;
}

void RPCClient::parseRequest()
{
    for (const EventCall &call : eventCalls(body)) {
        emit event(call.address, call.channel, call.datapoint, call.value, true);
        // A receiver of the signal may have caused the socket to be deleted; the remaining events
        // are then given up.
        if (!socket)
            return;
    }
}

// ---------------------------------------------------------------- RPC

RPC::RPC(QString centralHost, QString callbackHost, int listenPort, int interfacePort, QString address,
         int channel, QString datapoint, QObject *parent)
    : QObject(parent), m_interfacePort(interfacePort), m_address(std::move(address)), m_channel(channel),
      m_datapoint(std::move(datapoint))
{
    Shared &s = shared();
    s.instances.append(this);
    // The server's existence, not its success, marks the first object. If listen() fails, the
    // server object stays and later objects do not try again, while requests to the central still
    // go out.
    if (!s.server) {
        s.centralHost = std::move(centralHost);
        s.callbackHost = std::move(callbackHost);
        s.listenPort = listenPort;
        s.centralAddresses.clear();
        s.centralResolved = false;
        s.server = new QTcpServer(this);
        s.serverOwner = this;
        connect(s.server, &QTcpServer::newConnection, this, &RPC::acceptConnection);
        if (s.server->listen(QHostAddress::Any, quint16(listenPort))) {
            debug(QStringLiteral("Listen on HM Port ") + QString::number(listenPort));
            debug(QStringLiteral("Waiting for new connections."));
        }
        // Host and port must be stored before this point: the lookup reads centralHost and needs
        // the server as its context, and init() posts to centralHost.
        lookUpCentral();
        init(2001, s.callbackHost, s.listenPort);
        init(2000, s.callbackHost, s.listenPort);
        init(2002, s.callbackHost, s.listenPort);
    }
    connect(&timer, &QTimer::timeout, this, &RPC::onTimer);
    timer.start(s.tickMs);
}

RPC::~RPC()
{
    Shared &s = shared();
    // Must come before the search for a successor, or first() could return the object being
    // destroyed.
    s.instances.removeAll(this);
    if (s.serverOwner != this)
        return;
    if (!s.instances.isEmpty()) {
        // The next link object takes the callback server over.
        RPC *next = s.instances.first();
        s.server->disconnect(this);
        // Without a new parent the server would be deleted along with this object. The RPCClient
        // objects are not moved: they stay children of the object that admitted them and end with
        // it.
        s.server->setParent(next);
        connect(s.server, &QTcpServer::newConnection, next, &RPC::acceptConnection);
        s.serverOwner = next;
        return;
    }
    // The last link object: the process starts afresh with the next one.
    s.server->close();
    // Deleted at once rather than later, which also deletes its sockets, so no connection of the
    // old server lives on when a new first object is created.
    delete s.server;
    s.server = nullptr;
    s.serverOwner = nullptr;
    s.centralHost.clear();
    s.callbackHost.clear();
    s.listenPort = 0;
    for (QDateTime &contact : s.interfaceContact)
        contact = QDateTime();
    s.centralAddresses.clear();
    s.centralResolved = false;
    if (s.lookupPending)
        QHostInfo::abortHostLookup(s.lookupId);
    s.lookupPending = false;
    s.waiting.clear();
}

QString RPC::centralHost() { return shared().centralHost; }
QString RPC::callbackHost() { return shared().callbackHost; }
int RPC::listenPort() { return shared().listenPort; }
bool RPC::isListening() { return shared().server && shared().server->isListening(); }
QList<RPC *> RPC::instances() { return shared().instances; }
int RPC::openClients() { return shared().clients.size(); }
QStringList RPC::pollDatapoints() { return shared().pollDatapoints; }
QStringList RPC::writeDatapoints() { return shared().writeDatapoints; }
void RPC::setPortRedirect(const QMap<int, int> &redirect) { shared().portRedirect = redirect; }
void RPC::setTickInterval(int ms) { shared().tickMs = ms; }
void RPC::setCallbackTimeout(int ms) { shared().callbackTimeoutMs = ms; }

QDateTime RPC::interfaceContact(int port)
{
    const int i = contactIndex(port);
    return i < 0 ? QDateTime() : shared().interfaceContact[i];
}

QDomNode RPC::elementByTag(const QDomNodeList &list, const QString &tag, int n)
{
    // Counts matching elements only, from 0: in the sequence member, name, member, n = 1 finds the
    // third node.
    int seen = 0;
    for (int i = 0; i < list.size(); ++i) {
        const QDomNode node = list.at(i);
        if (node.isElement() && node.toElement().tagName() == tag) {
            if (seen == n)
                return node;
            ++seen;
        }
    }
    return QDomNode();
}

Http *RPC::post(const QString &kind, int port, const QString &body)
{
    Shared &s = shared();
    auto *request = new Http(this);
    // The kind travels as the object name; onTimer() reads it back to decide whether the answer
    // holds a value.
    request->setObjectName(kind);
    const int target = s.portRedirect.value(port, port);
    // Characters outside Latin-1 are lost in this conversion. A refused request is deleted here
    // and never enters the list, so nothing is reported for it on a later tick.
    if (!request->post(s.centralHost, target, QStringLiteral("/"), body.toLatin1())) {
        debug(QStringLiteral("HM-RPC: request to the central refused"));
        delete request;
        return nullptr;
    }
    requests.append(request);
    return request;
}

void RPC::init(int port, QString callbackHost, int listenPort)
{
    Shared &s = shared();
    debug(QStringLiteral("HM-RPC Interface init (") + s.centralHost + QLatin1Char(':') + QString::number(port)
          + QStringLiteral("=>") + callbackHost + QLatin1Char(':') + QString::number(listenPort)
          + QLatin1Char(')'));
    // The central is given the URL to call back and an identifier that ends in the port, so each
    // of the three registrations carries its own.
    const QString body = QStringLiteral("<?xml version=\"1.0\"?><methodCall><methodName>init</methodName><params>"
                                        "<param><value><string>http://")
        + xmlText(callbackHost) + QLatin1Char(':') + QString::number(listenPort)
        + QStringLiteral("/rpc.xml</string></value></param><param><value><string>")
        + QLatin1String(interfaceIdDigits) + QString::number(port)
        + QStringLiteral("</string></value></param></params></methodCall>");
    post(QStringLiteral("init"), port, body);
    const int i = contactIndex(port);
    // Noted even if the post was refused, so the next attempt waits for the normal registration
    // interval instead of coming with each tick.
    if (i >= 0)
        s.interfaceContact[i] = Clock::currentDateTime();
}

void RPC::getValue(int port, QString address, int channel, QString datapoint)
{
    debug(QStringLiteral("HM-GET-VALUE ") + QString::number(port) + QLatin1Char('.') + address + QLatin1Char(':')
          + QString::number(channel) + QLatin1Char('.') + datapoint);
    const QString body = QStringLiteral("<?xml version=\"1.0\"?><methodCall><methodName>getValue</methodName>"
                                        "<params><param><value><string>")
        + xmlText(address) + QLatin1Char(':') + QString::number(channel)
        + QStringLiteral("</string></value></param><param><value><string>") + xmlText(datapoint)
        + QStringLiteral("</string></value></param></params></methodCall>");
    post(QStringLiteral("get"), port, body);
}

void RPC::setValue(int port, QString address, int channel, QString datapoint, QVariant value)
{
    QString typeName;
    QString text;
    // Only these three types get a tag of their own. Others, such as float or long long, are sent
    // as string, and an invalid value as an empty string.
    switch (int(value.type())) {
    case QMetaType::Int:
        typeName = QStringLiteral("i4");
        text = QString::number(value.toInt());
        break;
    case QMetaType::Double:
        typeName = QStringLiteral("double");
        // Keeps six significant digits: 0.123456789 becomes 0.123457 and 1234567 becomes
        // 1.23457e+06.
        text = QString::asprintf("%g", value.toDouble());
        break;
    case QMetaType::Bool:
        typeName = QStringLiteral("boolean");
        text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    default:
        typeName = QStringLiteral("string");
        text = xmlText(value.toString());
        break;
    }
    const QString body = QStringLiteral("<?xml version=\"1.0\"?><methodCall><methodName>setValue</methodName>"
                                        "<params><param><value><string>")
        + xmlText(address) + QLatin1Char(':') + QString::number(channel)
        + QStringLiteral("</string></value></param><param><value><string>") + xmlText(datapoint)
        + QStringLiteral("</string></value></param><param><value><") + typeName + QLatin1Char('>') + text
        + QStringLiteral("</") + typeName + QStringLiteral("></value></param></params></methodCall>");
    post(QStringLiteral("set"), port, body);
}

void RPC::updateValue(QVariant value, bool silent)
{
    debug(QStringLiteral("HM-VALUE: %1.%2.%3 = %4")
              .arg(m_address, QString::number(m_channel), m_datapoint, valueText(value)));
    if (!silent && shared().writeDatapoints.contains(m_datapoint))
        setValue(m_interfacePort, m_address, m_channel, m_datapoint, value);
    // Stored whether or not a write was posted or succeeds; value() therefore shows the latest
    // value handed in, not one confirmed by the central.
    currentValue = value;
}

QVariant RPC::readValue(const QDomElement &value)
{
    const QDomNode first = value.firstChild();
    // An empty value element gives an empty string, which is still a valid QVariant.
    // parseResponseBody() thus keeps it apart from a fault, which gives an invalid one.
    if (first.isNull())
        return QString();
    if (!first.isElement())
        return value.text();
    const QDomElement typed = first.toElement();
    const QString type = typed.tagName().toLower();
    const QString text = typed.text();
    // Any text but "0" counts as true, even an empty one. In the number cases below, unreadable
    // text becomes 0.
    if (type == QLatin1String("boolean"))
        return text != QLatin1String("0");
    if (type == QLatin1String("i4") || type == QLatin1String("int"))
        return text.toInt();
    if (type == QLatin1String("double"))
        return text.toDouble();
    return text;
}

QVariant RPC::parseResponseBody(const QString &body)
{
    bool ok = false;
    const QDomDocument doc = parseXml(body, &ok);
    if (!ok)
        return QVariant();
    const QDomElement value = descend(doc.documentElement(), {"params", "param", "value"});
    if (value.isNull())
        return QVariant(); // a fault, or no value at all
    return readValue(value);
}

QVariant RPC::parseResponse(Http *request)
{
    return parseResponseBody(request->body());
}

void RPC::onTimer()
{
    Shared &s = shared();
    const QDateTime now = Clock::currentDateTime();

    // An unset time counts as long ago.
    if (!lastPoll.isValid() || qAbs(lastPoll.secsTo(now)) > pollSecs) {
        if (s.pollDatapoints.contains(m_datapoint))
            getValue(m_interfacePort, m_address, m_channel, m_datapoint);
        // Set even when the datapoint is not on the poll list, and before any answer is known, so
        // a failed poll is repeated only after the full interval.
        lastPoll = now;
    }

    for (int port : interfacePorts) {
        // A reference into the shared times: the first object whose tick finds a port overdue
        // registers it, and the others then see the new time. A gap of 300 seconds is still in
        // time, 301 is not.
        QDateTime &contact = s.interfaceContact[contactIndex(port)];
        if (!contact.isValid() || qAbs(contact.secsTo(now)) > registrationSecs) {
            init(port, s.callbackHost, s.listenPort);
            contact = now;
        }
    }

    // Runs backwards because entries are removed on the way. A request added during the loop lands
    // behind the current index and waits for the next tick.
    for (int i = requests.size() - 1; i >= 0; --i) {
        Http *request = requests.at(i);
        const int state = request->state();
        if (state != Http::Done && state != Http::Failed)
            continue;
        requests.removeAt(i);
        const QString kind = request->objectName();
        // Answers to init and set carry no reading, so those requests are just deleted, whether
        // they succeeded or failed.
        if (state == Http::Done && kind != QLatin1String("init") && kind != QLatin1String("set")) {
            const QVariant value = parseResponse(request);
            if (value.isValid() && !fitsDatapoint(m_datapoint, value))
                debug(QStringLiteral("HM-GET-VALUE ignored: ") + m_address + QLatin1Char(':')
                      + QString::number(m_channel) + QLatin1Char('.') + m_datapoint + QStringLiteral(" = '")
                      + valueText(value) + QStringLiteral("' does not fit the datapoint"));
            else if (value.isValid())
                updateValue(value, false);
            else
                debug(QStringLiteral("HM-GET-VALUE failed: ") + m_address + QLatin1Char(':')
                      + QString::number(m_channel) + QLatin1Char('.') + m_datapoint);
        }
        delete request;
    }
}

void RPC::lookUpCentral()
{
    Shared &s = shared();
    // Makes repeated calls harmless, so acceptConnection() can ask before each connection; just a
    // failed earlier lookup leads to a new one.
    if (s.centralResolved || s.lookupPending || !s.server)
        return;
    const QHostAddress literal(s.centralHost);
    if (!literal.isNull()) {
        s.centralAddresses = {literal};
        s.centralResolved = true;
        return;
    }
    // Looked up without blocking; a failed lookup is tried again with the next callback.
    s.lookupPending = true;
    // The server is the context object, not the RPC that asked: the lookup outlives a change of
    // owner and its callback is dropped when the server is deleted.
    s.lookupId = QHostInfo::lookupHost(s.centralHost, s.server, [](const QHostInfo &info) {
        Shared &s = shared();
        s.lookupPending = false;
        if (info.error() == QHostInfo::NoError && !info.addresses().isEmpty()) {
            s.centralAddresses = info.addresses();
            s.centralResolved = true;
        } else {
            debug(QStringLiteral("HM-RPC: central ") + s.centralHost + QStringLiteral(" not found: ")
                  + info.errorString());
        }
        // Copied and cleared first, so that the loop does not walk a list that could change under
        // it. After a failed lookup centralAddresses is empty and admit() refuses the waiting
        // sockets.
        const QList<QPointer<QTcpSocket>> waiting = s.waiting;
        s.waiting.clear();
        for (const QPointer<QTcpSocket> &socket : waiting) {
            if (socket && s.serverOwner)
                s.serverOwner->admit(socket);
        }
    });
}

bool RPC::fromCentral(const QTcpSocket *socket) const
{
    Shared &s = shared();
    const QHostAddress peer = socket->peerAddress();
    for (const QHostAddress &address : qAsConst(s.centralAddresses)) {
        if (peer.isEqual(address, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

void RPC::acceptConnection()
{
    Shared &s = shared();
    while (s.server && s.server->hasPendingConnections()) {
        QTcpSocket *socket = s.server->nextPendingConnection();
        lookUpCentral();
        // With a literal address the lookup is finished as soon as the call returns, so waiting
        // happens only for a host name.
        if (s.lookupPending)
            s.waiting.append(socket); // decided when the central's name is known
        else
            admit(socket);
    }
}

void RPC::admit(QTcpSocket *socket)
{
    Shared &s = shared();
    if (!fromCentral(socket)) {
        debug(QStringLiteral("HM-RPC: connection from ") + socket->peerAddress().toString()
              + QStringLiteral(" refused"));
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto *client = new RPCClient(socket, this);
    connect(client, &RPCClient::clientDisconnected, this, &RPC::clientDisconnected);
    connect(client, &RPCClient::event, this, &RPC::doEvent);
    s.clients.append(client);
    // Data may have come with the connection already.
    if (socket->bytesAvailable() > 0)
        client->read();
}

void RPC::clientDisconnected(RPCClient *client)
{
    shared().clients.removeAll(client);
    // Deletion is put off because this slot runs inside a signal of the same client, whose code is
    // still on the call stack.
    client->deleteLater();
}

// Here port is the channel number and type the datapoint name, as the comparison below shows;
// neither refers to a network port.
void RPC::doEvent(QString address, int port, QString type, QVariant value, bool isHMEvent)
{
    Shared &s = shared();
    if (isHMEvent) {
        debug(QStringLiteral("HM-EVENT: %1.%2.%3 = %4").arg(address, QString::number(port), type, valueText(value)));
        // The receiver passes the event to the other objects with isHMEvent false, which stops
        // them from passing it on again. The loop runs over a copy, and contains() skips an object
        // that was destroyed by the handling of an earlier one.
        const QList<RPC *> all = s.instances;
        for (RPC *other : all) {
            if (other != this && s.instances.contains(other))
                other->doEvent(address, port, type, value, false);
        }
    }
    if (address == m_address && port == m_channel && type == m_datapoint) {
        const int i = contactIndex(m_interfacePort);
        // An event for a known datapoint proves that the interface still calls back, so its next
        // registration is put off. Events that match no link object do not count.
        if (i >= 0)
            s.interfaceContact[i] = Clock::currentDateTime();
        // Silent, because the value comes from the central and must not be sent back to it.
        updateValue(value, true);
    }
}
