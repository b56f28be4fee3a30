/*
 * Drives the blocks that make, choose or compare numbers and checks their first output after
 * chosen steps. Settings go in as option texts, before the start or between steps, depending on
 * what is tested. Blocks whose run start or step count matters run in a BlockHost, the others
 * through execute() directly. The Clock is shared by the whole program: one test fixes it, and
 * cleanup() hands it back.
 */
#include "blockhost.h"
#include "blocktest.h"
#include "clock.h"
#include "link.h"
#include "logicmodul.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace BlockTest;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

} // namespace

class TestValueBlocks : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this after each test function and each data row, also after a failed check, so
    // a fixed time cannot leak into the next test.
    void cleanup() { Clock::useSystemClock(); }
    void pushButtonFallsBack();
    void pushButtonReleasedEarly();
    void inputType_data();
    void inputType();
    void constant_data();
    void constant();
    void selector();
    void calc_data();
    void calc();
    void calcWithoutType();
    void relay();
    void threshold_data();
    void threshold();
    void value_data();
    void value();
    void range_data();
    void range();
    void optionsChangedBetweenSteps();
    void counterTextRewritten_data();
    void counterTextRewritten();
};

void TestValueBlocks::pushButtonFallsBack()
{
    // Two inverters read the button, one before it and one after it in the
    // step order; they see its fall-back in different steps.
    Block before = make("INV"), button = make("IN"), after = make("INV");
    // Type 10 is the push button: it stays pressed for eleven steps and lets go in the twelfth.
    button->setOption("TYPE", "10");
    Link toBefore(button->output(0), before->input(0));
    Link toAfter(button->output(0), after->input(0));
    BlockHost host({before.get(), button.get(), after.get()});

    const QDateTime t0(QDate(2026, 3, 1), QTime(8, 0));
    Clock::setFixed(t0);
    host.start();
    QCOMPARE(button->output(0)->type(), 0);
    host.step();
    Clock::advanceMSecs(10);

    button->output(0)->setValue(true); // the user presses before step k
    const QDateTime pressed = Clock::currentDateTime();
    // Eleven steps, each followed by 10 ms, so the clock stands 110 ms after the press when the
    // loop ends.
    for (int i = 0; i <= 10; ++i) { // steps k .. k+10
        host.step();
        QVERIFY2(button->output(0)->isTrue(), qPrintable(QString("step k+%1").arg(i)));
        Clock::advanceMSecs(10);
    }
    host.step(); // step k+11
    QVERIFY(!button->output(0)->isTrue());
    // The change is stamped with the time of the step that releases the button: 11 times 10 ms
    // after the press.
    QCOMPARE(button->output(0)->lastChange(), pressed.addMSecs(110));
    QVERIFY(!before->output(0)->isTrue()); // still saw the button pressed
    QVERIFY(after->output(0)->isTrue());   // already sees it released
    host.step();
    QVERIFY(before->output(0)->isTrue());
}

void TestValueBlocks::pushButtonReleasedEarly()
{
    Block button = make("IN");
    button->setOption("TYPE", "10");
    BlockHost host({button.get()});
    host.start();
    button->output(0)->setValue(true);
    host.run(5);
    button->output(0)->setValue(false); // released by the user: the count restarts
    // The block needs this step to see the output low; without it the release and the new press
    // would fall between two steps.
    host.step();
    button->output(0)->setValue(true);
    // Eleven steps after the second press the button still holds. Had the count gone on from the
    // first five steps, it would have dropped within this run.
    host.run(11);
    QVERIFY(button->output(0)->isTrue());
    host.step();
    QVERIFY(!button->output(0)->isTrue());
}

void TestValueBlocks::inputType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("portType");
    QTest::addColumn<bool>("fallsBack");
    QTest::newRow("analog") << "1" << 1 << false;
    QTest::newRow("switch") << "0" << 0 << false;
    QTest::newRow("push button") << "10" << 0 << true;
    // An unknown number leaves the port as it was made, which is analog; a text that is no number
    // reads as 0 and makes a switch.
    QTest::newRow("other keeps the type") << "5" << 1 << false;
    QTest::newRow("not a number is a switch") << "x" << 0 << false;
}

void TestValueBlocks::inputType()
{
    QFETCH(QString, type);
    QFETCH(int, portType);
    QFETCH(bool, fallsBack);
    Block in = make("IN");
    QCOMPARE(in->output(0)->type(), 1); // analog when made
    in->setOption("TYPE", type);
    BlockHost host({in.get()});
    host.start();
    QCOMPARE(in->output(0)->type(), portType);
    // Set after start(), because the run start writes the outputs 0.
    in->output(0)->setValue(true);
    // Twelve steps are the fewest that show the difference: a push button holds for eleven and is
    // off after the twelfth.
    host.run(12);
    QCOMPARE(in->output(0)->isTrue(), !fallsBack);
}

void TestValueBlocks::constant_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // The null text tells constant() not to touch VALUE, so 200 is the block's own default.
    QTest::newRow("default") << QString() << 200.0;
    QTest::newRow("fraction") << "12.5" << 12.5;
    QTest::newRow("not a number") << "abc" << 0.0;
    // The text is refused as a whole; it does not turn into 1.
    QTest::newRow("comma is no decimal point") << "1,5" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("NaN with sign") << "-NaN" << 0.0;
    QTest::newRow("inf") << "inf" << 0.0;
    QTest::newRow("signed Infinity") << "+Infinity" << 0.0;
    QTest::newRow("negative INF") << "-INF" << 0.0;
}

void TestValueBlocks::constant()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    Block num = make("NUM");
    if (!text.isNull())
        num->setOption("VALUE", text);
    BlockHost host({num.get()});
    host.start();
    // The constant is there right after start(), before the first step, and the steps below must
    // not change it.
    QCOMPARE(num->output(0)->value(), value);
    host.run(2);
    QCOMPARE(num->output(0)->value(), value);
}

void TestValueBlocks::selector()
{
    Block sw = make("ASWITCH");
    for (int k = 1; k <= 4; ++k)
        sw->setOption(QString("WERT%1").arg(k), QString::number(10 * k));
    BlockHost host({sw.get()});
    host.start();
    // Inputs 2 and 4 rise in the same step, so WERT2 with 20 and WERT4 with 40 compete.
    sw->input(1)->setValue(true);
    sw->input(3)->setValue(true);
    host.step();
    QCOMPARE(sw->output(0)->value(), 40.0); // the highest rising input wins
    sw->input(1)->setValue(false);
    sw->input(3)->setValue(false);
    sw->input(0)->setValue(true);
    host.step();
    QCOMPARE(sw->output(0)->value(), 10.0);
    // Input 1 has been high since the last step, so the new text must not reach the output until
    // the input has gone low in one step and high in another.
    sw->setOption("WERT1", "99");
    host.run(3); // held: written once only
    QCOMPARE(sw->output(0)->value(), 10.0);
    sw->input(0)->setValue(false);
    host.step();
    sw->input(0)->setValue(true);
    host.step(); // the option is read when the edge comes
    QCOMPARE(sw->output(0)->value(), 99.0);
}

void TestValueBlocks::calc_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("result");
    QTest::newRow("add") << "0" << 2.5 << 4.0 << 6.5;
    QTest::newRow("subtract") << "1" << 10.0 << 4.0 << 6.0;
    QTest::newRow("multiply") << "2" << -3.0 << 4.0 << -12.0;
    QTest::newRow("divide") << "3" << 9.0 << 4.0 << 2.25;
    // Division follows the floating-point rules, with no special case for a zero divisor: infinity
    // with the sign of the dividend, and NaN for 0 by 0.
    QTest::newRow("divide by zero") << "3" << 5.0 << 0.0 << infinity;
    QTest::newRow("negative by zero") << "3" << -5.0 << 0.0 << -infinity;
    QTest::newRow("zero by zero") << "3" << 0.0 << 0.0 << notANumber;
    QTest::newRow("not a number adds") << "x" << 1.0 << 2.0 << 3.0;
    // An unknown operation writes nothing, so the 0 from the run start stays; adding would show 3.
    QTest::newRow("unknown 7 keeps") << "7" << 1.0 << 2.0 << 0.0;
    QTest::newRow("unknown -1 keeps") << "-1" << 1.0 << 2.0 << 0.0;
}

void TestValueBlocks::calc()
{
    QFETCH(QString, op);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, result);
    Block calc = make("CALC");
    calc->setOption("TYPE", op);
    BlockHost host({calc.get()});
    host.start();
    calc->input(0)->setValue(a);
    calc->input(1)->setValue(b);
    host.step();
    // NaN is not equal to itself, so that row is checked with isnan(). The infinities compare
    // normally.
    if (std::isnan(result))
        QVERIFY(std::isnan(calc->output(0)->value()));
    else
        QCOMPARE(calc->output(0)->value(), result);
}

void TestValueBlocks::calcWithoutType()
{
    Block calc = make("CALC");
    // A value other than 0 goes in first, so that the 0 expected below must have been written by
    // the block.
    calc->output(0)->setValue(7.0);
    // A missing key is not the same as an unreadable text: without TYPE the output becomes 0,
    // while "x" adds.
    calc->options.remove("TYPE");
    calc->input(0)->setValue(1.0);
    calc->execute();
    QCOMPARE(calc->output(0)->value(), 0.0);
}

// Input 3 is the switch: while it is false input 2 passes, and once it is true input 1 does. The
// values pass unchanged, sign and fraction included.
void TestValueBlocks::relay()
{
    Block relay = make("RELAY");
    QCOMPARE(relay->input(2)->type(), 0);
    relay->input(0)->setValue(1.5);
    relay->input(1)->setValue(-2.5);
    relay->execute(); // input 3 never wired: input 2 passes
    QCOMPARE(relay->output(0)->value(), -2.5);
    relay->input(2)->setValue(true);
    relay->execute();
    QCOMPARE(relay->output(0)->value(), 1.5);
}

void TestValueBlocks::threshold_data()
{
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QList<double>>("inputs");
    QTest::addColumn<QString>("outputs");
    // Both limits belong to the switching side: 250 switches on and 200 switches off, while values
    // between them keep the state. So 230 is off at first, on after 250 and off again after 200;
    // 249.9 is not enough and 250.5 is.
    QTest::newRow("defaults") << "200" << "250" << QList<double>{230, 250, 230, 200, 230, 249.9, 250.5}
                              << "0110001";
    // NaN is neither above nor below a limit, so the output stays on after 300 and off after 100.
    QTest::newRow("NaN keeps") << "200" << "250" << QList<double>{300, notANumber, 100, notANumber} << "1100";
    // With the limits crossed, 200 meets both conditions and the on side wins. 50 meets only the
    // lower one and gives off, 350 only the upper one and gives on.
    QTest::newRow("overlap ends on") << "300" << "100" << QList<double>{200, 50, 350} << "101";
    QTest::newRow("fractions") << "1.5" << "2.5" << QList<double>{2.5, 2, 1.5} << "110";
}

void TestValueBlocks::threshold()
{
    QFETCH(QString, down);
    QFETCH(QString, up);
    QFETCH(QList<double>, inputs);
    QFETCH(QString, outputs);
    Block s = make("SCHWELLE");
    s->setOption("SCHWELLEDOWN", down);
    s->setOption("SCHWELLEUP", up);
    BlockHost host({s.get()});
    host.start();
    QString seen;
    for (double x : inputs) {
        s->input(0)->setValue(x);
        host.step();
        seen += s->output(0)->isTrue() ? '1' : '0';
    }
    QCOMPARE(seen, outputs);
}

void TestValueBlocks::value_data()
{
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<double>("before");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");
    QTest::addColumn<double>("in3");
    QTest::addColumn<double>("after");
    // The step is not set here, so these rows also fix its default of 5: 50 becomes 55 or 45.
    QTest::newRow("step up") << "0" << "100" << 50.0 << true << false << 0.0 << 55.0;
    QTest::newRow("step down") << "0" << "100" << 50.0 << false << true << 0.0 << 45.0;
    // 98 plus 5 would be 103 and is cut to 100; in the next row 3 minus 5 is raised to 0.
    QTest::newRow("held by MAX") << "0" << "100" << 98.0 << true << false << 0.0 << 100.0;
    QTest::newRow("held by MIN") << "0" << "100" << 3.0 << false << true << 0.0 << 0.0;
    QTest::newRow("up and down cancel") << "0" << "100" << 50.0 << true << true << 0.0 << 50.0;
    // Input 3 replaces the value instead of adding to it: the 55 from the step up gives way to 70.
    QTest::newRow("input 3 overrides") << "0" << "100" << 50.0 << true << false << 70.0 << 70.0;
    QTest::newRow("input 3 held by MAX") << "0" << "100" << 50.0 << false << false << 170.0 << 100.0;
    // MIN is applied after MAX: 45 is cut to 40 and then raised to 50.
    QTest::newRow("MIN above MAX wins") << "50" << "40" << 45.0 << false << false << 0.0 << 50.0;
    // Input 3 at 0 in a new block does not override, or the 42 would become 0.
    QTest::newRow("nothing happens") << "0" << "100" << 42.0 << false << false << 0.0 << 42.0;
}

void TestValueBlocks::value()
{
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(double, before);
    QFETCH(bool, up);
    QFETCH(bool, down);
    QFETCH(double, in3);
    QFETCH(double, after);
    Block v = make("VALUE");
    v->setOption("MIN", min);
    v->setOption("MAX", max);
    // The block runs without a host, as a run start would wipe this starting value.
    v->output(0)->setValue(before);
    v->input(0)->setValue(up);
    v->input(1)->setValue(down);
    v->input(2)->setValue(in3);
    v->execute();
    QCOMPARE(v->output(0)->value(), after);
}

void TestValueBlocks::range_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("inside");
    // Both default limits, 50 and 100, lie outside the range; only values strictly between them
    // count. NaN is outside too.
    QTest::newRow("50") << 50.0 << false;
    QTest::newRow("50.5") << 50.5 << true;
    QTest::newRow("99.9") << 99.9 << true;
    QTest::newRow("100") << 100.0 << false;
    QTest::newRow("NaN") << notANumber << false;
}

void TestValueBlocks::range()
{
    QFETCH(double, x);
    QFETCH(bool, inside);
    Block r = make("BEREICH");
    BlockHost host({r.get()});
    host.start();
    r->input(0)->setValue(x);
    host.step();
    QCOMPARE(r->output(0)->isTrue(), inside);
}

// The blocks keep the numbers they read from their options; a change made
// through setOption between two steps must reach the next step.
void TestValueBlocks::optionsChangedBetweenSteps()
{
    Block calc = make("CALC");
    calc->input(0)->setValue(3.0);
    calc->input(1)->setValue(4.0);
    calc->execute();
    QCOMPARE(calc->output(0)->value(), 7.0);
    calc->setOption("TYPE", "2");
    calc->execute();
    QCOMPARE(calc->output(0)->value(), 12.0);

    Block value = make("VALUE");
    // With MAX at its default the 150 is cut to 100. After the option change 160 must give 120; a
    // limit kept from the first execute() would still give 100.
    value->input(2)->setValue(150.0);
    value->execute();
    QCOMPARE(value->output(0)->value(), 100.0);
    value->setOption("MAX", "120");
    value->input(2)->setValue(160.0);
    value->execute();
    QCOMPARE(value->output(0)->value(), 120.0);

    Block count = make("COUNT");
    // Each pulse needs an execute() with the input high and one with it low, because the block
    // counts rises and not steps.
    for (int pulse = 0; pulse < 2; ++pulse) {
        count->input(0)->setValue(true);
        count->execute();
        count->input(0)->setValue(false);
        count->execute();
    }
    QCOMPARE(count->option("CUR_COUNTER"), QString("2"));
    QVERIFY(!count->output(0)->isTrue());
    // The count of 2 has already been reached, so lowering the target switches the output on
    // without a new pulse.
    count->setOption("COUNT", "2");
    count->execute();
    QVERIFY(count->output(0)->isTrue());
    count->setOption("CUR_COUNTER", "1"); // set from outside, as a loaded value
    count->execute();
    QVERIFY(!count->output(0)->isTrue());
    // The next rise counts on from the 1 written from outside, giving 2, not from the 2 the block
    // had counted before.
    count->input(0)->setValue(true);
    count->execute();
    QCOMPARE(count->option("CUR_COUNTER"), QString("2"));
    QVERIFY(count->output(0)->isTrue());
}

void TestValueBlocks::counterTextRewritten_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("already 0") << "0" << "0";
    // A check by value would find 0 already there and leave "00" standing; the text itself has to
    // become "0".
    QTest::newRow("0 written differently") << "00" << "0";
    QTest::newRow("not a number") << "x" << "0";
    QTest::newRow("a count") << "3" << "0";
}

// A held reset writes "0" into the shown count; a text that only reads as 0
// is written over too.
void TestValueBlocks::counterTextRewritten()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    Block count = make("COUNT");
    // Runs once first, so the block has already worked with its original count when the text is
    // replaced.
    count->execute();
    count->setOption("CUR_COUNTER", before);
    // Input 2 is the reset.
    count->input(1)->setValue(true);
    count->execute();
    QCOMPARE(count->option("CUR_COUNTER"), after);
}

QTEST_GUILESS_MAIN(TestValueBlocks)
#include "tst_valueblocks.moc"
