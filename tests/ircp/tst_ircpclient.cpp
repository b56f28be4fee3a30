#include "debugcapture.h"
#include "ircpclient.h"
#include "ircpserver.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using Event = QList<QVariant>; // groupName, event, data

Event groupEvent(const QString &group, const QString &ev, const QStringList &data) { return {group, ev, data}; }

} // namespace

Q_DECLARE_METATYPE(QList<QList<QVariant>>)

class TestIrcpClient : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void login_data();
    void login();
    void groupLines_data();
    void groupLines();
    void sentLines();
    void formatValue_data();
    void formatValue();
    void pingsAndWatchdog();
    void answeringServerKeepsConnection();
    void lostConnectionConnectsAgain();
    void lineWithoutEndConnectsAgain();

private:
    // Sends a marker group line and waits until the client passed it on, so
    // that everything the server sent before it has been handled.
    bool sync(IrcpServer &server, QSignalSpy &spy);
    QStringList capturedLog() const { return m_capture->messages(); }
    // The lines of the debug sink that hold text.
    int sinkLines(const QString &text) const
    {
        int n = 0;
        for (const QString &line : capturedLog())
            n += line.startsWith("IPCDebugMessage: ") && line.contains(text);
        return n;
    }

    std::unique_ptr<DebugCapture> m_capture;
};

void TestIrcpClient::init()
{
    m_capture = std::make_unique<DebugCapture>();
}

void TestIrcpClient::cleanup()
{
    m_capture.reset();
    IRCPClient::setTickInterval(5000);
}

bool TestIrcpClient::sync(IrcpServer &server, QSignalSpy &spy)
{
    server.sendToAll("IRCPG sync marker\n");
    return QTest::qWaitFor([&spy] {
        return !spy.isEmpty() && spy.last().at(0).toString() == "sync" && spy.last().at(1).toString() == "marker";
    }, 5000);
}

void TestIrcpClient::login_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<bool>("login");
    QTest::newRow("init") << QByteArray("IRCPS init\n") << true;
    QTest::newRow("init with more words") << QByteArray("IRCPS init server 1.0\n") << true;
    QTest::newRow("single word") << QByteArray("IRCPS\n") << false;
    QTest::newRow("upper-case INIT") << QByteArray("IRCPS INIT\n") << false;
    QTest::newRow("lower-case command") << QByteArray("ircps init\n") << false;
}

void TestIrcpClient::login()
{
    QFETCH(QByteArray, greeting);
    QFETCH(bool, login);
    IrcpServer server;
    server.greet = false;
    IRCPClient client;
    QSignalSpy events(&client, &IRCPClient::GroupEvent);
    client.connectToServer("127.0.0.1", server.port(), "WIN_TEST");
    QTRY_COMPARE(server.connections(), 1);
    QVERIFY(!client.loggedIn);
    server.sendToAll(greeting);
    QVERIFY(sync(server, events));
    QCOMPARE(client.loggedIn, login);
    QTRY_COMPARE(server.countLines("IRCPC login WIN_TEST"), login ? 1 : 0);
    // The login line is logged whole: the name is no secret.
    QCOMPARE(sinkLines("Send to Server: IRCPC login WIN_TEST"), login ? 1 : 0);
}

void TestIrcpClient::groupLines_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks"); // written one after the other
    QTest::addColumn<QList<QList<QVariant>>>("expected");
    QTest::newRow("too short") << QList<QByteArray>{"IRCPG g\n"} << QList<Event>{};
    QTest::newRow("no data") << QList<QByteArray>{"IRCPG g ev\n"} << QList<Event>{groupEvent("g", "ev", {})};
    QTest::newRow("state") << QList<QByteArray>{"IRCPG g state a b 1.5\n"}
                           << QList<Event>{groupEvent("g", "state", {"a", "b", "1.5"})};
    QTest::newRow("two spaces") << QList<QByteArray>{"IRCPG  g state\n"}
                                << QList<Event>{groupEvent("", "g", {"state"})};
    QTest::newRow("trimmed") << QList<QByteArray>{"  IRCPG g ev x  \r\n"} << QList<Event>{groupEvent("g", "ev", {"x"})};
    QTest::newRow("utf-8") << QList<QByteArray>{"IRCPG g state x K\xc3\xbc" "che 1\n"}
                           << QList<Event>{groupEvent("g", "state", {"x", QString::fromUtf8("Küche"), "1"})};
    QTest::newRow("other words") << QList<QByteArray>{"IRCPS pong\nHELLO g ev\nircpg g ev\n"} << QList<Event>{};
    QTest::newRow("split and joined lines")
        << QList<QByteArray>{"IRCPG a b\nIRCPG c d\nIRCPG e", " f\n"}
        << QList<Event>{groupEvent("a", "b", {}), groupEvent("c", "d", {}), groupEvent("e", "f", {})};
}

void TestIrcpClient::groupLines()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QList<QVariant>>, expected);
    IrcpServer server;
    server.greet = false;
    IRCPClient client;
    QSignalSpy events(&client, &IRCPClient::GroupEvent);
    client.connectToServer("127.0.0.1", server.port(), "WIN_TEST");
    QTRY_COMPARE(server.connections(), 1);
    QSignalSpy reads(&client.socket, &QTcpSocket::readyRead);
    for (const QByteArray &chunk : chunks) {
        server.sendToAll(chunk);
        QVERIFY(reads.wait()); // a partial line arrives on its own
    }
    QVERIFY(sync(server, events));
    events.removeLast();
    QCOMPARE(QList<QList<QVariant>>(events), expected);
}

void TestIrcpClient::sentLines()
{
    IrcpServer server;
    server.greet = false;
    IRCPClient client;
    QSignalSpy events(&client, &IRCPClient::GroupEvent);
    client.connectToServer("127.0.0.1", server.port(), "WIN_TEST");
    QTRY_COMPARE(server.connections(), 1);
    client.join("haus");
    client.users("haus");
    client.state("haus", "T1", 1234567);
    client.state("haus", "T2", 21.75);
    // A line end inside an argument would become a command of its own.
    client.state("haus\r\nIRCPS join other", "T3", 1);
    client.send("IRCPG", "haus state T4\n2");
    client.state("haus", "T5", 0.5);
    QTRY_COMPARE(server.received.first().size(), 5);
    QCOMPARE(server.received.first(), (QList<QByteArray>{"IRCPS join haus", "IRCPG haus users",
                                                         "IRCPG haus state T1 1.23457e+06",
                                                         "IRCPG haus state T2 21.75", "IRCPG haus state T5 0.5"}));
    QVERIFY(server.raw.first().startsWith("IRCPS join haus\r\nIRCPG haus users\r\n"));
    QCOMPARE(sinkLines("Send to Server: IRCPS join haus"), 1);
}

void TestIrcpClient::formatValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1.0 << "1";
    QTest::newRow("0.5") << 0.5 << "0.5";
    QTest::newRow("21.75") << 21.75 << "21.75";
    QTest::newRow("1234567") << 1234567.0 << "1.23457e+06";
    QTest::newRow("0.00001") << 0.00001 << "1e-05";
    QTest::newRow("-3") << -3.0 << "-3";
}

void TestIrcpClient::formatValue()
{
    QFETCH(double, value);
    QTEST(IRCPClient::formatValue(value), "text");
}

// A server that never sends a line: a ping on every tick, and the watchdog
// reconnects on the fourth tick and then on every third, so each connection
// carries three pings.
void TestIrcpClient::pingsAndWatchdog()
{
    IRCPClient::setTickInterval(40);
    IrcpServer server;
    server.greet = false;
    server.answerPings = false;
    IRCPClient client;
    client.connectToServer("127.0.0.1", server.port(), "WIN_TEST");
    QTRY_VERIFY_WITH_TIMEOUT(server.connections() >= 4, 10000);
    for (int c = 0; c < 3; ++c) {
        QTRY_COMPARE(server.received.at(c).size(), 3);
        QCOMPARE(server.received.at(c).count("IRCPC ping"), 3);
    }
    QVERIFY(sinkLines("Timeout Timer (0)") > 0);
    QVERIFY(sinkLines("Reconnecting...") > 0);
}

void TestIrcpClient::answeringServerKeepsConnection()
{
    IRCPClient::setTickInterval(40);
    IrcpServer server; // greets and answers every ping
    IRCPClient client;
    client.connectToServer("127.0.0.1", server.port(), "WIN_TEST");
    QTRY_VERIFY_WITH_TIMEOUT(server.countLines("IRCPC ping") >= 12, 10000); // four watchdog checks
    QCOMPARE(server.connections(), 1);
    QVERIFY(client.loggedIn);
    QVERIFY(capturedLog().filter("Reconnecting").isEmpty());
}

void TestIrcpClient::lostConnectionConnectsAgain()
{
    IrcpServer server;
    IRCPClient client;
    client.connectToServer("127.0.0.1", server.port(), "WIN_TEST");
    QTRY_VERIFY(client.loggedIn);
    // loggedIn only says the login was written; drop the connection once the
    // server has read it, or the close discards it unread.
    QTRY_COMPARE(server.countLines("IRCPC login WIN_TEST"), 1);
    m_capture->clear();

    server.lastClient()->disconnectFromHost();
    QTRY_COMPARE(server.connections(), 2);
    QTRY_VERIFY(client.loggedIn);
    QTRY_COMPARE(server.countLines("IRCPC login WIN_TEST"), 2);

    // Our own reconnect closes a live connection: one new connection, one
    // connect, not a second one from the close's notification.
    m_capture->clear();
    QSignalSpy events(&client, &IRCPClient::GroupEvent);
    client.reconnect();
    QTRY_COMPARE(server.connections(), 3);
    QTRY_VERIFY(client.loggedIn);
    // The close's notification, had it connected again, came before this.
    QVERIFY(sync(server, events));
    QCOMPARE(server.connections(), 3);
    QCOMPARE(sinkLines("Connect to 127.0.0.1:"), 1);
}

void TestIrcpClient::lineWithoutEndConnectsAgain()
{
    IrcpServer server; // the watchdog's five-second ticks stay far off
    IRCPClient client;
    client.connectToServer("127.0.0.1", server.port(), "WIN_TEST");
    QTRY_COMPARE(server.countLines("IRCPC login WIN_TEST"), 1);
    server.sendToAll(QByteArray(IRCPClient::maxLineBytes + 100, 'x'));
    QTRY_COMPARE(server.connections(), 2);
    QTRY_COMPARE(server.countLines("IRCPC login WIN_TEST"), 2);
    QVERIFY(sinkLines("IRCP: line without end") >= 1);
}

QTEST_MAIN(TestIrcpClient)
#include "tst_ircpclient.moc"
