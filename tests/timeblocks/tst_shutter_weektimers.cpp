/*
 * Checks the shutter block ROLLO and the two week timers WEEKTIMER and WEBTIMER on a fixed clock.
 * The ROLLO cases run the block in a BlockHost and follow its two direction outputs through
 * commands, the run-time limit, a changed clock and restarts. The WEEKTIMER cases build the class
 * directly, call init() and read the fields it prepares from the options. The last test steps both
 * timers past their configured times to show that the output is left to whoever sets it from
 * outside.
 */
#include "blockhost.h"
#include "blocktest.h"
#include "clock.h"
#include "logicmodul.h"
#include "logicmodul_weektimer.h"

#include <QtTest>
#include <memory>

using namespace BlockTest;

class TestShutterWeekTimers : public FixedClockTest
{
    Q_OBJECT
private slots:
    void shape_data();
    void shape();

    void rolloCommands_data();
    void rolloCommands();
    void rolloRunTimeLimit();
    void rolloEdgeAtLimitStartsNewRun();
    void rolloClockSetBack();
    void rolloRunCarriesOverRestart();

    void weektimerPackedTimes_data();
    void weektimerPackedTimes();
    void weektimerDaysAndInitTime();
    void timersKeepOutsideValue_data();
    void timersKeepOutsideValue();
};

void TestShutterWeekTimers::shape_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QString>("declared");
    QTest::newRow("ROLLO") << "ROLLO" << 5 << 2 << "TIME=20:1:Rollo Zeit";
    QTest::newRow("WEEKTIMER") << "WEEKTIMER" << 0 << 1
                               << "NAME=:0:Bezeichnung|TIME1=000000:3:Einschaltzeit|TIME2=000000:3:Ausschaltzeit|"
                                  "MO=1:4:Montag|DI=1:4:Dienstag|MI=1:4:Mittwoch|DO=1:4:Donnerstag|"
                                  "FR=1:4:Freitag|SA=1:4:Samstag|SO=1:4:Sonntag";
    QTest::newRow("WEBTIMER") << "WEBTIMER" << 0 << 1 << "NAME=:0:Bezeichnung|ID=:1:Webtimer ID";
}

void TestShutterWeekTimers::shape()
{
    QFETCH(QString, type);
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    QFETCH(QString, declared);
    auto block = make(type);
    QCOMPARE(block->typeName(), type);
    QCOMPARE(block->inputCount, inputs);
    QCOMPARE(block->outputCount, outputs);
    QCOMPARE(describeOptions(*block), declared);
    // Each option has a descriptor, so a block that gained an option for its internal state would
    // fail here.
    QCOMPARE(block->options.size(), block->descriptors.size()); // no hidden options
}

// Each step is five input digits (inputs 1 to 5) and the two output digits
// expected after it; steps are 100 ms apart, far below the run-time limit.
void TestShutterWeekTimers::rolloCommands_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("start direction 1, held input is one command")
        << "20" << QStringList({"10000:10", "10000:10", "00000:10"});
    QTest::newRow("input 4 is direction 1") << "20" << QStringList({"00010:10"});
    QTest::newRow("input 2 starts direction 2") << "20" << QStringList({"01000:01"});
    // A command during a run stops it, whichever direction it asks for. The second 01000 finds the
    // shutter stopped and starts direction 2; the 00000 step between them is needed to make it a
    // new edge.
    QTest::newRow("opposite command stops, second one reverses")
        << "20" << QStringList({"10000:10", "00000:10", "01000:00", "00000:00", "01000:01"});
    QTest::newRow("same direction stops") << "20" << QStringList({"10000:10", "00000:10", "10000:00"});
    // Input 5 starts direction 2, as input 2 does, and input 3 stops it.
    QTest::newRow("stop input") << "20" << QStringList({"00001:01", "00000:01", "00100:00"});
    QTest::newRow("stop while stopped") << "20" << QStringList({"00100:00", "00000:00"});
    QTest::newRow("inputs 1 and 5 together: 5 decides") << "20" << QStringList({"10001:01"});
    QTest::newRow("inputs 2 and 3 together: stop") << "20" << QStringList({"01100:00"});
    // The limit is not applied in the step that starts the run. The next one, 100 ms later, is
    // past a limit of 0 and switches off, and the held input does not start again.
    QTest::newRow("zero run time: one step") << "0" << QStringList({"10000:10", "10000:00", "00000:00"});
    QTest::newRow("text run time counts as zero") << "lang" << QStringList({"01000:01", "00000:00"});
}

void TestShutterWeekTimers::rolloCommands()
{
    QFETCH(QString, time);
    QFETCH(QStringList, steps);
    auto block = make("ROLLO");
    block->setOption("TIME", time);
    BlockHost host({block.get()});
    host.start();
    for (int s = 0; s < steps.size(); ++s) {
        const QString in = steps[s].section(':', 0, 0);
        // Digit k belongs to input(k), which counts from 0, so "input 5" in the row names is
        // input(4).
        for (int k = 0; k < 5; ++k)
            block->input(k)->setValue(in[k] == '1');
        Clock::advanceMSecs(100);
        host.step();
        // A bool is formatted as 1 or 0, which gives the same two digits as the expected part of
        // the step.
        const QString out = QString("%1%2").arg(block->output(0)->isTrue()).arg(block->output(1)->isTrue());
        QVERIFY2(out == steps[s].section(':', 1, 1), qPrintable(QString("step %1: %2").arg(s).arg(out)));
    }
}

void TestShutterWeekTimers::rolloRunTimeLimit()
{
    auto block = make("ROLLO");
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true);
    host.step();
    QVERIFY(block->output(0)->isTrue());
    // 19.99 s of the default 20 s; 10 ms more reach the limit exactly and end the run although the
    // input is still held.
    Clock::advanceMSecs(19990);
    host.step();
    QVERIFY(block->output(0)->isTrue());
    Clock::advanceMSecs(10);
    host.step();
    QVERIFY(!block->output(0)->isTrue());
    QVERIFY(!block->output(1)->isTrue());
}

void TestShutterWeekTimers::rolloEdgeAtLimitStartsNewRun()
{
    auto block = make("ROLLO");
    block->setOption("TIME", "2");
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true);
    host.step();
    block->input(0)->setValue(false);
    Clock::advanceMSecs(1000);
    // A step with the input low, so that raising it again below is an edge.
    host.step();
    Clock::advanceMSecs(1000);
    // The limit is dealt with before the command. In the other order this edge would count as the
    // same direction during a run and stop the shutter. The new run then has its own full 2 s,
    // shown at 1990 and 2000 ms.
    block->input(0)->setValue(true); // in the step that reaches the limit
    host.step();
    QVERIFY(block->output(0)->isTrue());
    Clock::advanceMSecs(1990);
    host.step();
    QVERIFY(block->output(0)->isTrue());
    Clock::advanceMSecs(10);
    host.step();
    QVERIFY(!block->output(0)->isTrue());
}

void TestShutterWeekTimers::rolloClockSetBack()
{
    auto block = make("ROLLO");
    BlockHost host({block.get()});
    host.start();
    block->input(1)->setValue(true);
    host.step();
    QVERIFY(block->output(1)->isTrue());
    // The run started at noon, and the distance to that moment counts in either direction: 19 s
    // earlier it still runs, 20 s earlier it has reached the limit. A clock set back therefore
    // cannot keep the shutter running on and on.
    Clock::setFixed(noon.addSecs(-19));
    host.step();
    QVERIFY(block->output(1)->isTrue());
    Clock::setFixed(noon.addSecs(-20));
    host.step();
    QVERIFY(!block->output(1)->isTrue());
}

void TestShutterWeekTimers::rolloRunCarriesOverRestart()
{
    auto block = make("ROLLO");
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true);
    host.step();
    host.stop();
    Clock::advanceMSecs(5000);
    host.start();
    // 5 s of the 20 have passed. Had the held input been taken as a new edge, it would have
    // stopped the run.
    host.step(); // still running, and the held input is no new command
    QVERIFY(block->output(0)->isTrue());
    host.stop();
    Clock::advanceMSecs(60000);
    host.start();
    // 65 s since the start by now, as the time between stop and start counts too.
    host.step(); // the left-over run has passed its limit
    QVERIFY(!block->output(0)->isTrue());
}

void TestShutterWeekTimers::weektimerPackedTimes_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::addColumn<int>("onTime");
    QTest::addColumn<int>("offTime");
    QTest::addColumn<bool>("overnight");
    // Times are packed as hour * 65536 + minute * 256 + second, so plain integers compare in time
    // order: 06:30:00 is 393216 + 7680 = 400896. "overnight" means that the on time is greater
    // than the off time; equal times are not overnight.
    QTest::newRow("day") << "063000" << "220000" << (6 * 65536 + 30 * 256) << 22 * 65536 << false;
    QTest::newRow("overnight") << "220000" << "063000" << 22 * 65536 << (6 * 65536 + 30 * 256) << true;
    QTest::newRow("equal") << "120000" << "120000" << 12 * 65536 << 12 * 65536 << false;
    QTest::newRow("seconds count") << "000001" << "000000" << 1 << 0 << true;
    // Missing digits count as 0: "0630" is 06:30:00 and an empty text is midnight.
    QTest::newRow("short text") << "0630" << "" << (6 * 65536 + 30 * 256) << 0 << true;
    // Each pair of digits is read by itself, so "ab" gives hour 0 while 30 and 15 are kept.
    QTest::newRow("non-numeric pair") << "ab3015" << "23xx59" << (30 * 256 + 15) << (23 * 65536 + 59) << false;
}

void TestShutterWeekTimers::weektimerPackedTimes()
{
    QFETCH(QString, on);
    QFETCH(QString, off);
    QFETCH(int, onTime);
    QFETCH(int, offTime);
    QFETCH(bool, overnight);
    LogicModul_WEEKTIMER block("WEEKTIMER1", -1, -1);
    block.setOption("TIME1", on);
    block.setOption("TIME2", off);
    // The packed fields are worked out here from the options, so the options have to be set first.
    block.init();
    QCOMPARE(block.onTime, onTime);
    QCOMPARE(block.offTime, offTime);
    QCOMPARE(block.overnight, overnight);
}

void TestShutterWeekTimers::weektimerDaysAndInitTime()
{
    LogicModul_WEEKTIMER block("WEEKTIMER1", -1, -1);
    block.setOption("SO", "0");
    block.setOption("MI", "0");
    Clock::setFixed(QDateTime(noon.date(), QTime(7, 8, 9)));
    block.init();
    // Sunday is stored twice, at index 0 and index 7, with Monday to Saturday at 1 to 6. Switching
    // off SO and MI therefore clears entries 0, 3 and 7.
    QCOMPARE(QList<int>(std::begin(block.days), std::end(block.days)), QList<int>({0, 1, 1, 0, 1, 1, 1, 0}));
    QCOMPARE(block.initTime, QTime(7, 8, 9));
    QCOMPARE(block.initTimePacked, 7 * 65536 + 8 * 256 + 9);

    // init prepares anew from the current options.
    block.setOption("SO", "1");
    block.setOption("TIME1", "010203");
    block.init();
    QCOMPARE(block.days[0], 1);
    QCOMPARE(block.days[7], 1);
    // One byte each for hour, minute and second, so 01:02:03 reads as 0x010203 in hex.
    QCOMPARE(block.onTime, 0x010203);
}

void TestShutterWeekTimers::timersKeepOutsideValue_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("WEEKTIMER") << "WEEKTIMER";
    QTest::newRow("WEBTIMER") << "WEBTIMER";
}

// Neither block switches by the clock: the output is what was last put
// there from outside, even across the configured on and off times.
void TestShutterWeekTimers::timersKeepOutsideValue()
{
    QFETCH(QString, type);
    Clock::setFixed(QDateTime(noon.date(), QTime(5, 59, 0)));
    auto block = make(type);
    block->setOption("TIME1", "060000");
    block->setOption("TIME2", "061000");
    block->setOption("ID", "3");
    BlockHost host({block.get()});
    host.start();
    // 12 steps of 10 s lead from 05:59:00 to 06:01:00, past the on time of 06:00.
    for (int i = 0; i < 12; ++i) {
        Clock::advanceMSecs(10000);
        host.step();
        QVERIFY(!block->output(0)->isTrue());
    }
    block->output(0)->setValue(true);
    // Ten more minutes, to 06:11:00 and so past the off time of 06:10, with the output still as it
    // was set.
    for (int i = 0; i < 60; ++i) {
        Clock::advanceMSecs(10000);
        host.step();
        QVERIFY(block->output(0)->isTrue());
    }
}

QTEST_GUILESS_MAIN(TestShutterWeekTimers)
#include "tst_shutter_weektimers.moc"
