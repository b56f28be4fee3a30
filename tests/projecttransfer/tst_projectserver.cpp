/*
 * Starts the send dialog anew for each test and questions it by UDP on its fixed port. init writes
 * a package of 5000 patterned bytes, opens the dialog on it and binds a client; ask then sends one
 * request and waits for one reply. START asks for the name and size, other text is read as a byte
 * offset and answered with the chunk that begins there. The tests for peer addresses and for the
 * label send no request of their own.
 */
#include "dialogsendprojecttocontrol.h"
#include "udppeer.h"

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The designer's project server, asked over loopback like the phone app and
// the viewer ask it.
class TestProjectServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void twoClientsAtOnce();
    void unreadablePackage();
    void nameOutsideLatin1();
    void localPeers_data();
    void localPeers();
    void addressLabel();

private:
    QByteArray ask(const QByteArray &request, UdpPeer *peer = nullptr);
    QProgressBar *bar() const { return m_dialog->findChild<QProgressBar *>("progressBar"); }

    // First among the members, so it is destroyed last: the lock is given up only after the dialog
    // and its socket are gone.
    TransferPortLock m_portLock;
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<DialogSendProjectToControl> m_dialog;
    QByteArray m_package;
    UdpPeer m_client;
};

// Byte i is (7 * i + i / 256) mod 256. The second term keeps the blocks of 256 bytes apart: byte 0
// is 0 and byte 256 is 1, where 7 * i alone would give 0 for both. A chunk taken 256 bytes too far
// therefore does not compare equal.
static QByteArray patternBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xff);
    return bytes;
}

void TestProjectServer::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_package = patternBytes(5000);
    QFile f(m_dir->filePath("temp.~tmp"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(m_package);
    f.close();
    QVERIFY(waitForFreePort(DialogSendProjectToControl::serverPort));
    m_dialog.reset(new DialogSendProjectToControl);
    m_dialog->setProject("Haus", f.fileName());
    QUdpSocket probe; // fails while the dialog holds the port
    QVERIFY2(!probe.bind(QHostAddress::AnyIPv4, DialogSendProjectToControl::serverPort), "server port not bound");
    QVERIFY(m_client.bind());
}

void TestProjectServer::cleanup()
{
    // The dialog goes first to release the server port for the next init. The client is closed as
    // well, because a socket that is still bound cannot be bound again.
    m_dialog.reset();
    m_client.socket.close();
}

// A failure comes back as text in angle brackets, so the comparing test shows it as the actual
// value. An empty reply is a real answer: receive returns true for a datagram of no bytes, and the
// result is then empty, not "<no answer>".
QByteArray TestProjectServer::ask(const QByteArray &request, UdpPeer *peer)
{
    if (!peer)
        peer = &m_client;
    peer->send(request, DialogSendProjectToControl::serverPort);
    QByteArray reply;
    quint16 from = 0;
    if (!peer->receive(&reply, &from))
        return "<no answer>";
    if (from != DialogSendProjectToControl::serverPort)
        return "<answer from another port>";
    return reply;
}

void TestProjectServer::answers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("offset"); // of the expected chunk
    // Percent of the 5000 bytes, cut to a whole number: offset 2048 gives 40.96, so 40, and 4900
    // gives 98.
    QTest::addColumn<int>("barValue"); // -1: left as it was

    QTest::newRow("start") << QByteArray("START") << true << 0 << 0;
    QTest::newRow("start with its zero byte") << QByteArray("START\0", 6) << true << 0 << 0;
    QTest::newRow("lower case") << QByteArray("start") << false << 0 << 0;
    QTest::newRow("line end") << QByteArray("START\n") << false << 0 << 0;
    QTest::newRow("trailing blank") << QByteArray("START ") << false << 0 << 0;
    QTest::newRow("offset 0") << QByteArray("0") << false << 0 << 0;
    QTest::newRow("blanks around") << QByteArray(" 2048 ") << false << 2048 << 40;
    QTest::newRow("last 100 bytes") << QByteArray("4900") << false << 4900 << 98;
    QTest::newRow("at the end") << QByteArray("5000") << false << 5000 << 100;
    // No bytes lie at 6000, so mid gives an empty chunk, and the bar keeps its place. The negative
    // row names 5000 for the same reason: it stands for an empty answer, not for a position taken
    // from the request.
    QTest::newRow("past the end") << QByteArray("6000") << false << 6000 << -1;
    QTest::newRow("negative") << QByteArray("-1") << false << 5000 << -1;
    QTest::newRow("garbage") << QByteArray("abc") << false << 0 << 0;
    QTest::newRow("digits then garbage") << QByteArray("12x") << false << 0 << 0;
    QTest::newRow("beyond 32 bits") << QByteArray("2147483648") << false << 0 << 0;
    QTest::newRow("zero byte ends the text") << QByteArray("100\0xyz", 7) << false << 100 << 2;
    // Only the first 4096 bytes are read: the "x" after them is never seen.
    QTest::newRow("longer than 4096 bytes")
        << (QByteArray("100") + QByteArray(4093, ' ') + "x") << false << 100 << 2;
}

void TestProjectServer::answers()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, start);
    QFETCH(int, offset);
    QFETCH(int, barValue);

    // A chunk before the request, so a negative offset would be answered
    // from a stale position if it were taken at all.
    QCOMPARE(ask("0"), m_package.left(DialogSendProjectToControl::chunkSize));
    // No row expects 7, so a bar left alone can be told from one that the request set to 0.
    bar()->setValue(7);
    const QByteArray reply = ask(request);
    if (start)
        QCOMPARE(reply, QByteArray("Haus=5000"));
    else
        QCOMPARE(reply, m_package.mid(offset, DialogSendProjectToControl::chunkSize));
    QCOMPARE(bar()->value(), barValue < 0 ? 7 : barValue);
}

void TestProjectServer::twoClientsAtOnce()
{
    // Two clients fetch the whole package with their requests interleaved;
    // each answer goes back to the port that asked.
    UdpPeer second;
    QVERIFY(second.bind());
    QCOMPARE(ask("START"), QByteArray("Haus=5000"));
    QCOMPARE(ask("START", &second), QByteArray("Haus=5000"));
    QByteArray first, other;
    while (first.size() < m_package.size() || other.size() < m_package.size()) {
        if (first.size() < m_package.size())
            first += ask(QByteArray::number(first.size()));
        if (other.size() < m_package.size())
            other += ask(QByteArray::number(other.size()), &second);
        QVERIFY(first.size() <= m_package.size() && other.size() <= m_package.size());
    }
    QCOMPARE(first, m_package);
    QCOMPARE(other, m_package);
    // Nothing more: the dialog answers as it reads a request, and datagrams
    // on 127.0.0.1 are there once sent.
    QVERIFY(!m_client.socket.hasPendingDatagrams());
    QVERIFY(!second.socket.hasPendingDatagrams());
}

void TestProjectServer::unreadablePackage()
{
    m_dialog->setProject("Leer", m_dir->filePath("missing.kvod"));
    // A file that cannot be read counts as size 0, and a request for a chunk still gets a
    // datagram, with no bytes in it. Silence would show as "<no answer>".
    QCOMPARE(ask("START"), QByteArray("Leer=0"));
    QCOMPARE(ask("0"), QByteArray());
    QCOMPARE(ask("10"), QByteArray());
}

void TestProjectServer::nameOutsideLatin1()
{
    m_dialog->setProject(QString::fromUtf8("Küche\u20ac"), m_dir->filePath("temp.~tmp"));
    // Latin-1 has ü as byte fc but no euro sign, which becomes '?'. The literal is split because
    // the c of "che" is a hex digit and would be read into the escape.
    QCOMPARE(ask("START"), QByteArray("K\xfc" "che?=5000"));
}

void TestProjectServer::localPeers_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("local");

    QTest::newRow("loopback") << "127.0.0.1" << true;
    QTest::newRow("other loopback") << "127.8.9.10" << true;
    QTest::newRow("mapped loopback") << "::ffff:127.0.0.1" << true;
    QTest::newRow("IPv6 loopback") << "::1" << true;
    QTest::newRow("same subnet") << "192.168.10.77" << true;
    QTest::newRow("mapped same subnet") << "::ffff:192.168.10.77" << true;
    QTest::newRow("neighbouring subnet") << "192.168.11.77" << false;
    QTest::newRow("far away") << "8.8.8.8" << false;
    QTest::newRow("IPv6 same prefix") << "fd00:1::99" << true;
    QTest::newRow("IPv6 elsewhere") << "2001:db8::1" << false;
}

void TestProjectServer::localPeers()
{
    QFETCH(QString, sender);
    QFETCH(bool, local);
    QNetworkAddressEntry v4;
    v4.setIp(QHostAddress("192.168.10.5"));
    v4.setPrefixLength(24);
    QNetworkAddressEntry v6;
    v6.setIp(QHostAddress("fd00:1::2"));
    v6.setPrefixLength(64);
    QCOMPARE(DialogSendProjectToControl::isLocalPeer(QHostAddress(sender), {v4, v6}), local);
}

void TestProjectServer::addressLabel()
{
    // The port, then the IPv4 addresses only, each followed by ", ".
    const QString text = m_dialog->findChild<QLabel *>("label")->text();
    const QString head = "<b>Upload zu einem Control:</b><br />Port: 64402<br />IP:";
    QVERIFY2(text.startsWith(head), qPrintable(text));
    QVERIFY2(QRegularExpression("^(\\d+\\.\\d+\\.\\d+\\.\\d+, )*$").match(text.mid(head.size())).hasMatch(),
             qPrintable(text));
}

QTEST_MAIN(TestProjectServer)
#include "tst_projectserver.moc"
