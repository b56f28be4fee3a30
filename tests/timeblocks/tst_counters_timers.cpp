/*
 * Checks the COUNT, TIMER, TAKT, DELAY and IMPULS blocks step by step against a clock that moves
 * only when a test moves it. A case makes a block, sets its options, puts it in a BlockHost and
 * starts that, then alternates between setting inputs and stepping. Results are read from the
 * outputs and from options such as "CUR_COUNT", in which the blocks publish their running state.
 * Since edges are found by comparing steps, an input has to be stepped low before it can give
 * another rising edge.
 */
#include "blockhost.h"
#include "blocktest.h"
#include "clock.h"
#include "logicmodul.h"

#include <QtTest>
#include <memory>

using namespace BlockTest;

// Counters and timers run on the fixed clock: every step is preceded by an
// explicit advance, so each case states exactly how much time has passed.
class TestCountersTimers : public FixedClockTest
{
    Q_OBJECT
private slots:
    void shape_data();
    void shape();

    void countLimit_data();
    void countLimit();
    void countClearAndLoweredLimit();

    void timerPulseAndSeconds();
    void timerRetrigger();
    void timerStartAndStopEdges();
    void timerNonPositiveSeconds_data();
    void timerNonPositiveSeconds();
    void timerAcrossMidnight();
    void timerResumesAfterRestart();

    void taktPhase_data();
    void taktPhase();

    void delayZeroFollowsAtOnce();
    void delayShortPulseNeverSwitches();
    void delayCountdownOptions();
    void delayCatchUpAfterLongPause();
    void delayPendingCountdownSurvivesRestart();
    void delayNegativeNeverSwitches();

    void impulsEdges_data();
    void impulsEdges();

private:
    // The clock moves before the step, so the block sees the new time in that step. Tests that
    // need an edge at an exact time call host.step() directly and avoid the extra 10 ms.
    void step(BlockHost &host, qint64 ms = 10)
    {
        Clock::advanceMSecs(ms);
        host.step();
    }
};

void TestCountersTimers::shape_data()
{
    // "declared" keeps the order of declaration, while "query" is sorted by name: IMPULS declares
    // UP before DOWN but lists DOWN as VAR0. CUR_COUNTER and CUR_COUNT appear in the query alone
    // because they are hidden.
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("query"); // options of a new block, hidden ones included
    QTest::newRow("COUNT") << "COUNT" << 2 << 1 << "COUNT=5:1:Zähler"
                           << "VAR0_NAME=COUNT&VAR0_VALUE=5&VAR1_NAME=CUR_COUNTER&VAR1_VALUE=0&";
    QTest::newRow("TIMER") << "TIMER" << 2 << 1 << "SEKUNDEN=5:1:Zeit in Sekunden"
                           << "VAR0_NAME=CUR_COUNT&VAR0_VALUE=0&VAR1_NAME=SEKUNDEN&VAR1_VALUE=5&";
    QTest::newRow("TAKT") << "TAKT" << 0 << 1 << "" << "";
    QTest::newRow("DELAY") << "DELAY" << 1 << 1
                           << "START_DELAY=5:1:Einschaltverzögerung|STOP_DELAY=5:1:Ausschaltverzögerung"
                           << "VAR0_NAME=START_DELAY&VAR0_VALUE=5&VAR1_NAME=STOP_DELAY&VAR1_VALUE=5&";
    QTest::newRow("IMPULS") << "IMPULS" << 1 << 1 << "UP=:4:Steigende Flanke|DOWN=:4:Fallende Flanke"
                            << "VAR0_NAME=DOWN&VAR0_VALUE=&VAR1_NAME=UP&VAR1_VALUE=&";
}

void TestCountersTimers::shape()
{
    QFETCH(QString, type);
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    QFETCH(QString, declared);
    QFETCH(QString, query);
    auto block = make(type);
    QCOMPARE(block->typeName(), type);
    QCOMPARE(block->inputCount, inputs);
    QCOMPARE(block->outputCount, outputs);
    for (int i = 0; i < inputs; ++i)
        QCOMPARE(block->input(i)->type(), 0);
    QCOMPARE(block->output(0)->type(), 0);
    QCOMPARE(describeOptions(*block), declared);
    QCOMPARE(block->optionQuery(), query);
}

void TestCountersTimers::countLimit_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("edges");
    QTest::addColumn<bool>("clearHeld");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<bool>("output");
    // The output is on while counter and limit are equal, not whenever the counter is at least the
    // limit. That is why limit 0 is on without an edge (0 equals 0), while limit -2 stays off with
    // the counter at 0.
    QTest::newRow("below the limit") << "5" << 4 << false << "4" << false;
    QTest::newRow("five edges reach it") << "5" << 5 << false << "5" << true;
    QTest::newRow("further edges stop at it") << "5" << 9 << false << "5" << true;
    QTest::newRow("zero limit, no edge") << "0" << 0 << false << "0" << true;
    QTest::newRow("zero limit never moves") << "0" << 3 << false << "0" << true;
    QTest::newRow("text limit counts as zero") << "viel" << 3 << false << "0" << true;
    QTest::newRow("negative limit") << "-2" << 3 << false << "0" << false;
    // Seven edges would pass the limit of 5, but the held clear input takes the counter back to 0
    // in each step.
    QTest::newRow("clear held: counted and cleared") << "5" << 7 << true << "0" << false;
}

void TestCountersTimers::countLimit()
{
    QFETCH(QString, limit);
    QFETCH(int, edges);
    QFETCH(bool, clearHeld);
    QFETCH(QString, counter);
    QFETCH(bool, output);
    auto block = make("COUNT");
    block->setOption("COUNT", limit);
    // The host gets a plain pointer. `block` is declared before `host` and so is destroyed after
    // it; keep that order.
    BlockHost host({block.get()});
    host.start();
    // Set and stepped before the first count edge, so that the clear input is already held when
    // counting begins.
    block->input(1)->setValue(clearHeld);
    step(host);
    // One edge takes two steps, high and then low; without the low step the input would stay high
    // and count once.
    for (int i = 0; i < edges; ++i) {
        block->input(0)->setValue(true);
        step(host);
        block->input(0)->setValue(false);
        step(host);
        // Checked after each edge, because a brief switch-on at the fifth one would not show in
        // the final state.
        if (clearHeld)
            QVERIFY(!block->output(0)->isTrue());
    }
    QCOMPARE(block->option("CUR_COUNTER"), counter);
    QCOMPARE(block->output(0)->isTrue(), output);
}

void TestCountersTimers::countClearAndLoweredLimit()
{
    auto block = make("COUNT");
    BlockHost host({block.get()});
    host.start();
    // Ends with the input low and stepped, so the next pulse on the same input is a new edge.
    auto pulse = [&](int input) {
        block->input(input)->setValue(true);
        step(host);
        block->input(input)->setValue(false);
        step(host);
    };
    for (int i = 0; i < 4; ++i)
        pulse(0);
    QCOMPARE(block->option("CUR_COUNTER"), QString("4"));

    // A held count input is one edge, not one per step.
    block->input(0)->setValue(true);
    for (int i = 0; i < 5; ++i)
        step(host);
    QCOMPARE(block->option("CUR_COUNTER"), QString("5"));
    QVERIFY(block->output(0)->isTrue());
    block->input(0)->setValue(false);
    step(host);

    // The counter stands at 5 and the limit drops to 3. The counter is not cut back, the output
    // goes off because 5 is not 3, and a further edge does not move a counter that is already past
    // its limit.
    block->setOption("COUNT", "3");
    step(host);
    QVERIFY(!block->output(0)->isTrue());
    pulse(0);
    QCOMPARE(block->option("CUR_COUNTER"), QString("5"));
    QVERIFY(!block->output(0)->isTrue());

    // Clearing is the way back: from 0, three edges reach the new limit of 3 and the output comes
    // on again.
    pulse(1);
    QCOMPARE(block->option("CUR_COUNTER"), QString("0"));
    for (int i = 0; i < 3; ++i)
        pulse(0);
    QVERIFY(block->output(0)->isTrue());
}

void TestCountersTimers::timerPulseAndSeconds()
{
    auto block = make("TIMER");
    BlockHost host({block.get()});
    host.start();
    step(host);
    QVERIFY(!block->output(0)->isTrue());

    block->input(0)->setValue(true);
    // This step sees the start edge, so the five seconds count from here and not from the moment
    // the input was set.
    step(host);
    block->input(0)->setValue(false);
    QVERIFY(block->output(0)->isTrue());
    QCOMPARE(block->option("CUR_COUNT"), QString("0"));

    QStringList seen;
    // Nine steps, 500 to 4500 ms after the start. CUR_COUNT holds whole seconds, rounded down: 500
    // ms gives 0, 1000 and 1500 ms give 1, and 4500 ms gives 4.
    for (int ms = 500; ms < 5000; ms += 500) {
        step(host, 500);
        QVERIFY2(block->output(0)->isTrue(), qPrintable(QString::number(ms)));
        seen << block->option("CUR_COUNT");
    }
    QCOMPARE(seen, QStringList({"0", "1", "1", "2", "2", "3", "3", "4", "4"}));
    // 4500 + 499 = 4999 ms, the last millisecond of the pulse. One more ends it and sets the count
    // back to 0.
    step(host, 499);
    QVERIFY(block->output(0)->isTrue());
    QCOMPARE(block->option("CUR_COUNT"), QString("4"));
    step(host, 1); // 5000 ms after the start
    QVERIFY(!block->output(0)->isTrue());
    QCOMPARE(block->option("CUR_COUNT"), QString("0"));
}

void TestCountersTimers::timerRetrigger()
{
    auto block = make("TIMER");
    BlockHost host({block.get()});
    host.start();
    // Lowers the input without stepping; the step that follows each call sees it low and so
    // prepares the next edge.
    auto edge = [&] {
        block->input(0)->setValue(true);
        step(host);
        block->input(0)->setValue(false);
    };
    edge();
    step(host, 3000);
    edge(); // restarts the period: the pulse now lasts eight seconds in all
    // Counted from the second edge: 4980 ms is still inside the period and shows 4 whole seconds,
    // and 20 ms more make exactly 5000. Without the restart the pulse would have ended about three
    // seconds earlier.
    step(host, 4980);
    QVERIFY(block->output(0)->isTrue());
    QCOMPARE(block->option("CUR_COUNT"), QString("4"));
    step(host, 20);
    QVERIFY(!block->output(0)->isTrue());

    // "SEKUNDEN" is read at every step: shortening it ends a running period.
    edge();
    // 2500 ms is within the default five seconds. With the option at 2, the next step finds 2510
    // ms elapsed, which is past the limit, and switches off.
    step(host, 2500);
    QVERIFY(block->output(0)->isTrue());
    block->setOption("SEKUNDEN", "2");
    step(host);
    QVERIFY(!block->output(0)->isTrue());
}

void TestCountersTimers::timerStartAndStopEdges()
{
    auto block = make("TIMER");
    BlockHost host({block.get()});
    host.start();

    // Start and stop edges in the same step: stop wins and no pulse begins.
    block->input(0)->setValue(true);
    block->input(1)->setValue(true);
    step(host);
    QVERIFY(!block->output(0)->isTrue());

    // Stop held true does not block a start: that needs only a start edge.
    block->input(0)->setValue(false);
    // Makes the start input low for one step while stop stays high, so that the next step holds a
    // start edge without a stop edge.
    step(host);
    block->input(0)->setValue(true);
    step(host);
    QVERIFY(block->output(0)->isTrue());
    step(host, 1000);
    QCOMPARE(block->option("CUR_COUNT"), QString("1"));

    // Stop was held high until now and needs a low step before it can give the edge that ends the
    // run.
    block->input(1)->setValue(false);
    step(host);
    block->input(1)->setValue(true);
    step(host);
    QVERIFY(!block->output(0)->isTrue());
    QCOMPARE(block->option("CUR_COUNT"), QString("0"));
}

void TestCountersTimers::timerNonPositiveSeconds_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-3";
    // Text that is no number behaves like zero here: no pulse at all.
    QTest::newRow("not a number") << "fünf";
}

void TestCountersTimers::timerNonPositiveSeconds()
{
    QFETCH(QString, seconds);
    auto block = make("TIMER");
    block->setOption("SEKUNDEN", seconds);
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true);
    // The first pass is the step with the start edge, so not even a pulse of one step is allowed.
    for (int i = 0; i < 5; ++i) {
        step(host);
        QVERIFY(!block->output(0)->isTrue());
    }
}

void TestCountersTimers::timerAcrossMidnight()
{
    Clock::setFixed(QDateTime(QDate(2026, 6, 15), QTime(23, 59, 58)));
    auto block = make("TIMER");
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true);
    // Stepped without an advance, so the run starts at exactly 23:59:58.000 and the times below
    // come out even.
    host.step();
    step(host, 2500); // 00:00:00.5
    QVERIFY(block->output(0)->isTrue());
    QCOMPARE(block->option("CUR_COUNT"), QString("2"));
    // 2500 + 2490 = 4990 ms. Elapsed time taken from the time of day alone would have gone wrong
    // at midnight, where it falls back to 0.
    step(host, 2490);
    QVERIFY(block->output(0)->isTrue());
    QCOMPARE(block->option("CUR_COUNT"), QString("4"));
    step(host, 10); // 00:00:03, five seconds after the start
    QVERIFY(!block->output(0)->isTrue());
}

void TestCountersTimers::timerResumesAfterRestart()
{
    auto block = make("TIMER");
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true);
    step(host);
    host.stop();
    Clock::advanceMSecs(2000);
    host.start(); // writes the output 0; the period is still running
    QVERIFY(!block->output(0)->isTrue());
    // 2000 ms of pause and this step's 10 ms make 2010 ms since the start, hence a count of 2. A
    // count of 0 would mean that the input held across the restart was taken as a new edge.
    step(host);
    QVERIFY(block->output(0)->isTrue());
    QCOMPARE(block->option("CUR_COUNT"), QString("2"));
}

void TestCountersTimers::taktPhase_data()
{
    QTest::addColumn<qint64>("micros");
    QTest::addColumn<bool>("output");
    // The output depends on the position within the second: off up to and including 500000 µs, on
    // from 500001 to 999999, and off again at 1000000, which is position 0 of the next second.
    QTest::newRow("start of second") << qint64(0) << false;
    QTest::newRow("first half") << qint64(250000) << false;
    QTest::newRow("half exactly") << qint64(500000) << false;
    QTest::newRow("one microsecond later") << qint64(500001) << true;
    QTest::newRow("end of second") << qint64(999999) << true;
    QTest::newRow("next second") << qint64(1000000) << false;
}

void TestCountersTimers::taktPhase()
{
    QFETCH(qint64, micros);
    QFETCH(bool, output);
    auto block = make("TAKT");
    BlockHost host({block.get()});
    host.start();
    // Advanced by the exact amount and stepped directly; the 10 ms that step() adds by default
    // would shift the boundary cases.
    Clock::advanceMicroseconds(micros);
    host.step();
    QCOMPARE(block->output(0)->isTrue(), output);
}

void TestCountersTimers::delayZeroFollowsAtOnce()
{
    auto block = make("DELAY");
    block->setOption("START_DELAY", "0");
    block->setOption("STOP_DELAY", "0");
    BlockHost host({block.get()});
    host.start();
    // Moves the clock off the whole second. The edges then fall at .310 and .320, between two
    // ticks of the block's one-second grid, so the output cannot be following a tick.
    step(host, 300);
    block->input(0)->setValue(true);
    step(host, 10);
    QVERIFY(block->output(0)->isTrue());
    block->input(0)->setValue(false);
    step(host, 10);
    QVERIFY(!block->output(0)->isTrue());
}

void TestCountersTimers::delayShortPulseNeverSwitches()
{
    auto block = make("DELAY");
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true);
    // 20 steps of 100 ms hold the input for 2 s, less than the default delay of 5 s.
    for (int i = 0; i < 20; ++i)
        step(host, 100);
    block->input(0)->setValue(false);
    // Watches for 10 s more, long enough for a countdown that was not dropped to run out and show.
    for (int i = 0; i < 100; ++i) {
        step(host, 100);
        QVERIFY(!block->output(0)->isTrue());
    }
}

void TestCountersTimers::delayCountdownOptions()
{
    auto block = make("DELAY");
    block->setOption("START_DELAY", "3");
    block->setOption("STOP_DELAY", "2");
    BlockHost host({block.get()}); // grid second at 12:00:00.000
    host.start();
    Clock::advanceMSecs(500);
    block->input(0)->setValue(true);
    host.step();
    // Right after the edge neither countdown is among the options yet; the first value is read at
    // a grid second below.
    QVERIFY(!block->options.contains("Ein in"));
    QVERIFY(!block->options.contains("Aus in"));

    QStringList on;
    // The edge came at .500, so the ticks at 1, 2 and 3 s count 3 down to 2, 1 and 0. Each pass
    // starts on a half second and checks that the output is still off there.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!block->output(0)->isTrue());
        step(host, 500); // onto the grid second
        on << block->option("Ein in");
        step(host, 500);
    }
    QCOMPARE(on, QStringList({"2", "1", "0"}));
    QVERIFY(block->output(0)->isTrue()); // 2.5 s after the edge of a 3 s delay
    QCOMPARE(block->option("Aus in"), QString("0"));

    block->input(0)->setValue(false);
    // The falling edge is seen at 3.510 s. The tick at 4 s leaves 1 and the one at 5 s leaves 0,
    // so a delay of 2 s takes 1.49 s here.
    step(host, 10);
    QVERIFY(block->output(0)->isTrue());
    step(host, 490);
    QCOMPARE(block->option("Aus in"), QString("1"));
    QVERIFY(block->output(0)->isTrue());
    // 4.999 s, one millisecond before the tick that switches off.
    step(host, 999);
    QVERIFY(block->output(0)->isTrue());
    step(host, 1);
    QCOMPARE(block->option("Aus in"), QString("0"));
    QVERIFY(!block->output(0)->isTrue());
}

void TestCountersTimers::delayCatchUpAfterLongPause()
{
    auto block = make("DELAY"); // grid second at 12:00:00.000
    block->setOption("START_DELAY", "3600");
    block->setOption("STOP_DELAY", "2");
    BlockHost host({block.get()});
    // 3600 s are as many ticks as START_DELAY asks for; the extra 300 ms put the edge between two
    // ticks.
    Clock::advanceMSecs(3600 * 1000 + 300);
    host.start();
    block->input(0)->setValue(true);
    host.step(); // the edge's countdown is served by the hour of missed ticks
    QVERIFY(block->output(0)->isTrue());
    QCOMPARE(block->option("Ein in"), QString("0"));

    // The grid goes on at whole seconds after construction.
    block->input(0)->setValue(false);
    // The falling edge is seen in this step. The next one stops at 13:00:00.999, just short of the
    // tick.
    step(host, 100); // 13:00:00.400
    step(host, 599);
    QVERIFY(block->output(0)->isTrue());
    step(host, 1); // 13:00:01.000
    QCOMPARE(block->option("Aus in"), QString("1"));
    step(host, 999);
    QVERIFY(block->output(0)->isTrue());
    step(host, 1); // 13:00:02.000
    QVERIFY(!block->output(0)->isTrue());
}

void TestCountersTimers::delayPendingCountdownSurvivesRestart()
{
    auto block = make("DELAY");
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true);
    step(host, 100);
    // 12:00:01.100, so one tick has passed and 5 has become 4.
    step(host, 1000);
    QCOMPARE(block->option("Ein in"), QString("4"));
    host.stop();
    Clock::advanceMSecs(10000); // the pause counts towards the delay
    host.start();
    QVERIFY(!block->output(0)->isTrue());
    // The ten seconds of pause hold more ticks than the four still missing. They are made up for
    // in this step, not in start(), which leaves the output off.
    host.step();
    QVERIFY(block->output(0)->isTrue());
}

void TestCountersTimers::delayNegativeNeverSwitches()
{
    auto block = make("DELAY");
    block->setOption("START_DELAY", "-1");
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true);
    // 30 steps of 500 ms cover 15 s. The countdown starts below zero and moves further down, so it
    // does not come to the 0 at which the output would switch.
    for (int i = 0; i < 30; ++i) {
        step(host, 500);
        QVERIFY(!block->output(0)->isTrue());
    }
    QVERIFY(block->option("Ein in").toInt() < -1);
}

void TestCountersTimers::impulsEdges_data()
{
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("outputs"); // one digit per step for the inputs below
    // inputs per step:                           0 1 1 0 0 1 0
    QTest::newRow("empty defaults") << "" << "" << "0000000";
    QTest::newRow("rising") << "1" << "" << "0100010";
    QTest::newRow("falling") << "" << "1" << "0001001";
    QTest::newRow("both") << "1" << "1" << "0101011";
    // The flag has to be "1"; a "2" does not enable the edge.
    QTest::newRow("flag other than 1") << "2" << "0" << "0000000";
}

void TestCountersTimers::impulsEdges()
{
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(QString, outputs);
    const QString in = "0110010";
    auto block = make("IMPULS");
    block->setOption("UP", up);
    block->setOption("DOWN", down);
    BlockHost host({block.get()});
    host.start();
    QString seen;
    // One step per digit, so position n in `seen` is the output right after input n.
    for (QChar c : in) {
        block->input(0)->setValue(c == '1');
        step(host);
        seen += block->output(0)->isTrue() ? '1' : '0';
    }
    QCOMPARE(seen, outputs);
}

QTEST_GUILESS_MAIN(TestCountersTimers)
#include "tst_counters_timers.moc"
