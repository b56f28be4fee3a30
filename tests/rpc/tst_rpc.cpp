/*
 * Runs link objects against local servers that play the central's interfaces 2000, 2001 and 2002.
 * Outward, init redirects those port numbers to fake servers that record requests, and the tests
 * compare the init, getValue and setValue calls a link sends. Inward, callBack connects to the
 * port the links listen on, sends a request and returns what comes back until the connection
 * closes. The Python tests put a separate process in place of the fakes. The list of links, the
 * redirect and the clock are shared by the whole process, so cleanup deletes the links and then
 * puts the others back.
 */
#include "brokentext.h"
#include "clock.h"
#include "debugcapture.h"
#include "fakecontroller.h"
#include "rpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

const QString localhost = QStringLiteral("127.0.0.1");

// The system picks the port, as 0 is asked for. The probe gives it up on return, so that the first
// link object can listen there; take the number shortly before it is used.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

// The registration as the link objects must send it, to the byte: the callback address, then a
// name made of 28 fixed digits and the interface port. For 2001 the name ends in 56782001, so the
// three registrations of one program differ.
QByteArray initBody(int listenPort, int interfacePort)
{
    return "<?xml version=\"1.0\"?><methodCall><methodName>init</methodName><params><param><value><string>"
           "http://127.0.0.1:"
        + QByteArray::number(listenPort)
        + "/rpc.xml</string></value></param><param><value><string>1234567890123456789012345678"
        + QByteArray::number(interfacePort) + "</string></value></param></params></methodCall>";
}

// The markup goes in as it is, type element included, and nothing is escaped. With no markup the
// answer holds an empty value element, which the parser takes as a string of no length, not as an
// invalid value.
QByteArray valueAnswer(const QByteArray &value)
{
    return "<?xml version='1.0'?>\n<methodResponse>\n<params>\n<param>\n<value>" + value
        + "</value>\n</param>\n</params>\n</methodResponse>\n";
}

const QByteArray faultAnswer =
    "<?xml version='1.0'?>\n<methodResponse>\n<fault>\n<value><struct>\n<member>\n<name>faultCode</name>\n"
    "<value><int>-5</int></value>\n</member>\n<member>\n<name>faultString</name>\n"
    "<value><string>Unknown Parameter</string></value>\n</member>\n</struct></value>\n</fault>\n"
    "</methodResponse>\n";

// The address carries its channel, as in "ABC:3", and the value its type element. The first
// parameter is the same for all events made here, whichever interface the receiving link belongs
// to.
QByteArray eventCall(const QByteArray &channelAddress, const QByteArray &datapoint, const QByteArray &value)
{
    return "<value><struct><member><name>methodName</name><value>event</value></member><member><name>params</name>"
           "<value><array><data><value>KVANT-2000</value><value><string>"
        + channelAddress + "</string></value><value>" + datapoint + "</value><value>" + value
        + "</value></data></array></value></member></struct></value>";
}

QByteArray multicall(const QByteArray &calls)
{
    return "<?xml version=\"1.0\"?>\n<methodCall>\n  <methodName>system.multicall</methodName>\n  <params><param>"
           "<value><array><data>\n"
        + calls + "\n</data></array></value></param></params>\n</methodCall>\n";
}

// Picks the recorded requests that contain the method's name element, in the order recorded. Tests
// count the result to show that a call went out once or not at all.
QStringList requestsOf(const FakeWebInterface &web, const QString &method)
{
    QStringList bodies;
    for (const FakeHttpRequest &r : web.requests()) {
        if (r.body.contains("<methodName>" + method.toLatin1() + "</methodName>"))
            bodies << QString::fromLatin1(r.body);
    }
    return bodies;
}

// Sends bytes to the callback server and returns all it answers before it closes.
QByteArray callBack(quint16 port, const QByteArray &request, const QHostAddress &from = QHostAddress())
{
    QTcpSocket socket;
    if (!from.isNull())
        socket.bind(from);
    socket.connectToHost(localhost, port);
    if (!socket.waitForConnected(5000))
        return "not connected";
    socket.write(request);
    // The wait runs the event loop, where the callback server of this same process does its work.
    // Reading only after the close makes an empty result mean that the connection was dropped
    // without an answer.
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000))
        return "still open";
    return socket.readAll();
}

// A call the callback server answers without an event in it.
QByteArray otherMethodCall()
{
    // The XML breaks off after the method's name, but the length given matches, so the request is
    // whole for the server and gets the ordinary answer.
    const QByteArray garbage = "<methodCall><methodName>listMethods";
    return "POST / HTTP/1.0\r\nContent-Length: " + QByteArray::number(garbage.size()) + "\r\n\r\n" + garbage;
}

// A request head of exactly `size` bytes, its blank line included, made of
// distinct header lines.
QByteArray headOfSize(qint64 size)
{
    QByteArray head = "POST / HTTP/1.0\r\n";
    // One line is 64 bytes: "X-", 8 digits, ": ", 50 letters and the line end. Lines are added
    // while 64 bytes still fit in front of the closing blank line of 2 bytes.
    for (int n = 0; size - 2 - head.size() >= 64; ++n)
        head += "X-" + QByteArray::number(n).rightJustified(8, '0') + ": " + QByteArray(50, 'v') + "\r\n";
    // The last line takes up the rest, of which 10 bytes are its name and line end; the rest must
    // therefore be at least 10. For a size that is a multiple of 64, the request line of 17 bytes
    // leaves 45, which makes 35 letters.
    const qint64 room = size - 2 - head.size();
    head += "X-Last: " + QByteArray(int(room - 10), 'v') + "\r\n\r\n";
    return head;
}

// Debian's python3 xmlrpc.server as the central (central.py): it prints the
// ports of its three interfaces, then a line for each call it takes.
class PythonCentral
{
public:
    explicit PythonCentral(const QByteArray &config)
    {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(
            {QStringLiteral(KALVO_TEST_SOURCE_DIR "/tests/rpc/central.py"), QString::fromUtf8(config)});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~PythonCentral()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // Waits for the ports line and sends the interfaces 2000 to 2002 there.
    bool redirectInterfaces()
    {
        // Stops waiting when the process ends, so a central that breaks off early does not cost
        // the full 10 seconds. Call this before the first link is made: that link registers at
        // once, and would do so with the fakes of init.
        if (!m_process.waitForStarted()
            || !QTest::qWaitFor([this] { return !lines().isEmpty() || m_process.state() != QProcess::Running; },
                                10000)
            || !m_lines.first().startsWith(QStringLiteral("PORTS ")))
            return false;
        // The ports line is taken out of the list, leaving only the later lines to compare. "PORTS
        // 5001 5002 5003" sends 2000 to 5001, 2001 to 5002 and 2002 to 5003.
        const QStringList ports = m_lines.takeFirst().split(' ').mid(1);
        if (ports.size() < 3)
            return false;
        RPC::setPortRedirect({{2000, ports.at(0).toInt()}, {2001, ports.at(1).toInt()}, {2002, ports.at(2).toInt()}});
        return true;
    }
    // Every line the central printed so far, after the ports line.
    const QStringList &lines()
    {
        // A line that has come only in part stays in the process's buffer until its end is there.
        // The list grows only through this method, so call it again in each round of a wait.
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        return m_lines;
    }

private:
    QProcess m_process;
    QStringList m_lines;
};

} // namespace

// Each test begins with no link object, so the first one it makes opens the callback server and
// registers with the three interfaces. Their requests are counted from zero, as the fakes are made
// anew.
class TestRpc : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstObjectRegisters();
    void pollAnswer_data();
    void pollAnswer();
    void pollAndRegistrationIntervals();
    void updateValue_data();
    void updateValue();
    void parseResponse_data();
    void parseResponse();
    void callbackEvents();
    void callbackWithoutBody();
    void callbackHeaderLineWithoutEndIsDropped();
    void callbackFloodIsDropped_data();
    void callbackFloodIsDropped();
    void callbackWithoutWholeRequestIsClosed_data();
    void callbackWithoutWholeRequestIsClosed();
    void callbackFromOtherHostIsClosed();
    void endedObjectLeavesTheList();
    void pythonCentral();
    void pythonAnswerOfWrongType_data();
    void pythonAnswerOfWrongType();
    void callbackFromNamedCentral();
    void failedLookupIsTriedAgain();

private:
    RPC *link(int interfacePort, const QString &address, int channel, const QString &datapoint);
    // One tick of every link object by hand, then a round trip to each
    // interface: whatever the tick sent has been accepted there.
    bool tickAndRoundTrip();
    // Connections each interface has accepted: 2000, 2001, 2002.
    QList<int> connections() const;
    std::unique_ptr<FakeWebInterface> web[3]; // interfaces 2000, 2001, 2002
    quint16 listenPort = 0;
};

void TestRpc::init()
{
    QMap<int, int> redirect;
    for (int i = 0; i < 3; ++i) {
        web[i] = std::make_unique<FakeWebInterface>();
        QVERIFY(web[i]->start());
        // The default answer to a request is an empty value; tests that need another one set it
        // before they make a link, as the first read follows soon after.
        web[i]->setReply(QStringLiteral("/"), FakeHttpReply::text(valueAnswer("")));
        redirect.insert(2000 + i, web[i]->port());
    }
    RPC::setPortRedirect(redirect);
    // Ticks 50 ms apart let the first read come quickly. The time-out is set again because one
    // test shortens it and cleanup does not put it back.
    RPC::setTickInterval(50);
    RPC::setCallbackTimeout(RPCClient::requestTimeoutMs);
    listenPort = freePort();
}

void TestRpc::cleanup()
{
    // The links go first: with the last of them the callback server closes, which the next line
    // checks, and no link is left to send to the fakes when they are destroyed.
    qDeleteAll(RPC::instances());
    QVERIFY(!RPC::isListening());
    RPC::setPortRedirect({});
    Clock::useSystemClock();
    for (auto &w : web)
        w.reset();
}

RPC *TestRpc::link(int interfacePort, const QString &address, int channel, const QString &datapoint)
{
    return new RPC(localhost, localhost, listenPort, interfacePort, address, channel, datapoint);
}

// Lets a test state that nothing more was sent without sleeping for a fixed time: a connection
// caused by the tick is counted by the fakes before this returns.
bool TestRpc::tickAndRoundTrip()
{
    for (RPC *rpc : RPC::instances())
        rpc->onTimer();
    for (auto &w : web) {
        if (!w->roundTrip())
            return false;
    }
    return true;
}

QList<int> TestRpc::connections() const
{
    return {web[0]->connectionCount(), web[1]->connectionCount(), web[2]->connectionCount()};
}

void TestRpc::firstObjectRegisters()
{
    DebugCapture log;
    RPC *first = link(2001, QStringLiteral("ABC"), 1, QStringLiteral("FOO"));
    QVERIFY(RPC::isListening());
    for (int i = 0; i < 3; ++i) {
        QVERIFY(web[i]->waitForRequests(1));
        QCOMPARE(web[i]->requests().at(0).body, initBody(listenPort, 2000 + i));
        QCOMPARE(web[i]->requests().at(0).path, QStringLiteral("/"));
        QCOMPARE(web[i]->requests().at(0).method, QStringLiteral("POST"));
    }
    const QString p = QString::number(listenPort);
    const QStringList inits = log.messages().filter(QStringLiteral("HM-RPC Interface init"));
    QCOMPARE(inits.size(), 3);
    // The link's own interface comes first, then the remaining ones in rising order: 2001, 2000,
    // 2002.
    QVERIFY(inits.at(0).contains("HM-RPC Interface init (127.0.0.1:2001=>127.0.0.1:" + p + ")"));
    QVERIFY(inits.at(1).contains("(127.0.0.1:2000=>"));
    QVERIFY(inits.at(2).contains("(127.0.0.1:2002=>"));
    QVERIFY(log.contains("Listen on HM Port " + p));
    QVERIFY(log.contains(QStringLiteral("Waiting for new connections.")));

    // A later object keeps to the first one's hosts and sends nothing of its own.
    RPC *second = new RPC(QStringLiteral("127.0.0.9"), QStringLiteral("elsewhere"), 1, 2000, QStringLiteral("DEF"), 2,
                          QStringLiteral("FOO"));
    QVERIFY(tickAndRoundTrip());
    QCOMPARE(connections(), (QList<int>{1, 1, 1}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(web[i]->requests().size(), 1);
    QCOMPARE(RPC::centralHost(), localhost);
    QCOMPARE(RPC::callbackHost(), localhost);
    QCOMPARE(RPC::listenPort(), int(listenPort));
    QCOMPARE(RPC::instances(), (QList<RPC *>{first, second}));
    QTRY_COMPARE(first->pendingRequests(), 0);
}

void TestRpc::pollAnswer_data()
{
    QTest::addColumn<QString>("datapoint");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("writtenBack"); // the value element of the setValue, empty: none

    QTest::newRow("temperature is only stored") << "TEMPERATURE" << valueAnswer("<double>21.5</double>")
                                                << QVariant(21.5) << "";
    QTest::newRow("level is written back") << "LEVEL" << valueAnswer("<double>0.5</double>") << QVariant(0.5)
                                           << "<double>0.5</double>";
    QTest::newRow("state is written back") << "STATE" << valueAnswer("<boolean>1</boolean>") << QVariant(true)
                                           << "<boolean>1</boolean>";
    QTest::newRow("fault is no value") << "LEVEL" << faultAnswer << QVariant() << "";
    QTest::newRow("empty answer is no value") << "LEVEL" << QByteArray() << QVariant() << "";
    // parseResponseBody returns an empty string for this answer, which is a value to the parser
    // but not one that STATE accepts.
    QTest::newRow("empty value is no state") << "STATE" << valueAnswer("") << QVariant() << "";
    QTest::newRow("text is no level") << "LEVEL" << valueAnswer("<string>half</string>") << QVariant() << "";
    // A whole number counts as a level and keeps its type, so it is written back as i4 and not as
    // double.
    QTest::newRow("int level is written back") << "LEVEL" << valueAnswer("<i4>1</i4>") << QVariant(1)
                                               << "<i4>1</i4>";
}

void TestRpc::pollAnswer()
{
    QFETCH(QString, datapoint);
    QFETCH(QByteArray, answer);
    QFETCH(QVariant, value);
    QFETCH(QString, writtenBack);

    // Set before the link exists. The reply belongs to the path, so the registration and a
    // write-back get the same answer as the read.
    web[0]->setReply(QStringLiteral("/"), FakeHttpReply::text(answer));
    RPC *rpc = link(2000, QStringLiteral("KEQ001"), 4, datapoint);
    QVERIFY(QTest::qWaitFor([&] { return !requestsOf(*web[0], "getValue").isEmpty(); }, 5000));
    QCOMPARE(requestsOf(*web[0], "getValue").first(),
             "<?xml version=\"1.0\"?><methodCall><methodName>getValue</methodName><params><param><value><string>"
             "KEQ001:4</string></value></param><param><value><string>"
                 + datapoint + "</string></value></param></params></methodCall>");
    // An unset value is what the link starts with, so there would be nothing to wait for; the wait
    // for pending requests covers that case.
    if (value.isValid())
        QTRY_COMPARE(rpc->value(), value);
    QTRY_COMPARE(rpc->pendingRequests(), 0);
    // Another tick reads and writes nothing more: the registration, the read
    // and the write-back, if any, are all.
    QVERIFY(tickAndRoundTrip());
    // One registration and one read make 2; the write-back makes it 3.
    QCOMPARE(web[0]->connectionCount(), writtenBack.isEmpty() ? 2 : 3);
    QCOMPARE(rpc->value(), value);
    const QStringList sets = requestsOf(*web[0], "setValue");
    if (writtenBack.isEmpty()) {
        QVERIFY(sets.isEmpty());
    } else {
        QCOMPARE(sets.size(), 1);
        QVERIFY2(sets.first().contains("<string>KEQ001:4</string></value></param><param><value><string>" + datapoint
                                       + "</string></value></param><param><value>" + writtenBack + "</value>"),
                 qPrintable(sets.first()));
    }
    QCOMPARE(requestsOf(*web[0], "getValue").size(), 1);
}

void TestRpc::pollAndRegistrationIntervals()
{
    const QDateTime start(QDate(2026, 12, 27), QTime(23, 50, 0));
    // The links take the time from Clock, so from here on only advanceMSecs brings an interval
    // nearer its end, however often a tick runs.
    Clock::setFixed(start);
    web[0]->setReply(QStringLiteral("/"), FakeHttpReply::text(valueAnswer("<double>1</double>")));
    RPC *polled = link(2000, QStringLiteral("A"), 1, QStringLiteral("TEMPERATURE"));
    // The name begins like BRIGHTNESS from the poll list, but names are compared whole, so this
    // link is not read.
    RPC *unpolled = link(2002, QStringLiteral("B"), 1, QStringLiteral("BRIGHTNESS_X"));
    QVERIFY(QTest::qWaitFor([&] { return requestsOf(*web[0], "getValue").size() == 1; }, 5000));
    QVERIFY(tickAndRoundTrip());
    auto inits = [this](int i) { return requestsOf(*web[i], "init").size(); };
    QCOMPARE(connections(), (QList<int>{2, 1, 1})); // the registrations and the one read
    QCOMPARE(inits(0), 1);
    QCOMPARE(inits(2), 1);
    QVERIFY(requestsOf(*web[2], "getValue").isEmpty());

    Clock::advanceMSecs(299 * 1000);
    QVERIFY(tickAndRoundTrip());
    QCOMPARE(connections(), (QList<int>{2, 1, 1}));

    // Quiet for more than 300 s: the first tick renews every port once, across midnight.
    Clock::advanceMSecs(2 * 1000);
    // At 301 s the first of these ticks renews the three registrations and sets their times anew,
    // so the second finds nothing to do. Connections go from 2, 1, 1 to 3, 2, 2.
    polled->onTimer();
    unpolled->onTimer();
    for (int i = 0; i < 3; ++i)
        QVERIFY(QTest::qWaitFor([&] { return inits(i) == 2; }, 5000));
    QVERIFY(tickAndRoundTrip());
    QCOMPARE(connections(), (QList<int>{3, 2, 2}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(inits(i), 2);
    QCOMPARE(requestsOf(*web[0], "getValue").size(), 1);

    // More than 1800 s after the last read: read again. The other datapoint is never read.
    Clock::advanceMSecs(1500 * 1000);
    // 299 + 2 + 1500 makes 1801 s since the first read, one past its limit, and takes the clock
    // from 23:50:00 to 00:20:01 of the next day.
    polled->onTimer();
    QVERIFY(QTest::qWaitFor([&] { return requestsOf(*web[0], "getValue").size() == 2; }, 5000));
    QVERIFY(requestsOf(*web[2], "getValue").isEmpty());
    QCOMPARE(RPC::pollDatapoints(), (QStringList{"STATE", "LEVEL", "MOTION", "TEMPERATURE", "BRIGHTNESS"}));
}

void TestRpc::updateValue_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("datapoint");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("sent"); // the setValue body's value element, empty: nothing sent

    QTest::newRow("double") << "KEQ1" << "LEVEL" << QVariant(21.5) << false << "<double>21.5</double>";
    QTest::newRow("small double") << "KEQ1" << "LEVEL" << QVariant(0.0000001) << false << "<double>1e-07</double>";
    QTest::newRow("true") << "KEQ1" << "STATE" << QVariant(true) << false << "<boolean>1</boolean>";
    QTest::newRow("false") << "KEQ1" << "STATE" << QVariant(false) << false << "<boolean>0</boolean>";
    QTest::newRow("int") << "KEQ1" << "LEVEL" << QVariant(5) << false << "<i4>5</i4>";
    // Of the whole numbers here only int goes out as i4; unsigned and 64-bit ones are sent as
    // strings.
    QTest::newRow("unsigned") << "KEQ1" << "LEVEL" << QVariant(7u) << false << "<string>7</string>";
    QTest::newRow("64-bit") << "KEQ1" << "LEVEL" << QVariant(qlonglong(8)) << false << "<string>8</string>";
    QTest::newRow("escaped") << "K&Q" << "LEVEL" << QVariant(QStringLiteral("a<b&c")) << false
                             << "<string>a&lt;b&amp;c</string>";
    // MOTION is read from the central but not written to it, so the value is only kept in the
    // link.
    QTest::newRow("not written") << "KEQ1" << "MOTION" << QVariant(1.0) << false << "";
    QTest::newRow("silent") << "KEQ1" << "LEVEL" << QVariant(0.75) << true << "";
}

void TestRpc::updateValue()
{
    QFETCH(QString, address);
    QFETCH(QString, datapoint);
    QFETCH(QVariant, value);
    QFETCH(bool, silent);
    QFETCH(QString, sent);

    // The read at the first tick fails, so only the owner's value can be written.
    web[0]->setReply(QStringLiteral("/"), FakeHttpReply::text(faultAnswer));
    RPC *rpc = link(2000, address, 3, datapoint);
    rpc->updateValue(value, silent);
    QCOMPARE(rpc->value(), value);
    // Once the read has been seen and no request is pending, a write would have been recorded,
    // which gives the empty case its meaning.
    QVERIFY(QTest::qWaitFor([&] { return !requestsOf(*web[0], "getValue").isEmpty(); }, 5000));
    QTRY_COMPARE(rpc->pendingRequests(), 0);
    const QStringList sets = requestsOf(*web[0], "setValue");
    if (sent.isEmpty()) {
        QVERIFY(sets.isEmpty());
        return;
    }
    QCOMPARE(sets.size(), 1);
    const QString escapedAddress = QString(address).replace("&", "&amp;");
    QCOMPARE(sets.first(),
             "<?xml version=\"1.0\"?><methodCall><methodName>setValue</methodName><params><param><value><string>"
                 + escapedAddress + ":3</string></value></param><param><value><string>" + datapoint
                 + "</string></value></param><param><value>" + sent + "</value></param></params></methodCall>");
    // The write was answered with a fault too, as the reply is set for the path. The link keeps
    // the owner's value all the same.
    QCOMPARE(rpc->value(), value);
}

void TestRpc::parseResponse_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("boolean 0") << valueAnswer("<boolean>0</boolean>") << QVariant(false);
    QTest::newRow("boolean 1") << valueAnswer("<boolean>1</boolean>") << QVariant(true);
    QTest::newRow("boolean true") << valueAnswer("<boolean>true</boolean>") << QVariant(true);
    QTest::newRow("I4") << valueAnswer("<I4>-12</I4>") << QVariant(-12);
    // Text that is no number gives 0, which still counts as a value. An invalid QVariant is kept
    // for answers that yield no value at all, such as a fault or broken XML.
    QTest::newRow("int not a number") << valueAnswer("<int>abc</int>") << QVariant(0);
    QTest::newRow("double") << valueAnswer("<double>0.125</double>") << QVariant(0.125);
    QTest::newRow("string") << valueAnswer("<string>an</string>") << QVariant(QStringLiteral("an"));
    QTest::newRow("other type as text") << valueAnswer("<dateTime.iso8601>20261227T12:00:00</dateTime.iso8601>")
                                        << QVariant(QStringLiteral("20261227T12:00:00"));
    QTest::newRow("untyped") << valueAnswer("hello") << QVariant(QStringLiteral("hello"));
    QTest::newRow("empty value") << valueAnswer("") << QVariant(QString());
    QTest::newRow("fault") << faultAnswer << QVariant();
    QTest::newRow("empty") << QByteArray() << QVariant();
    QTest::newRow("not XML") << QByteArray("<html><body>500") << QVariant();
    QTest::newRow("nested too deep") << deeplyNestedXml("methodResponse").toUtf8() << QVariant();
    QTest::newRow("no params") << QByteArray("<methodResponse/>") << QVariant();
}

void TestRpc::parseResponse()
{
    QFETCH(QByteArray, answer);
    QFETCH(QVariant, value);
    const QVariant got = RPC::parseResponseBody(QString::fromUtf8(answer));
    QCOMPARE(got.isValid(), value.isValid());
    if (value.isValid()) {
        // QVariant compares 1 and true as equal by converting them, so the types are compared
        // first.
        QCOMPARE(int(got.type()), int(value.type()));
        QCOMPARE(got, value);
    }
}

void TestRpc::callbackEvents()
{
    const QDateTime start(QDate(2026, 12, 27), QTime(12, 0, 0));
    Clock::setFixed(start);
    // press and otherChannel share address and datapoint but not the channel; level has channel 0.
    // Neither PRESS_SHORT nor LEVEL_X is polled, so a value can come only from an event.
    RPC *press = link(2000, QStringLiteral("ABC"), 3, QStringLiteral("PRESS_SHORT"));
    RPC *otherChannel = link(2001, QStringLiteral("ABC"), 4, QStringLiteral("PRESS_SHORT"));
    RPC *level = link(2000, QStringLiteral("XYZ"), 0, QStringLiteral("LEVEL_X"));
    // Stays below the 300 s after which a registration is renewed, so the contact times change
    // only through events.
    Clock::advanceMSecs(100 * 1000);

    // Three calls in one: an event for channel 3, a ping to be skipped, and an event whose channel
    // "zz" is no number. That channel is read as 0 and the third part, 9, is dropped, so the link
    // XYZ with channel 0 gets 0.5.
    const QByteArray body = multicall(eventCall("ABC:3", "PRESS_SHORT", "<boolean>1</boolean>")
                                      + "<value><struct><member><name>methodName</name><value>ping</value></member>"
                                        "</struct></value>"
                                      + eventCall("XYZ:zz:9", "LEVEL_X", "<double>0.5</double>"));
    // The odd capitals check that the length is found whatever the case of the header's name.
    const QByteArray head = "POST /rpc.xml HTTP/1.1\r\nHost: 127.0.0.1\r\ncontent-LENGTH: "
        + QByteArray::number(body.size()) + "\r\nContent-Type: text/xml\r\n\r\n";
    DebugCapture log;
    // The body comes in two pieces; the answer waits for the last byte.
    const int half = body.size() / 2;
    QTcpSocket socket;
    socket.connectToHost(localhost, listenPort);
    QVERIFY(socket.waitForConnected(5000));
    socket.write(head + body.left(half));
    // A whole call on a second connection, answered: the first half has
    // been read by now, and an early answer to it would be here.
    QCOMPARE(callBack(listenPort, otherMethodCall()), RPCClient::answerHead() + RPCClient::answerBody());
    QCOMPARE(socket.bytesAvailable(), 0);
    QTRY_COMPARE(RPC::openClients(), 1);
    socket.write(body.mid(half));
    QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    const QByteArray answer = socket.readAll();
    // First against the server's own constants, then against the written-out text, so a change to
    // the constants is noticed as well. The 101 bytes are the length of the XML below.
    QCOMPARE(answer, RPCClient::answerHead() + RPCClient::answerBody());
    QCOMPARE(answer,
             QByteArray("HTTP/1.1 200 OK\r\nServer: Kalvo-VANT-RPC\r\nContent-Length: 101\r\nContent-Language: de\r\n"
                        "Connection: close\r\nContent-Type: text/html\r\n\r\n"
                        "<?xml version=\"1.0\"?><methodResponse><params><param><value></value></param></params>"
                        "</methodResponse>"));

    QCOMPARE(press->value(), QVariant(true));
    QVERIFY(!otherChannel->value().isValid());
    QCOMPARE(level->value(), QVariant(0.5));
    QCOMPARE(log.messages().filter(QStringLiteral("HM-RPC-METHOD: system.multicall")).size(), 1);
    const QStringList events = log.messages().filter(QStringLiteral("HM-EVENT: "));
    QCOMPARE(events.size(), 2);
    QVERIFY(events.at(0).contains(QStringLiteral("HM-EVENT: ABC.3.PRESS_SHORT = true")));
    QVERIFY(events.at(1).contains(QStringLiteral("HM-EVENT: XYZ.0.LEVEL_X = 0.5")));
    // The events renewed the registration clock of their own port only.
    QCOMPARE(RPC::interfaceContact(2000), start.addSecs(100));
    QCOMPARE(RPC::interfaceContact(2001), start);
    QCOMPARE(RPC::interfaceContact(2002), start);
    QTRY_COMPARE(RPC::openClients(), 0);
}

void TestRpc::callbackWithoutBody()
{
    RPC *rpc = link(2000, QStringLiteral("ABC"), 3, QStringLiteral("PRESS_SHORT"));
    DebugCapture log;
    // Without a Content-Length the body counts as empty: the event behind the blank line is not
    // read, yet the request gets the ordinary answer.
    const QByteArray answer = callBack(listenPort, "POST / HTTP/1.0\r\nHost: x\r\n\r\n" + multicall(
                                                        eventCall("ABC:3", "PRESS_SHORT", "<boolean>1</boolean>")));
    QCOMPARE(answer, RPCClient::answerHead() + RPCClient::answerBody());
    QVERIFY(!rpc->value().isValid());
    QVERIFY(!log.contains(QStringLiteral("HM-EVENT")));
    // Not XML, another method: answered all the same.
    QCOMPARE(callBack(listenPort, otherMethodCall()), RPCClient::answerHead() + RPCClient::answerBody());
    QTRY_COMPARE(RPC::openClients(), 0);
}

void TestRpc::callbackHeaderLineWithoutEndIsDropped()
{
    RPC *rpc = link(2000, QStringLiteral("ABC"), 3, QStringLiteral("PRESS_SHORT"));
    DebugCapture log;
    // With the 8 bytes of its name the line exceeds the bound, and no line end has come. The drop
    // shows as an empty answer.
    const QByteArray line = "X-Long: " + QByteArray(RPCClient::maxHeaderLineBytes, 'h');
    QCOMPARE(callBack(listenPort, "POST / HTTP/1.0\r\n" + line), QByteArray());
    QVERIFY(log.contains(QStringLiteral("HM-RPC: header line without end")));
    QTRY_COMPARE(RPC::openClients(), 0);
    // The server takes the next request as before.
    const QByteArray body = multicall(eventCall("ABC:3", "PRESS_SHORT", "<boolean>1</boolean>"));
    QCOMPARE(callBack(listenPort, "POST / HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size())
                                      + "\r\n\r\n" + body),
             RPCClient::answerHead() + RPCClient::answerBody());
    QCOMPARE(rpc->value(), QVariant(true));
}

// A head or a body past its bound drops the connection at once, without an
// answer; one at the bound is still served, and so is the next request.
void TestRpc::callbackFloodIsDropped_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("dropped"); // the reason logged; empty: answered
    const QByteArray tooLong = QStringLiteral("HM-RPC: request head too long").toLatin1();
    const qint64 head = RPCClient::maxHeadBytes;
    QTest::newRow("head at the bound") << headOfSize(head) << QString();
    QTest::newRow("head past the bound") << headOfSize(head + 1) << QString(tooLong);
    // Many short lines, eight times the bound together: none of them is long by itself, so it is
    // their sum that ends the connection.
    QByteArray flood = "POST / HTTP/1.0\r\n";
    for (int n = 0; flood.size() < 8 * head; ++n)
        flood += "X-" + QByteArray::number(n) + ": distinct\r\n";
    QTest::newRow("distinct lines without end") << flood << QString(tooLong);

    const int body = RPCClient::maxBodyBytes;
    // The length announced and the bytes sent are separate, so a row can show that a body is
    // dropped for the number in the header, though only 1024 bytes follow.
    auto announcing = [](qint64 length, int sent) {
        return "POST / HTTP/1.0\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n" + QByteArray(sent, 'b');
    };
    const QString bodyTooLong = QStringLiteral("HM-RPC: request body too long");
    QTest::newRow("body at the bound") << announcing(body, body) << QString();
    QTest::newRow("body past the bound") << announcing(body + 1, 1024) << bodyTooLong;
    // Still within a signed 32-bit number, whose largest is 2147483647, so the length is read as
    // it stands and found too large.
    QTest::newRow("two thousand million") << announcing(2000000000, 1024) << bodyTooLong;
}

void TestRpc::callbackFloodIsDropped()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, dropped);
    RPC *rpc = link(2000, QStringLiteral("ABC"), 3, QStringLiteral("PRESS_SHORT"));
    DebugCapture log;
    const QByteArray answer = RPCClient::answerHead() + RPCClient::answerBody();
    QCOMPARE(callBack(listenPort, request), dropped.isEmpty() ? answer : QByteArray());
    if (!dropped.isEmpty())
        QVERIFY(log.contains(dropped));
    QTRY_COMPARE(RPC::openClients(), 0);

    const QByteArray body = multicall(eventCall("ABC:3", "PRESS_SHORT", "<boolean>1</boolean>"));
    QCOMPARE(callBack(listenPort, "POST / HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size())
                                      + "\r\n\r\n" + body),
             answer);
    QCOMPARE(rpc->value(), QVariant(true));
}

// A connection whose request has not come whole within the time-out is
// closed, whether it is silent or keeps sending a byte at a time.
void TestRpc::callbackWithoutWholeRequestIsClosed_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("dripping");
    QTest::newRow("silent") << QByteArray() << false;
    QTest::newRow("body short") << QByteArray("POST / HTTP/1.0\r\nContent-Length: 10\r\n\r\n12345") << false;
    QTest::newRow("dripping a header line") << QByteArray("POST / HTTP/1.0\r\nX-Drip: ") << true;
}

void TestRpc::callbackWithoutWholeRequestIsClosed()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, dripping);
    // Set before the link opens the server. 100 ms keep the test short; init puts the ordinary
    // time-out back for the next test.
    RPC::setCallbackTimeout(100);
    link(2000, QStringLiteral("ABC"), 3, QStringLiteral("PRESS_SHORT"));
    DebugCapture log;
    QTcpSocket socket;
    socket.connectToHost(localhost, listenPort);
    QVERIFY(socket.waitForConnected(5000));
    socket.write(sent);
    QTimer drip;
    // One byte every millisecond: a time-out that started again with each byte would not run out,
    // so this row passes only if the limit covers the whole request.
    connect(&drip, &QTimer::timeout, &socket, [&socket] { socket.write("d"); });
    if (dripping)
        drip.start(1);
    QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    QCOMPARE(socket.readAll(), QByteArray());
    QVERIFY(log.contains(QStringLiteral("HM-RPC: callback request not complete in time")));
    QTRY_COMPARE(RPC::openClients(), 0);
}

void TestRpc::callbackFromOtherHostIsClosed()
{
    RPC *rpc = link(2000, QStringLiteral("ABC"), 3, QStringLiteral("PRESS_SHORT"));
    DebugCapture log;
    const QByteArray body = multicall(eventCall("ABC:3", "PRESS_SHORT", "<boolean>1</boolean>"));
    const QByteArray answer = callBack(listenPort,
                                       "POST / HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size())
                                           + "\r\n\r\n" + body,
                                       QHostAddress(QStringLiteral("127.0.0.2")));
    QCOMPARE(answer, QByteArray());
    QVERIFY(!rpc->value().isValid());
    QVERIFY(log.contains(QStringLiteral("refused")));
    QCOMPARE(RPC::openClients(), 0);
}

void TestRpc::endedObjectLeavesTheList()
{
    RPC *first = link(2000, QStringLiteral("ABC"), 1, QStringLiteral("PRESS_SHORT"));
    RPC *second = link(2000, QStringLiteral("ABC"), 2, QStringLiteral("PRESS_SHORT"));
    delete first;
    QCOMPARE(RPC::instances(), QList<RPC *>{second});
    // The callback server stays with the remaining object.
    QVERIFY(RPC::isListening());
    const QByteArray body = multicall(eventCall("ABC:2", "PRESS_SHORT", "<boolean>1</boolean>"));
    callBack(listenPort, "POST / HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QCOMPARE(second->value(), QVariant(true));
    // The last link takes the callback server with it and so frees the port, on which a new one
    // listens below.
    delete second;
    QVERIFY(RPC::instances().isEmpty());
    QVERIFY(!RPC::isListening());

    // The next object starts afresh: it opens the server and registers.
    for (auto &w : web)
        w->clearRequests();
    link(2001, QStringLiteral("ABC"), 1, QStringLiteral("PRESS_SHORT"));
    QVERIFY(RPC::isListening());
    for (int i = 0; i < 3; ++i)
        QVERIFY(web[i]->waitForRequests(1));
}

void TestRpc::pythonCentral()
{
    // values holds the answers to getValue, keyed by address, channel and datapoint; events is
    // what the central calls back with. Both events name KVANT-2001 although their links belong to
    // 2000 and 2002: an event finds its link by address, channel and datapoint.
    const QByteArray config = R"({"values": {"ABC123:1.LEVEL": 0.25},
        "events": [["event", ["KVANT-2001", "KEQ42:3", "PRESS_SHORT", true]],
                   ["ping", []],
                   ["event", ["KVANT-2001", "KEQ42:5", "HUMIDITY", 55]]]})";
    PythonCentral central(config);
    QVERIFY2(central.redirectInterfaces(), qPrintable(central.lines().join('|')));

    RPC *level = link(2001, QStringLiteral("ABC123"), 1, QStringLiteral("LEVEL"));
    RPC *press = link(2000, QStringLiteral("KEQ42"), 3, QStringLiteral("PRESS_SHORT"));
    RPC *humidity = link(2002, QStringLiteral("KEQ42"), 5, QStringLiteral("HUMIDITY"));

    // By the time this line is there the events must have reached the links, so the two values are
    // compared without a further wait.
    QVERIFY(QTest::qWaitFor([&] { return central.lines().contains(QStringLiteral("CALLBACK ok")); }, 10000));
    QCOMPARE(press->value(), QVariant(true));
    QCOMPARE(humidity->value(), QVariant(55));

    // The poll answer is stored and, the datapoint being written, sent back.
    QTRY_COMPARE(level->value(), QVariant(0.25));
    QVERIFY(QTest::qWaitFor([&] { return !central.lines().filter(QStringLiteral("setValue")).isEmpty(); }, 10000));
    // One write only, sent to interface 2001, with float as the type the central saw: the double
    // has not turned into text on the way.
    QCOMPARE(central.lines().filter(QStringLiteral("setValue")),
             QStringList{"CALL 2001 setValue [\"ABC123:1\", \"LEVEL\", 0.25] float"});
    const QString url = "http://127.0.0.1:" + QString::number(listenPort) + "/rpc.xml";
    const QStringList inits = central.lines().filter(QStringLiteral(" init "));
    QCOMPARE(inits.size(), 3);
    for (int port : {2000, 2001, 2002}) {
        const QString line = "CALL " + QString::number(port) + " init [\"" + url
            + "\", \"1234567890123456789012345678" + QString::number(port) + "\"]";
        QVERIFY2(inits.contains(line), qPrintable(inits.join('|')));
    }
    QVERIFY(central.lines().contains("CALL 2001 getValue [\"ABC123:1\", \"LEVEL\"]"));
}

void TestRpc::pythonAnswerOfWrongType_data()
{
    QTest::addColumn<QString>("datapoint");
    QTest::addColumn<QByteArray>("json"); // the central's value
    // Put into the configuration as it stands, so text must bring its own quotes.
    QTest::newRow("empty text for STATE") << "STATE" << QByteArray("\"\"");
    QTest::newRow("text for LEVEL") << "LEVEL" << QByteArray("\"half\"");
    QTest::newRow("list for MOTION") << "MOTION" << QByteArray("[1]");
}

void TestRpc::pythonAnswerOfWrongType()
{
    QFETCH(QString, datapoint);
    QFETCH(QByteArray, json);
    const QByteArray config = "{\"values\": {\"KEQ7:2." + datapoint.toLatin1() + "\": " + json + "}}";
    PythonCentral central(config);
    QVERIFY2(central.redirectInterfaces(), qPrintable(central.lines().join('|')));

    DebugCapture log;
    RPC *rpc = link(2001, QStringLiteral("KEQ7"), 2, datapoint);
    const QString ignored = "HM-GET-VALUE ignored: KEQ7:2." + datapoint;
    // The message tells that the answer was handled and not just slow to come; only then do the
    // checks for no value and no write-back mean something.
    QVERIFY(QTest::qWaitFor([&] { return log.contains(ignored); }, 10000));
    QVERIFY(!rpc->value().isValid());
    QTRY_COMPARE(rpc->pendingRequests(), 0);
    QVERIFY(central.lines().contains("CALL 2001 getValue [\"KEQ7:2\", \"" + datapoint + "\"]"));
    QVERIFY2(central.lines().filter(QStringLiteral("setValue")).isEmpty(), qPrintable(central.lines().join('|')));
}

void TestRpc::callbackFromNamedCentral()
{
    // The central's name is looked up in the background; the callback that
    // comes meanwhile waits for the answer.
    RPC *rpc = new RPC(QStringLiteral("localhost"), localhost, listenPort, 2000, QStringLiteral("ABC"), 3,
                       QStringLiteral("PRESS_SHORT"));
    const QByteArray body = multicall(eventCall("ABC:3", "PRESS_SHORT", "<boolean>1</boolean>"));
    // callBack waits in the event loop, so the lookup of the name can finish meanwhile and the
    // held-back request is then served.
    const QByteArray answer = callBack(listenPort, {"POST / HTTP/1.0\r\nContent-Length: "
                                                    + QByteArray::number(body.size()) + "\r\n\r\n" + body});
    QCOMPARE(answer, RPCClient::answerHead() + RPCClient::answerBody());
    QCOMPARE(rpc->value(), QVariant(true));
}

void TestRpc::failedLookupIsTriedAgain()
{
    // A name that cannot be found (here: none at all, so that no lookup
    // leaves this machine) refuses the callback, and the next callback looks
    // the name up again instead of keeping the first failure for good.
    DebugCapture log;
    RPC *rpc = new RPC(QString(), localhost, listenPort, 2000, QStringLiteral("ABC"), 3, QStringLiteral("PRESS_SHORT"));
    // The two blanks stand around the empty name. This one message belongs to the lookup made for
    // the new link, before a callback has come.
    QTRY_COMPARE(log.messages().filter(QStringLiteral("HM-RPC: central  not found")).size(), 1);
    const QByteArray body = multicall(eventCall("ABC:3", "PRESS_SHORT", "<boolean>1</boolean>"));
    const QByteArray request = "POST / HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    for (int attempt = 2; attempt <= 3; ++attempt) {
        QCOMPARE(callBack(listenPort, {request}), QByteArray());
        // Waiting for the message keeps the next callback from meeting a lookup that still runs.
        // Two callbacks take the count from 1 to 3, one lookup for each.
        QTRY_COMPARE(log.messages().filter(QStringLiteral("HM-RPC: central  not found")).size(), attempt);
    }
    QVERIFY(!rpc->value().isValid());
}

QTEST_GUILESS_MAIN(TestRpc)
#include "tst_rpc.moc"
