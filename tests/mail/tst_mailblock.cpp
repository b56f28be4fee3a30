/*
 * Tests the MAIL block along the way a mail takes: reading the smtp settings file, filling the
 * placeholders of the text, and making one SMTP sender per rising edge of input 0. Each test has
 * its own temporary config root, into which writeSettings() puts the file. One test sends through
 * a real SmtpPeer and has to start it first, since the settings need its port. Another points the
 * block at a closed port, so that its senders stay pending.
 */
#include "blockfactory.h"
#include "blockhost.h"
#include "closedport.h"
#include "logicmodul_mail.h"
#include "smtppeer.h"
#include "systempaths.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

class TestMailBlock : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void construction();
    void settings_data();
    void settings();
    void body_data();
    void body();
    void sendsOnRisingEdge();
    void limitsPendingSenders();

private:
    void writeSettings(const QByteArray &content);
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestMailBlock::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    SystemPaths::setConfigRoot(m_dir->path());
}

void TestMailBlock::cleanup()
{
    SystemPaths::restoreDefaults();
    SMTP::setTickInterval(1000);
}

void TestMailBlock::writeSettings(const QByteArray &content)
{
    // The file is closed, and so flushed, when f goes out of scope; a block that reads it after
    // this call finds the whole content.
    QFile f(SystemPaths::configFile("smtp"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

void TestMailBlock::construction()
{
    QScopedPointer<LogicModul> block(createLogicModul("MAIL", "MAIL1", 0, 0));
    QVERIFY(block);
    QCOMPARE(block->typeName(), QString("MAIL"));
    QCOMPARE(block->inputCount, 5);
    QCOMPARE(block->outputCount, 0);
    QCOMPARE(block->input(0)->type(), 0);
    for (int i = 1; i < 5; ++i)
        QCOMPARE(block->input(i)->type(), 1);
    QCOMPARE(block->descriptors.size(), 3);
    const QStringList keys{"TO", "SUBJECT", "MSG"};
    const QStringList labels{"Empfänger", "Betreff", "Nachricht"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(block->descriptors.at(i)->key, keys.at(i));
        QCOMPARE(block->descriptors.at(i)->label, labels.at(i));
        QCOMPARE(block->descriptors.at(i)->kind, 0);
        QCOMPARE(block->descriptors.at(i)->defaultValue, QString());
    }
}

void TestMailBlock::settings_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file at all
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("from");

    QTest::newRow("no file") << QByteArray() << 0 << "127.0.0.1" << 25 << "127.0.0.1" << "trosal" << "NOONE";
    QTest::newRow("all keys")
        << QByteArray("type=ssl\nserver=mail.example.org\nport=465\nusername=me\npassword=pw\nfrom=me@example.org\n")
        << 2 << "mail.example.org" << 465 << "me" << "pw" << "me@example.org";
    QTest::newRow("starttls") << QByteArray("type=tls\n") << 1 << "127.0.0.1" << 25 << "127.0.0.1" << "trosal"
                              << "NOONE";
    // The type is case-sensitive: "ssl" gives 2 and "tls" gives 1, while "TLS" and an empty value
    // fall back to 0.
    QTest::newRow("upper-case type") << QByteArray("type=TLS\n") << 0 << "127.0.0.1" << 25 << "127.0.0.1"
                                     << "trosal" << "NOONE";
    QTest::newRow("empty type") << QByteArray("type=\n") << 0 << "127.0.0.1" << 25 << "127.0.0.1" << "trosal"
                                << "NOONE";
    // A port that is present but not a number gives 0, not the default 25 of a missing key.
    QTest::newRow("port not a number") << QByteArray("port=smtp\n") << 0 << "127.0.0.1" << 0 << "127.0.0.1"
                                       << "trosal" << "NOONE";
    // Values with commas must come back whole, spaces included; QSettings, for one, would split
    // them into a string list. The row also shows that keys under [General] are found like those
    // without a section.
    QTest::newRow("comma in values")
        << QByteArray("[General]\nfrom=Haus, Keller <k@example.org>\npassword=a,b, c\n") << 0 << "127.0.0.1" << 25
        << "127.0.0.1" << "a,b, c" << "Haus, Keller <k@example.org>";
}

void TestMailBlock::settings()
{
    QFETCH(QByteArray, file);
    // Null and empty differ here: a null array leaves the file out, to test the defaults.
    if (!file.isNull())
        writeSettings(file);
    const MailSettings s = MailSettings::read(SystemPaths::configFile("smtp"));
    QTEST(int(s.type), "type");
    QTEST(s.server, "server");
    QTEST(s.port, "port");
    QTEST(s.username, "username");
    QTEST(s.password, "password");
    QTEST(s.from, "from");
}

void TestMailBlock::body_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // {IN1} to {IN4} stand for inputs 1 to 4, since input 0 is the trigger. Values get two
    // decimals, so 21.456 becomes 21.46, and input 4, which body() never sets, gives 0.00.
    QTest::newRow("twice") << "{IN1} und {IN1}" << "21.46 und 21.46";
    QTest::newRow("all four") << "{IN1}/{IN2}/{IN3}/{IN4}" << "21.46/3.00/-1.50/0.00";
    // Wrong number, lower case, inner space or missing brace: the text stays as it is.
    QTest::newRow("not placeholders") << "{IN5} {in1} {IN 1} {IN2" << "{IN5} {in1} {IN 1} {IN2";
}

void TestMailBlock::body()
{
    QFETCH(QString, text);
    LogicModul_MAIL block("MAIL1", 0, 0);
    block.setOption("MSG", text);
    block.input(1)->setValue(21.456);
    block.input(2)->setValue(3.0);
    block.input(3)->setValue(-1.5);
    QTEST(block.body(), "expected");
    // The placeholders are filled in a copy; the stored option must keep them for the next mail.
    QCOMPARE(block.option("MSG"), text);
}

// One mail per rising edge through a real server; finished senders leave the
// list one tick after they are done.
void TestMailBlock::sendsOnRisingEdge()
{
    SmtpPeer peer;
    QVERIFY(peer.start("plain", "kalvo", "geheim"));
    writeSettings("server=127.0.0.1\nport=" + QByteArray::number(peer.port()) +
                  "\nusername=kalvo\npassword=geheim\nfrom=haus@example.org\n");

    LogicModul_MAIL *block = new LogicModul_MAIL("MAIL1", 0, 0);
    BlockHost host({block});
    QScopedPointer<LogicModul> owner(block);
    block->setOption("TO", "ich@example.org");
    block->setOption("SUBJECT", "Temperatur");
    block->setOption("MSG", "Aussen: {IN1} Grad");
    block->input(1)->setValue(21.456);
    host.start();

    block->input(0)->setValue(true); // already high in the first tick
    QVERIFY(host.step());
    // MAIL_COUNT lags one step behind the list: it still says 0 while the list already holds the
    // new sender, and 1 from the next step on.
    QCOMPARE(block->option("MAIL_COUNT"), QString("0"));
    QCOMPARE(block->senders().size(), 1);
    for (int i = 0; i < 20; ++i)
        host.step(); // held high: no further mail
    QCOMPARE(block->option("MAIL_COUNT"), QString("1"));
    QCOMPARE(block->senders().size(), 1);

    // A QPointer turns null when its object is deleted, which is how the deletion is seen further
    // down.
    QPointer<SMTP> sender = block->senders().first();
    QTRY_COMPARE_WITH_TIMEOUT(sender->status(), 3, 9000);
    // The server's report comes through a pipe from another process and can arrive later than the
    // status change, so it is waited for as well.
    QTRY_COMPARE(peer.events("mail").size(), 1);
    host.step(); // counts the finished sender once more, then deletes it
    QCOMPARE(block->option("MAIL_COUNT"), QString("1"));
    QVERIFY(sender.isNull());
    host.step();
    QCOMPARE(block->option("MAIL_COUNT"), QString("0"));

    const QJsonObject mail = peer.events("mail").first();
    QCOMPARE(mail.value("from").toString(), QString("haus@example.org"));
    QCOMPARE(mail.value("to").toArray().first().toString(), QString("ich@example.org"));
    QCOMPARE(mail.value("data").toString(), QString("From:<haus@example.org>\r\nTo:<ich@example.org>\r\n"
                                                    "Subject:Temperatur\r\n\r\nAussen: 21.46 Grad\r\n"));

    // Low for a tick, then high again: the second mail, with the settings
    // file read anew.
    writeSettings("server=127.0.0.1\nport=" + QByteArray::number(peer.port()) +
                  "\nusername=kalvo\npassword=geheim\nfrom=keller@example.org\n");
    // The low step is needed, as the block reacts to the change from low to high and not to the
    // level.
    block->input(0)->setValue(false);
    host.step();
    QCOMPARE(block->senders().size(), 0);
    block->input(0)->setValue(true);
    host.step();
    QCOMPARE(block->senders().size(), 1);
    // The peer keeps its earlier events, so the second mail makes the total 2 and is the last in
    // the list.
    QTRY_COMPARE_WITH_TIMEOUT(peer.events("mail").size(), 2, 9000);
    QCOMPARE(peer.events("mail").last().value("from").toString(), QString("keller@example.org"));
    host.stop();
}

void TestMailBlock::limitsPendingSenders()
{
    const ClosedPort closed;
    writeSettings("server=127.0.0.1\nport=" + QByteArray::number(closed.port()) + "\n");
    // Declared outside the inner scope so that it outlives the block and can be checked after the
    // block is gone.
    QPointer<SMTP> first;
    {
        LogicModul_MAIL block("MAIL1", 0, 0);
        // Seven rising edges against a limit of five: the last two add nothing to the list.
        // Nothing listens on the port, so no sender can finish and make room.
        for (int edge = 0; edge < 7; ++edge) {
            block.input(0)->setValue(true);
            block.execute();
            block.input(0)->setValue(false);
            block.execute();
        }
        QCOMPARE(block.senders().size(), 5);
        QCOMPARE(block.option("MAIL_COUNT"), QString("5"));
        first = block.senders().first();
        QVERIFY(first);
    }
    QVERIFY(first.isNull()); // the block's senders go with it
}

QTEST_MAIN(TestMailBlock)
#include "tst_mailblock.moc"
