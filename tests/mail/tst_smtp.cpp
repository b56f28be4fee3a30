#include "debugcapture.h"
#include "smtp.h"
#include "smtppeer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads one line (without its CR LF) written by the client, or a null array.
QByteArray nextLine(QTcpSocket *peer, int timeoutMs = 5000)
{
    if (!QTest::qWaitFor([peer] { return peer->canReadLine(); }, timeoutMs))
        return QByteArray();
    QByteArray line = peer->readLine();
    if (line.endsWith("\r\n"))
        line.chop(2);
    return line;
}

QTcpSocket *acceptClient(QTcpServer &server, int timeoutMs = 5000)
{
    if (!QTest::qWaitFor([&server] { return server.hasPendingConnections(); }, timeoutMs))
        return nullptr;
    return server.nextPendingConnection();
}

} // namespace

class TestSmtp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void dialogue();
    void refusedLoginWaitsAndStartsOver();
    void lineWithoutEndEndsTheAttempt();
    void deliversMail_data();
    void deliversMail();
    void failedAttemptEndsInTimeout_data();
    void failedAttemptEndsInTimeout();

private:
    QTemporaryDir m_dir;
};

void TestSmtp::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(makeCertificate(m_dir.path(), "trusted"));
    QVERIFY(makeCertificate(m_dir.path(), "untrusted"));
    trustCertificate(m_dir.path() + "/trusted.pem");
}

void TestSmtp::cleanup() { SMTP::setTickInterval(1000); }

// The whole plain exchange against a scripted server: one command per
// accepted reply, continuation and error lines ignored, QUIT only after the
// server accepted the data.
void TestSmtp::dialogue()
{
    SMTP::setTickInterval(24 * 3600 * 1000); // the test gives the ticks itself
    DebugCapture capture;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    SMTP smtp;
    QSignalSpy sent(&smtp, &SMTP::sendOK);
    smtp.sendMail("127.0.0.1", server.serverPort(), "user", "secret", SMTP::ENCRYP_NONE, "to@example.org\nRSET",
                  "from@example.org\r\nDATA", "Hello", "first\n.\n.second");
    QCOMPARE(smtp.status(), 1);
    QTcpSocket *peer = acceptClient(server);
    QVERIFY(peer);
    QTRY_COMPARE(smtp.status(), 2);

    peer->write("220-welcome\r\n220-to the\r\n220 server\r\n");
    QCOMPARE(nextLine(peer), QByteArray("EHLO Kalvo-VANT"));
    peer->write("250-mail.example.org\r\n 250 indented\r\n250-AUTH LOGIN\r\n250 HELP\r\n");
    QCOMPARE(nextLine(peer), QByteArray("AUTH LOGIN"));
    peer->write("334 VXNlcm5hbWU6\r\n");
    QCOMPARE(nextLine(peer), QByteArray("dXNlcg=="));
    peer->write("334 UGFzc3dvcmQ6\r\n");
    QCOMPARE(nextLine(peer), QByteArray("c2VjcmV0"));
    peer->write("235\r\n"); // a bare code counts
    // CR and LF in the addresses cannot start a command of their own.
    QCOMPARE(nextLine(peer), QByteArray("MAIL FROM:<from@example.org  DATA>"));
    peer->write("250 ok\r\n");
    QCOMPARE(nextLine(peer), QByteArray("RCPT TO:<to@example.org RSET>"));
    peer->write("451 busy\r\n250 ok\r\n"); // the error line does not advance
    QCOMPARE(nextLine(peer), QByteArray("DATA"));
    peer->write("354 go ahead\r\n");
    const QList<QByteArray> block{"From:<from@example.org  DATA>", "To:<to@example.org RSET>", "Subject:Hello", "", "first",
                                  "..", "..second", "."};
    for (const QByteArray &expected : block)
        QCOMPARE(nextLine(peer), expected);
    QCOMPARE(smtp.status(), 2);
    QCOMPARE(sent.count(), 0);

    peer->write("250 queued\r\n");
    QCOMPARE(nextLine(peer), QByteArray("QUIT"));
    QCOMPARE(smtp.status(), 3);
    QCOMPARE(sent.count(), 1);

    // A sent object lives on without sending or retrying anything.
    peer->write("221 bye\r\n");
    QTRY_VERIFY(!capture.messages().filter("221 bye").isEmpty()); // the client has read it
    for (int tick = 0; tick < 15; ++tick)
        QVERIFY(QMetaObject::invokeMethod(&smtp, "onTimer"));
    // Whatever the ticks wrote or connected is flushed now, and would be there.
    QCoreApplication::processEvents();
    QCOMPARE(smtp.status(), 3);
    QCOMPARE(sent.count(), 1);
    QVERIFY(!peer->waitForReadyRead(0));
    QCOMPARE(peer->bytesAvailable(), qint64(0));
    QVERIFY(!server.waitForNewConnection(0));

    // The login lines never reach the debug log, not even in Base64.
    QVERIFY(capture.messages().filter("EHLO Kalvo-VANT").size() > 0);
    for (const char *secret : {"secret", "c2VjcmV0", "dXNlcg=="})
        QVERIFY2(capture.messages().filter(secret).isEmpty(), secret);
}

void TestSmtp::refusedLoginWaitsAndStartsOver()
{
    SMTP::setTickInterval(24 * 3600 * 1000); // the test gives the ticks itself
    DebugCapture capture;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    SMTP smtp;
    smtp.sendMail("127.0.0.1", server.serverPort(), "user", "wrong", SMTP::ENCRYP_NONE, "to@example.org",
                  "from@example.org", "s", "t");
    QTcpSocket *peer = acceptClient(server);
    QVERIFY(peer);
    for (const char *reply : {"220 hi\r\n", "250 ok\r\n", "334 x\r\n", "334 y\r\n"}) {
        peer->write(reply);
        QVERIFY(!nextLine(peer).isNull());
    }
    peer->write("535 authentication failed\r\n");
    QTRY_VERIFY(!capture.messages().filter("535 authentication failed").isEmpty()); // the client has read it
    QCoreApplication::processEvents();
    QVERIFY(!peer->waitForReadyRead(0)); // no MAIL FROM after the refusal

    // The attempt ends at its tenth tick; sixty ticks later a new one starts
    // from the connection.
    auto ticks = [&smtp](int count) {
        for (int i = 0; i < count; ++i)
            QMetaObject::invokeMethod(&smtp, "onTimer");
        QCoreApplication::processEvents();
    };
    ticks(9);
    QCOMPARE(smtp.status(), 2);
    ticks(1);
    QCOMPARE(smtp.status(), 1001);
    ticks(59);
    QVERIFY(!server.waitForNewConnection(0));
    QCOMPARE(smtp.status(), 1001);
    ticks(1);
    QTcpSocket *again = acceptClient(server);
    QVERIFY(again);
    QCOMPARE(smtp.status() == 1 || smtp.status() == 2, true);
    again->write("220 hi\r\n");
    QCOMPARE(nextLine(again), QByteArray("EHLO Kalvo-VANT"));
}

void TestSmtp::lineWithoutEndEndsTheAttempt()
{
    SMTP::setTickInterval(24 * 3600 * 1000); // the test gives the ticks itself
    DebugCapture capture;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    SMTP smtp;
    smtp.sendMail("127.0.0.1", server.serverPort(), "user", "secret", SMTP::ENCRYP_NONE, "to@example.org",
                  "from@example.org", "s", "t");
    QTcpSocket *peer = acceptClient(server);
    QVERIFY(peer);
    peer->write("220 hi\r\n");
    QCOMPARE(nextLine(peer), QByteArray("EHLO Kalvo-VANT"));
    peer->write(QByteArray(SMTP::maxLineBytes + 100, '2'));
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(smtp.status(), 1001);
    QVERIFY(!capture.messages().filter("SMTP reply line without end").isEmpty());
    // As after a time-out, the next attempt comes sixty ticks later.
    for (int tick = 0; tick < 60; ++tick)
        QMetaObject::invokeMethod(&smtp, "onTimer");
    QTcpSocket *again = acceptClient(server);
    QVERIFY(again);
    again->write("220 hi\r\n");
    QCOMPARE(nextLine(again), QByteArray("EHLO Kalvo-VANT"));
}

void TestSmtp::deliversMail_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ehlos"); // STARTTLS: one before the upgrade, two after it
    QTest::newRow("plain") << "plain" << int(SMTP::ENCRYP_NONE) << 1;
    QTest::newRow("starttls") << "starttls" << int(SMTP::ENCRYP_TLS) << 3;
    QTest::newRow("tls") << "tls" << int(SMTP::ENCRYP_SSL) << 1;
}

void TestSmtp::deliversMail()
{
    QFETCH(QString, mode);
    QFETCH(int, type);
    QFETCH(int, ehlos);
    SmtpPeer peer;
    QVERIFY(peer.start(mode, "kalvo", "pässwort", m_dir.path() + "/trusted.pem", m_dir.path() + "/trusted.key"));

    SMTP smtp;
    // CR and LF in the subject must not add a header; the body's lone "."
    // line must not end the data early.
    smtp.sendMail("127.0.0.1", peer.port(), "kalvo", "pässwort", SMTP::ENCRYP_TYPE(type), "rcpt@example.org",
                  "sender@example.org", "Alarm\r\nBcc: evil@example.org",
                  "Temperatur 21.50\n.\n.hidden\r\nEnde");
    QCOMPARE(smtp.status(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(smtp.status(), 3, 9000);
    QTRY_COMPARE(peer.events("mail").size(), 1);

    const QJsonObject mail = peer.events("mail").first();
    QCOMPARE(mail.value("from").toString(), QString("sender@example.org"));
    QCOMPARE(mail.value("to").toArray().size(), 1);
    QCOMPARE(mail.value("to").toArray().first().toString(), QString("rcpt@example.org"));
    QCOMPARE(mail.value("data").toString(),
             QString("From:<sender@example.org>\r\n"
                     "To:<rcpt@example.org>\r\n"
                     "Subject:Alarm  Bcc: evil@example.org\r\n"
                     "\r\n"
                     "Temperatur 21.50\r\n.\r\n.hidden\r\nEnde\r\n"));
    const QList<QJsonObject> auths = peer.events("auth");
    QCOMPARE(auths.size(), 1);
    QCOMPARE(auths.first().value("ok").toBool(), true);
    QCOMPARE(peer.events("ehlo").size(), ehlos);
    QCOMPARE(peer.events("ehlo").last().value("tls").toBool(), type != SMTP::ENCRYP_NONE);
}

void TestSmtp::failedAttemptEndsInTimeout_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("loginTried");
    QTest::newRow("refused login") << "plain" << int(SMTP::ENCRYP_NONE) << "trusted" << "wrong" << true;
    QTest::newRow("untrusted tls") << "tls" << int(SMTP::ENCRYP_SSL) << "untrusted" << "secret" << false;
    QTest::newRow("untrusted starttls") << "starttls" << int(SMTP::ENCRYP_TLS) << "untrusted" << "secret" << false;
}

void TestSmtp::failedAttemptEndsInTimeout()
{
    QFETCH(QString, mode);
    QFETCH(int, type);
    QFETCH(QString, certificate);
    QFETCH(QString, password);
    QFETCH(bool, loginTried);
    SmtpPeer peer;
    const QString base = m_dir.path() + "/" + certificate;
    QVERIFY(peer.start(mode, "kalvo", "secret", base + ".pem", base + ".key"));

    SMTP::setTickInterval(24 * 3600 * 1000); // the test gives the ticks itself
    DebugCapture capture;
    SMTP smtp;
    smtp.sendMail("127.0.0.1", peer.port(), "kalvo", password, SMTP::ENCRYP_TYPE(type), "rcpt@example.org",
                  "sender@example.org", "s", "t");
    // The attempt has failed: the server refused the login, or the client
    // the server's certificate.
    if (loginTried)
        QTRY_COMPARE(peer.events("auth").size(), 1);
    else
        QTRY_VERIFY(!capture.messages().filter("certificate").isEmpty());
    QVERIFY(smtp.status() != 1001);
    for (int tick = 0; tick < 10; ++tick)
        QMetaObject::invokeMethod(&smtp, "onTimer");
    QCOMPARE(smtp.status(), 1001);
    QCOMPARE(peer.events("mail").size(), 0);
    QCOMPARE(peer.events("auth").size(), loginTried ? 1 : 0);
    if (loginTried)
        QCOMPARE(peer.events("auth").first().value("ok").toBool(), false);
}

QTEST_MAIN(TestSmtp)
#include "tst_smtp.moc"
