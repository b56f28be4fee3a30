/*
 * Tests the IRCP block both as a local pair, which passes values inside the process, and over the
 * network, through one shared client and the test server. block() builds a configured instance, a
 * BlockHost steps the instances in list order, and the receiver's output and its COUNT option show
 * what arrived. The client and the clock belong to the process, not to a block, so init() and
 * cleanup() reset them around each test. Network tests write their settings before a block is
 * initialised.
 */
#include "blockfactory.h"
#include "blockhost.h"
#include "clock.h"
#include "ircpclient.h"
#include "ircpserver.h"
#include "logicmodul_ircp.h"
#include "systempaths.h"

#include <QTemporaryDir>
#include <QtTest>

class TestIrcpBlock : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void construction();
    void defaultBlockHalts();
    void localValue_data();
    void localValue();
    void localValueInEveryRun();
    void networkSenderLeavesZeroCell();
    void networkRoundTrip();
    void groupEvents_data();
    void groupEvents();

private:
    void writeSettings(const QByteArray &content);
    LogicModul_IRCP *block(const QString &id, bool receiver, bool local, const QString &name);
    QScopedPointer<QTemporaryDir> m_dir;
    // Owns the blocks, so that cleanup() frees them even when a failed check ends a test early.
    QList<LogicModul *> m_blocks;
};

void TestIrcpBlock::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    SystemPaths::setConfigRoot(m_dir->path());
    LogicModul_IRCP::resetProcessState();
    // Two seconds before midnight, so that networkRoundTrip() crosses the date change when it
    // advances the clock.
    Clock::setFixed(QDateTime(QDate(2020, 5, 4), QTime(23, 59, 58)));
}

void TestIrcpBlock::cleanup()
{
    qDeleteAll(m_blocks);
    // qDeleteAll leaves the pointers in the list; without clear() the next cleanup would delete
    // them again.
    m_blocks.clear();
    LogicModul_IRCP::resetProcessState();
    Clock::useSystemClock();
    SystemPaths::restoreDefaults();
}

void TestIrcpBlock::writeSettings(const QByteArray &content)
{
    QFile f(SystemPaths::configFile("ircp"));
    // A failed check leaves only this helper; the calling test runs on. The file is closed, and so
    // written out, when f goes out of scope.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

LogicModul_IRCP *TestIrcpBlock::block(const QString &id, bool receiver, bool local, const QString &name)
{
    auto *b = new LogicModul_IRCP(id, 0, 0);
    b->setOption("INOUT", receiver ? "1" : "0");
    b->setOption("LOKAL", local ? "1" : "0");
    b->setOption("NAME", name);
    m_blocks << b;
    return b;
}

void TestIrcpBlock::construction()
{
    QScopedPointer<LogicModul> b(createLogicModul("IRCP", "IRCP1", 0, 0));
    QVERIFY(qobject_cast<LogicModul_IRCP *>(b.data()));
    QCOMPARE(b->typeName(), QString("IRCP"));
    QCOMPARE(b->inputCount, 1);
    QCOMPARE(b->outputCount, 1);
    QCOMPARE(b->input(0)->type(), 1);
    QCOMPARE(b->output(0)->type(), 1);
    QCOMPARE(b->descriptors.size(), 3);
    QCOMPARE(b->descriptors.at(0)->key, QString("INOUT"));
    QCOMPARE(b->descriptors.at(0)->kind, 4);
    QCOMPARE(b->descriptors.at(0)->label, QString("Als Empfänger benutzen"));
    QCOMPARE(b->descriptors.at(1)->key, QString("LOKAL"));
    QCOMPARE(b->descriptors.at(2)->key, QString("NAME"));
    QCOMPARE(b->descriptors.at(2)->defaultValue, QString("NO_NAME"));
    // COUNT is missing until a block takes its first group value, so its absence shows that
    // nothing arrived.
    QVERIFY(!b->options.contains("COUNT"));
}

void TestIrcpBlock::defaultBlockHalts()
{
    auto *b = new LogicModul_IRCP("IRCP1", 0, 0);
    m_blocks << b;
    BlockHost host({b});
    host.start();
    // Without any options set the block acts as a local receiver. No sender exists for it, so the
    // first step halts the run.
    QVERIFY(!host.step());
    QCOMPARE(host.haltMessage(), QString("Empfänger ohne Sender (IRCP Lokal)"));
    host.stop();
    QVERIFY(!b->halt);
}

void TestIrcpBlock::localValue_data()
{
    QTest::addColumn<bool>("receiverFirst");
    QTest::addColumn<double>("firstTick");
    // With the sender first, its value arrives within the same tick. With the receiver first, the
    // receiver runs before anything is written, gives 0.0 and catches up one tick later.
    QTest::newRow("receiver after sender") << false << 3.5;
    QTest::newRow("receiver before sender") << true << 0.0;
}

void TestIrcpBlock::localValue()
{
    QFETCH(bool, receiverFirst);
    LogicModul_IRCP *sender = block("IRCP1", false, true, "T1");
    LogicModul_IRCP *receiver = block("IRCP2", true, true, "T1");
    BlockHost host(receiverFirst ? QList<LogicModul *>{receiver, sender} : QList<LogicModul *>{sender, receiver});
    sender->input(0)->setValue(3.5);
    host.start();
    QVERIFY(host.step());
    QTEST(receiver->output(0)->value(), "firstTick");
    QVERIFY(host.step());
    QCOMPARE(receiver->output(0)->value(), 3.5);
    sender->input(0)->setValue(-1.0);
    // Two ticks suffice for both orders: a receiver that runs first still sees 3.5 in the first
    // and gets -1.0 in the second.
    host.run(2);
    QCOMPARE(receiver->output(0)->value(), -1.0);
    host.stop();
}

void TestIrcpBlock::localValueInEveryRun()
{
    LogicModul_IRCP *sender = block("IRCP1", false, true, "T1");
    LogicModul_IRCP *receiver = block("IRCP2", true, true, "T1");
    BlockHost host({sender, receiver});
    sender->input(0)->setValue(7.0);
    for (int run = 0; run < 2; ++run) {
        host.start();
        // In the second run this shows that a start sets the output back; otherwise it would still
        // be 7.0.
        QCOMPARE(receiver->output(0)->value(), 0.0);
        QCOMPARE(host.run(3), 3);
        QCOMPARE(receiver->output(0)->value(), 7.0);
        host.stop();
    }

    // A receiver whose sender is gone halts in the next run.
    sender->setOption("NAME", "T2");
    host.start();
    // The sender now serves T2, which leaves the receiver of T1 without a partner.
    QVERIFY(!host.step());
    QCOMPARE(host.haltedBlock(), receiver);
    host.stop();
}

void TestIrcpBlock::networkSenderLeavesZeroCell()
{
    writeSettings("[ircp]\nhost=127.0.0.1\nport=1\n"); // nobody there
    LogicModul_IRCP *sender = block("IRCP1", false, false, "T1");
    LogicModul_IRCP *receiver = block("IRCP2", true, true, "T1");
    BlockHost host({sender, receiver});
    sender->input(0)->setValue(5.0);
    host.start();
    QCOMPARE(host.run(3), 3);
    // The network sender's name is enough to keep the local receiver from halting, but its value
    // 5.0 does not reach the local side, so the output stays 0.0.
    QCOMPARE(receiver->output(0)->value(), 0.0);
    QVERIFY(LogicModul_IRCP::sharedClient());
    QVERIFY(!LogicModul_IRCP::sharedClient()->loggedIn);
    host.stop();
}

void TestIrcpBlock::networkRoundTrip()
{
    IrcpServer server;
    // The server must exist before the settings are written, because its port is only known once
    // it listens.
    writeSettings("[ircp]\ngroup=haus\nhost=127.0.0.1\nport=" + QByteArray::number(server.port()) + "\n");
    LogicModul_IRCP *sender = block("IRCP1", false, false, "T1");
    LogicModul_IRCP *receiver = block("IRCP2", true, false, "T1");
    LogicModul_IRCP *other = block("IRCP3", true, false, "T2");
    BlockHost host({sender, receiver, other});
    sender->input(0)->setValue(3.5);
    host.start();
    QTRY_COMPARE(server.connections(), 1); // only the first block connects
    IRCPClient *client = LogicModul_IRCP::sharedClient();
    QVERIFY(client);

    QTRY_VERIFY(client->loggedIn);
    QVERIFY(host.step()); // the one join, nothing else
    QTRY_COMPARE(server.countLines("IRCPS join haus"), 1);
    // The first step is used up by the join; the value goes out with the second.
    QCOMPARE(server.countLines("IRCPG haus state T1 3.5"), 0);
    QVERIFY(host.step());
    // The value travels from the sender to the server and comes back over the same connection,
    // with the login name added, before the receiver takes it.
    QTRY_COMPARE(receiver->output(0)->value(), 3.5);
    QCOMPARE(receiver->option("COUNT"), QString("1"));
    QCOMPARE(sender->option("COUNT"), QString("1")); // senders take group values too
    QVERIFY(!other->options.contains("COUNT"));
    QCOMPARE(other->output(0)->value(), 0.0);

    // Constant input: sent again once more than 4999 ms have passed, also
    // across midnight; a change goes out at once.
    Clock::advanceMSecs(4999); // 00:00:02.999
    QVERIFY(host.step());
    Clock::advanceMSecs(1);
    QVERIFY(host.step());
    // Now 5000 ms have passed since the first sending, which is over the limit, so there are two
    // lines: the first one and its repeat.
    QTRY_COMPARE(server.countLines("IRCPG haus state T1 3.5"), 2);
    sender->input(0)->setValue(1234567.0);
    QVERIFY(host.step());
    // Values are sent with six significant digits: 1234567 goes out as 1.23457e+06 and is read
    // back as 1234570.
    QTRY_COMPARE(receiver->output(0)->value(), 1234570.0);
    // Three lines so far: 3.5, its repeat and the changed value.
    QCOMPARE(receiver->option("COUNT"), QString("3"));
    host.stop();

    // The next run joins no more and counts each group line once.
    host.start();
    QVERIFY(host.step());
    sender->input(0)->setValue(2.0);
    QVERIFY(host.step());
    QTRY_COMPARE(receiver->output(0)->value(), 2.0);
    // COUNT carries on from the last run, 3 + 1 = 4. A receiver connected to the client a second
    // time by the new start would count this line twice and reach 5.
    QCOMPARE(receiver->option("COUNT"), QString("4"));
    QCOMPARE(server.countLines("IRCPS join haus"), 1);
    QCOMPARE(server.connections(), 1);
    host.stop();
}

void TestIrcpBlock::groupEvents_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("data");
    QTest::addColumn<double>("output");
    QTest::addColumn<QString>("count");
    QTest::newRow("match") << "haus" << "state" << QStringList{"x", "T1", "12.5"} << 12.5 << "1";
    // The test sets the output to 9.0 beforehand, so 9.0 together with an empty count means the
    // event was ignored.
    QTest::newRow("other group") << "garten" << "state" << QStringList{"x", "T1", "12.5"} << 9.0 << "";
    QTest::newRow("other name") << "haus" << "state" << QStringList{"x", "T9", "12.5"} << 9.0 << "";
    QTest::newRow("upper-case event") << "haus" << "STATE" << QStringList{"x", "T1", "12.5"} << 9.0 << "";
    // The data must hold sender, variable name and value; with two words the value is missing.
    QTest::newRow("two data words") << "haus" << "state" << QStringList{"x", "T1"} << 9.0 << "";
    // Text that is no number still counts as a received value and sets the output to 0.0.
    QTest::newRow("not a number") << "haus" << "state" << QStringList{"x", "T1", "warm"} << 0.0 << "1";
}

void TestIrcpBlock::groupEvents()
{
    QFETCH(QString, group);
    QFETCH(QString, event);
    QFETCH(QStringList, data);
    writeSettings("[ircp]\ngroup=haus\nhost=127.0.0.1\nport=1\n");
    LogicModul_IRCP *receiver = block("IRCP1", true, false, "T1");
    // Called without a host, as only the shared client is needed. Nothing has to answer on port 1,
    // because the event is emitted by hand.
    receiver->init();
    receiver->output(0)->setValue(9.0);
    // The slot runs inside the emit, so the results can be checked without waiting.
    emit LogicModul_IRCP::sharedClient()->GroupEvent(group, event, data);
    QTEST(receiver->output(0)->value(), "output");
    QTEST(receiver->option("COUNT"), "count");
}

QTEST_MAIN(TestIrcpBlock)
#include "tst_ircpblock.moc"
