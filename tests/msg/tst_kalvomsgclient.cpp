/*
 * Drives KalvoMsgClient against a local FakeMessageServer and checks the lines it sends, the
 * signals it raises and the connections it opens or drops. A typical test starts a server, takes a
 * logged-in client from connectedClient(), lets the server send lines and then sends a marker line
 * whose effect shows that the earlier lines have been read. The ticks come in real time, but the
 * intervals they check are measured on testNow. Tests only add to testNow and do not set it back,
 * so just the differences count and the order of the tests does not matter.
 */
#include "closedport.h"
#include "debugcapture.h"
#include "droppingport.h"
#include "fakecontroller.h"
#include "kalvomsgclient.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The clients' clock: it stands still until a test moves it on, so that
// keep-alive and reconnect happen only where a test wants them.
qint64 testNow = 0;

// Short ticks that read the test clock.
KalvoMsgClient::Timing fastTiming()
{
    // The ticks are real milliseconds, while the other intervals are compared with testNow. With
    // the clock standing still, any number of ticks may pass without a keep-alive, a reconnect or
    // a retry.
    KalvoMsgClient::Timing t;
    t.tickMs = 20;
    t.keepAliveMs = 400;
    // Far above the 1401 ms that keepAlive() moves the clock in all, so that test does not run
    // into a reconnect. The reconnect test sets a shorter silence of its own.
    t.silenceMs = 60000;
    t.retryMs = 200;
    t.connectWaitMs = 2000;
    t.clock = [] { return testNow; };
    return t;
}

// Sends a settings line the client answers with "S": once that answer is
// there, the client has read every line before it and answered them all.
bool markerRoundTrip(FakeMessageServer &server)
{
    // Earlier "S" lines may already be there, so the count taken before sending is what tells the
    // new answer from the old ones. This needs a client whose modes are confirmed: before that, a
    // settings line is not answered with "S".
    const int before = server.lines().count(QStringLiteral("S"));
    server.sendLine(QStringLiteral("CT60"));
    return QTest::qWaitFor([&] { return server.lines().count(QStringLiteral("S")) > before; }, 5000);
}

// The arguments of one received() signal, kept so that a test can compare them after the event
// loop has run. The lambda in portLines() fills it by position, so the order of the fields must
// match the order of the signal's arguments.
struct Received
{
    QString object;
    int port;
    bool output;
    double value;
};

} // namespace

// Qt Test calls the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the test of the same name. Each run starts its own server and client, and testNow is the
// only state carried from one run to the next.
class TestKalvoMsgClient : public QObject
{
    Q_OBJECT
private slots:
    void openingLines_data();
    void openingLines();
    void loginAnswer_data();
    void loginAnswer();
    void loginWithLineBreakIsNotSent();
    void portLines_data();
    void portLines();
    void unknownLines();
    void settingRepliesRequestState();
    void reconnectAfterSilenceRepeatsOpening();
    void keepAlive();
    void sendPortLines_data();
    void sendPortLines();
    void failedConnection_data();
    void failedConnection();
    void deletingSilencesPortLines();
    void deleteLaterFromReceiver();
    void lineWithoutEndWaitsForTheRetry();
    void unansweredAttemptDoesNotBlock();

private:
    // A client logged in to the server with the state request answered.
    KalvoMsgClient *connectedClient(FakeMessageServer &server, QObject *parent,
                                    KalvoMsgClient::Timing timing = fastTiming());
};

// The client belongs to the given parent. With a null parent the caller has to delete it, as
// deleteLaterFromReceiver() does.
KalvoMsgClient *TestKalvoMsgClient::connectedClient(FakeMessageServer &server, QObject *parent,
                                                    KalvoMsgClient::Timing timing)
{
    auto *client = new KalvoMsgClient(server.host(), server.port(), true, true, QStringLiteral("admin"),
                                      QStringLiteral("geheim"), parent, timing);
    // The "S" comes last in the opening, so once it is there the login and the settings are
    // through. If it does not come, there is only a warning and the client is still returned, so
    // the calling test goes on and fails at its own checks.
    if (!server.waitForLine(QStringLiteral("S")))
        qWarning("the client never requested the state");
    return client;
}

void TestKalvoMsgClient::openingLines_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("bus");
    // The whole conversation up to the first "S", in order. An upper case letter switches a mode
    // on and a lower case one switches it off: "CD" and "Cb" stand for debug on and bus off.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("modesError");

    QTest::newRow("both modes") << "admin" << "geheim" << true << true
                                << QStringList{"N", "Ladmin=geheim", "", "CT60", "CD", "CB", "S"} << false;
    QTest::newRow("debug only") << "admin" << "geheim" << true << false
                                << QStringList{"N", "Ladmin=geheim", "", "CT60", "CD", "Cb", "S"} << false;
    QTest::newRow("bus only") << "admin" << "geheim" << false << true
                              << QStringList{"N", "Ladmin=geheim", "", "CT60", "Cd", "CB", "S"} << false;
    // Without either mode the opening still runs to its end and the client stays logged in. The
    // only difference is one error signal.
    QTest::newRow("no mode") << "admin" << "geheim" << false << false
                             << QStringList{"N", "Ladmin=geheim", "", "CT60", "Cd", "Cb", "S"} << true;
    // An empty password does not suppress the login: the line is sent with nothing after the
    // equals sign.
    QTest::newRow("empty password") << "admin" << "" << true << true
                                    << QStringList{"N", "Ladmin=", "", "CT60", "CD", "CB", "S"} << false;
}

void TestKalvoMsgClient::openingLines()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, debug);
    QFETCH(bool, bus);
    QFETCH(QStringList, expected);
    QFETCH(bool, modesError);

    DebugCapture log;
    FakeMessageServer server;
    QVERIFY(server.start());
    server.setCredentials(user, password);
    KalvoMsgClient client(server.host(), server.port(), debug, bus, user, password, nullptr, fastTiming());
    // The spy is attached after the constructor has returned, so the error expected in the "no
    // mode" row has to be raised later, from the event loop.
    QSignalSpy errors(&client, &KalvoMsgClient::error);
    QVERIFY(server.waitForLine(QStringLiteral("S")));
    QVERIFY(markerRoundTrip(server));

    // The extra "S" is the answer to the marker. In the "both modes" row that makes seven opening
    // lines plus one, and the exact comparison also shows that the client sent nothing else in
    // between.
    QCOMPARE(server.linesOf(0), expected + QStringList{"S"});
    QVERIFY(client.isLoggedIn());
    QCOMPARE(client.isDebugOn(), debug);
    QCOMPARE(client.isBusOn(), bus);
    QVERIFY(client.hasRequestedState());
    if (modesError) {
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Weder Debug-Mode noch Bus-Mode aktiviert!"));
    } else {
        QCOMPARE(errors.count(), 0);
    }
    // The log names the user but never shows the secret or the login line.
    QVERIFY(log.contains(QStringLiteral("Message Connection")));
    // Every text contains the empty string, so this check would fail for the row without a
    // password.
    if (!password.isEmpty())
        QVERIFY(!log.contains(password));
    QVERIFY(!log.contains(QStringLiteral("L") + user + QLatin1Char('=')));
}

void TestKalvoMsgClient::loginAnswer_data()
{
    // Only the exact text "LOK" counts as accepted. Another case or one more character makes it a
    // refusal, just like "LERR".
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("deleting");
    QTest::newRow("OK") << "LOK" << true << false;
    QTest::newRow("lower case") << "Lok" << false << false;
    QTest::newRow("error") << "LERR" << false << false;
    QTest::newRow("OK with more") << "LOK!" << false << false;
    QTest::newRow("error while deleting") << "LERR" << false << true;
}

void TestKalvoMsgClient::loginAnswer()
{
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QFETCH(bool, deleting);

    FakeMessageServer server;
    QVERIFY(server.start());
    // Without the echo the server confirms no mode by itself, so the client cannot get as far as
    // "S" before the test sends the confirmations.
    server.setEchoSettings(false);
    // The answer to the login is tied to "CB", the last of the settings lines, so the client has
    // sent its whole opening before it learns the result.
    server.setReply(QStringLiteral("CB"), {answer});
    server.setCredentials(QStringLiteral("admin"), QStringLiteral("geheim"));
    QObject owner;
    auto *client = new KalvoMsgClient(server.host(), server.port(), true, true, QStringLiteral("admin"),
                                      QStringLiteral("geheim"), &owner, fastTiming());
    QSignalSpy errors(client, &KalvoMsgClient::error);
    QSignalSpy refused(client, &KalvoMsgClient::loginRefused);
    // Set before the event loop runs again, so the flag is in place when the answer to the login
    // is read.
    client->deleting = deleting;
    QVERIFY(server.waitForLine(QStringLiteral("CB")));
    if (accepted) {
        // Both modes confirmed now: the client asks for the state, over the
        // same connection.
        server.sendLine(QStringLiteral("CD"));
        server.sendLine(QStringLiteral("CB"));
        QVERIFY(server.waitForLine(QStringLiteral("S")));
        QCOMPARE(server.openConnections(), 1);
        QCOMPARE(server.connectionCount(), 1);
    } else {
        // The client itself closes the connection after a refusal, also when it is being deleted.
        QTRY_COMPARE(server.openConnections(), 0);
    }
    QCOMPARE(client->isLoggedIn(), accepted);
    // A refusal is reported once, and not by a client on its way out.
    QCOMPARE(refused.count(), accepted || deleting ? 0 : 1);
    // A refused login has its own signal and does not come through error() as well.
    QCOMPARE(errors.count(), 0);
}

void TestKalvoMsgClient::loginWithLineBreakIsNotSent()
{
    DebugCapture log;
    FakeMessageServer server;
    QVERIFY(server.start());
    KalvoMsgClient client(server.host(), server.port(), true, true, QStringLiteral("admin"),
                          QStringLiteral("pa\nCD"), nullptr, fastTiming());
    QVERIFY(server.waitForLine(QStringLiteral("S")));
    // Sent as it is, this password would end the login line early and put "CD" on a line of its
    // own. The client drops the login line and the empty line after it, and the rest of the
    // opening follows as usual.
    QCOMPARE(server.linesOf(0).mid(0, 5), (QStringList{"N", "CT60", "CD", "CB", "S"}));
    QVERIFY(log.contains(QStringLiteral("Login not sent")));
    QVERIFY(!log.contains(QStringLiteral("pa\nCD")));
}

void TestKalvoMsgClient::portLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("output");
    QTest::addColumn<double>("value");

    // The part before the first dot gives the direction, the next two give object and port, and
    // the value follows the equals sign: here output, "IN3", 0 and 1.
    QTest::newRow("output") << "POUT.IN3.0=1" << true << "IN3" << 0 << true << 1.0;
    QTest::newRow("input") << "PIN.IN3.0=1" << true << "IN3" << 0 << false << 1.0;
    // Only "POUT" in capitals means output, so "Pout" is reported as an input.
    QTest::newRow("other direction is an input") << "Pout.AND1.2=0.5" << true << "AND1" << 2 << false << 0.5;
    // A port or value that is no number becomes 0, and the line is still reported.
    QTest::newRow("not numbers") << "POUT.NUM1.x=abc" << true << "NUM1" << 0 << true << 0.0;
    // The port is 7 and the value 2.5: the fourth key part, 9, and what follows the second equals
    // sign, 3, are dropped.
    QTest::newRow("extra parts ignored") << "POUT.A1.7.9=2.5=3" << true << "A1" << 7 << true << 2.5;
    QTest::newRow("CR LF ending") << "POUT.T1.1=-21.25\r" << true << "T1" << 1 << true << -21.25;
    QTest::newRow("no value") << "POUT.A1.1" << false << "" << 0 << false << 0.0;
    // Direction and object alone are not enough. Without a port the line is dropped instead of
    // being reported with port 0.
    QTest::newRow("two key parts") << "POUT.A1=1" << false << "" << 0 << false << 0.0;
    QTest::newRow("bare P") << "P" << false << "" << 0 << false << 0.0;
}

void TestKalvoMsgClient::portLines()
{
    QFETCH(QString, line);
    QFETCH(bool, reported);

    FakeMessageServer server;
    QVERIFY(server.start());
    QObject owner;
    KalvoMsgClient *client = connectedClient(server, &owner);
    QList<Received> got;
    connect(client, &KalvoMsgClient::received, this,
            [&got](QString o, int p, bool out, double v) { got.append({o, p, out, v}); });
    server.sendLine(line);
    // The lines are handled in order, so once "END" is reported the line under test has been dealt
    // with. This lets the rows that expect no report finish without waiting for a time-out.
    server.sendLine(QStringLiteral("POUT.END.0=0"));
    QTRY_VERIFY(!got.isEmpty() && got.last().object == QLatin1String("END"));
    got.removeLast();

    if (!reported) {
        QVERIFY(got.isEmpty());
        return;
    }
    QCOMPARE(got.size(), 1);
    // QTEST fetches the expected value from the named column itself, which is why these four
    // columns are not fetched above. Rows that are not reported never get here, so their values do
    // not matter.
    QTEST(got.at(0).object, "object");
    QTEST(got.at(0).port, "port");
    QTEST(got.at(0).output, "output");
    QTEST(got.at(0).value, "value");
}

void TestKalvoMsgClient::unknownLines()
{
    FakeMessageServer server;
    QVERIFY(server.start());
    QObject owner;
    KalvoMsgClient *client = connectedClient(server, &owner);
    QSignalSpy received(client, &KalvoMsgClient::received);
    // Capturing starts after the login, so messages from the opening cannot add to the count
    // below.
    DebugCapture log;
    const QStringList unknown{"", "D1", "E", "Q", "xyz", QString::fromUtf8("\xc3\xa4rger")};
    for (const QString &line : unknown)
        server.sendLine(line);
    // Lines starting with "BUS" and the line "N" are known to the client and ignored without a
    // message. If either were reported as unknown, the count would be above the six lines of the
    // list.
    server.sendLine(QStringLiteral("BUS data is ignored"));
    server.sendLine(QStringLiteral("N"));
    server.sendRaw("POUT.END.0=0\n");
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(log.messages().count(QStringLiteral("Unknown Command Received!")), unknown.size());
}

void TestKalvoMsgClient::settingRepliesRequestState()
{
    FakeMessageServer server;
    QVERIFY(server.start());
    QObject owner;
    connectedClient(server, &owner);
    QCOMPARE(server.lines().count(QStringLiteral("S")), 1);
    // Every further settings reply, the time-out one included, asks again.
    server.sendLine(QStringLiteral("CT60"));
    // Waiting for each answer before the next line goes out ties every new "S" to the line that
    // caused it.
    QTRY_COMPARE(server.lines().count(QStringLiteral("S")), 2);
    server.sendLine(QStringLiteral("Cx"));
    QTRY_COMPARE(server.lines().count(QStringLiteral("S")), 3);
}

void TestKalvoMsgClient::reconnectAfterSilenceRepeatsOpening()
{
    FakeMessageServer server;
    QVERIFY(server.start());
    KalvoMsgClient::Timing timing = fastTiming();
    timing.silenceMs = 600;
    QObject owner;
    KalvoMsgClient *client = connectedClient(server, &owner, timing);
    QSignalSpy errors(client, &KalvoMsgClient::error);

    // The server says nothing more: the client tears the line down and
    // builds it again.
    testNow += 601;
    QVERIFY(server.waitForConnections(2));
    // Index 1 is the second connection. On the first one a single "S" was sent, because the modes
    // were complete only with the last reply.
    QVERIFY(QTest::qWaitFor([&] { return server.linesOf(1).count(QStringLiteral("S")) >= 3; }, 5000));
    const QStringList second = server.linesOf(1);
    QCOMPARE(second.mid(0, 4), (QStringList{"N", "Ladmin=geheim", "", "CT60"}));
    // The settings stay confirmed from the first connection: each of the
    // three replies (CT60, CD, CB) already asks for the state.
    QCOMPARE(second.mid(4, 5), (QStringList{"CD", "CB", "S", "S", "S"}));
    // Giving up a silent connection is not reported as an error, unlike the loss of one below.
    QCOMPARE(errors.count(), 0);

    // A lost connection is reported and rebuilt as well.
    server.dropConnections();
    QTRY_VERIFY(errors.count() >= 1);
    QVERIFY(errors.at(0).at(0).toString().startsWith(QStringLiteral("Connection Error [")));
    QVERIFY(errors.at(0).at(0).toString().endsWith(QLatin1Char(']')));
    testNow += 601;
    QVERIFY(server.waitForConnections(3));
}

void TestKalvoMsgClient::keepAlive()
{
    FakeMessageServer server;
    QVERIFY(server.start());
    QObject owner;
    KalvoMsgClient *client = connectedClient(server, &owner);

    // Port values sent more often than the keep-alive interval keep it
    // away, for longer than the interval all in all.
    const int before = server.lines().size();
    // Twenty steps of 50 ms make 1000 ms, two and a half times the interval of 400, yet the client
    // never sees more than 50 ms since the last port value.
    for (int i = 0; i < 20; ++i) {
        testNow += 50;
        client->onTimeout();
        client->sendPort(QStringLiteral("IN1"), 0, true, i);
    }
    // Exactly the interval after the last port value: "N" is due only when more than 400 ms have
    // passed.
    testNow += 400;
    client->onTimeout();
    QVERIFY(markerRoundTrip(server));
    QCOMPARE(server.lines().mid(before).count(QStringLiteral("N")), 0);
    // Left alone for longer than the interval, the client sends "N" again.
    const int quiet = server.lines().size();
    // Now 401 ms have passed since the last port value. The "S" sent for the marker at 400 ms has
    // not put the keep-alive off; otherwise no "N" would be due yet.
    testNow += 1;
    client->onTimeout();
    QVERIFY(server.waitForLineCount(quiet + 1));
    QCOMPARE(server.lines().last(), QStringLiteral("N"));
    QCOMPARE(server.lines().mid(before).count(QStringLiteral("N")), 1);
}

void TestKalvoMsgClient::sendPortLines_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("output");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("line");

    QTest::newRow("output one") << "IN3" << 0 << true << 1.0 << "POUT.IN3.0=1";
    // The direction comes from the flag and not from the name: "OUT2" with output false goes out
    // as "PIN".
    QTest::newRow("input") << "OUT2" << 3 << false << 0.0 << "PIN.OUT2.3=0";
    // Values are written with six significant digits, so 1234567 loses its last digit and turns
    // into exponent form. Code that needs exact large values cannot rely on this line.
    QTest::newRow("six digits") << "NUM1" << 12 << true << 1234567.0 << "POUT.NUM1.12=1.23457e+06";
    QTest::newRow("decimal") << "NUM1" << 1 << true << -21.5 << "POUT.NUM1.1=-21.5";
    // The smallest power of ten still written without an exponent in this format.
    QTest::newRow("small") << "NUM1" << 1 << true << 0.0001 << "POUT.NUM1.1=0.0001";
}

void TestKalvoMsgClient::sendPortLines()
{
    QFETCH(QString, object);
    QFETCH(int, port);
    QFETCH(bool, output);
    QFETCH(double, value);
    QFETCH(QString, line);

    FakeMessageServer server;
    QVERIFY(server.start());
    QObject owner;
    KalvoMsgClient *client = connectedClient(server, &owner);
    client->sendPort(object, port, output, value);
    QVERIFY(server.waitForLine(line));

    // A name that would break the line is not sent at all.
    DebugCapture log;
    // Put together unchecked, this name would give two lines, "POUT.IN1.0=1" and "POUT.X.0=1". The
    // check below looks for the second one.
    client->sendPort(QStringLiteral("IN1.0=1\nPOUT.X"), 0, true, 1);
    client->sendPort(QStringLiteral("END"), 0, true, 1);
    QVERIFY(server.waitForLine(QStringLiteral("POUT.END.0=1")));
    QVERIFY(!server.lines().contains(QStringLiteral("POUT.X.0=1")));
    QVERIFY(log.contains(QStringLiteral("Port value not sent")));
}

void TestKalvoMsgClient::failedConnection_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::newRow("reported") << false;
    QTest::newRow("deleting") << true;
}

void TestKalvoMsgClient::failedConnection()
{
    QFETCH(bool, deleting);
    const ClosedPort closed;
    KalvoMsgClient::Timing timing = fastTiming();
    timing.tickMs = 24 * 3600 * 1000; // the test gives the tick itself
    KalvoMsgClient client(QStringLiteral("127.0.0.1"), closed, true, true, QStringLiteral("admin"),
                          QStringLiteral("geheim"), nullptr, timing);
    client.deleting = deleting;
    QSignalSpy errors(&client, &KalvoMsgClient::error);
    // The first tick connects and waits until the connection is refused.
    client.onTimeout();
    // Handles events still pending after the tick, so an error delivered late would be counted in
    // the deleting row too.
    QCoreApplication::processEvents();
    if (deleting) {
        QCOMPARE(errors.count(), 0);
        return;
    }
    // A refused connection gives two errors in a fixed order: first the socket's own text in
    // brackets, then the client's message naming the host.
    QTRY_VERIFY(errors.count() >= 2);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Connection Error [Connection refused]"));
    QCOMPARE(errors.at(1).at(0).toString(),
             QStringLiteral("Verbindung zu 127.0.0.1 kann nicht aufgebaut werden!"));
}

void TestKalvoMsgClient::deletingSilencesPortLines()
{
    FakeMessageServer server;
    QVERIFY(server.start());
    QObject owner;
    KalvoMsgClient *client = connectedClient(server, &owner);
    QSignalSpy received(client, &KalvoMsgClient::received);
    QSignalSpy errors(client, &KalvoMsgClient::error);
    client->deleting = true;
    server.sendLine(QStringLiteral("POUT.IN1.0=1"));
    server.sendLine(QStringLiteral("CT60")); // answered with "S": shows the line before was read
    // One "S" is from the login and the second answers the line above. A client marked as deleting
    // still reads and answers; only its signals stop.
    QVERIFY(QTest::qWaitFor([&] { return server.lines().count(QStringLiteral("S")) == 2; }, 5000));
    server.dropConnections();
    QVERIFY(server.roundTrip());
    QCOMPARE(received.count(), 0);
    QCOMPARE(errors.count(), 0);
}

void TestKalvoMsgClient::deleteLaterFromReceiver()
{
    FakeMessageServer server;
    QVERIFY(server.start());
    QPointer<KalvoMsgClient> client = connectedClient(server, nullptr);
    int count = 0;
    connect(client.data(), &KalvoMsgClient::received, this, [&] {
        ++count;
        client->deleting = true;
        // deleteLater() takes effect only when control is back in the event loop, while the other
        // two lines came in the same write. The deleting flag is what has to keep them from being
        // reported, so the count stays at 1.
        client->deleteLater();
    });
    server.sendRaw("POUT.IN1.0=1\nPOUT.IN1.0=0\nPOUT.IN1.0=1\n");
    QTRY_VERIFY(client.isNull());
    QCOMPARE(count, 1);
}

void TestKalvoMsgClient::lineWithoutEndWaitsForTheRetry()
{
    FakeMessageServer server;
    QVERIFY(server.start());
    QObject owner;
    connectedClient(server, &owner);
    // A server that answers every connection with a line that never ends.
    const QByteArray endless(KalvoMsgClient::maxLineBytes + 100, 'P');
    // Covers the connections made from now on, each of which opens with "N". The present one is
    // past its opening and gets the endless line by hand below.
    connect(&server, &FakeMessageServer::lineReceived, &server, [&](const QString &line) {
        if (line == QLatin1String("N"))
            server.sendRaw(endless);
    });
    server.sendRaw(endless);

    // The connection is closed, and no new one is made before the retry
    // interval has run out on the client's clock.
    QTRY_COMPARE(server.openConnections(), 0);
    // The round trip gives a reconnect that comes too early the chance to show up in the count.
    QVERIFY(server.roundTrip());
    QCOMPARE(server.connectionCount(), 1);
    testNow += fastTiming().retryMs + 1;
    QVERIFY(server.waitForConnections(2));
    // The second connection meets the same endless line and is closed too. Again no further one
    // follows while the clock stands still, so the retry interval holds after every such failure.
    QTRY_COMPARE(server.openConnections(), 0);
    QVERIFY(server.roundTrip());
    QCOMPARE(server.connectionCount(), 2);
}

void TestKalvoMsgClient::unansweredAttemptDoesNotBlock()
{
    const DroppingPort dropping;
    KalvoMsgClient::Timing timing = fastTiming();
    timing.tickMs = 24 * 3600 * 1000; // the test gives the ticks itself
    KalvoMsgClient client(QStringLiteral("127.0.0.1"), dropping, true, true, QStringLiteral("admin"),
                          QStringLiteral("geheim"), nullptr, timing);
    QSignalSpy errors(&client, &KalvoMsgClient::error);

    // The first tick starts an attempt and returns while it is unanswered.
    client.onTimeout();
    QVERIFY(client.isConnecting());
    QCOMPARE(errors.count(), 0);
    // Later ticks leave it alone until its wait has run out, even past the
    // retry interval.
    testNow += timing.connectWaitMs;
    client.onTimeout();
    QVERIFY(client.isConnecting());
    QCOMPARE(errors.count(), 0);
    // Then it is given up and reported, and the next attempt starts.
    testNow += 1;
    // At 2001 ms a single tick does both: it reports the old attempt and starts the new one, so
    // isConnecting() is true again right afterwards.
    client.onTimeout();
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Verbindung zu 127.0.0.1 kann nicht aufgebaut werden!"));
    QVERIFY(client.isConnecting());
}

// Sets up a QCoreApplication, whose event loop the sockets and timers need, without any GUI. The
// moc file has to be included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestKalvoMsgClient)
#include "tst_kalvomsgclient.moc"
