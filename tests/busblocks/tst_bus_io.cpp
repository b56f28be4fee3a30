/*
 * Checks the bus blocks at both ends: texts handed to onBusData() must appear on the outputs of
 * the input blocks, and the output and PWM blocks must send the right text through the sendBusData
 * signal. For sending, a test puts a spy on the block, sets inputs, moves the clock and steps the
 * host. takeSent() empties the spy, so each comparison covers only what was sent since the last
 * one. The checks at 5000 and 5001 ms need a clock that moves only when the test advances it.
 */
#include "blockhost.h"
#include "bustest.h"
#include "clock.h"

#include <QtTest>
#include <cmath>

using namespace BusTest;

class TestBusIo : public FixedClockTest
{
    Q_OBJECT
private slots:
    void shape_data();
    void shape();

    void inputTexts_data();
    void inputTexts();
    void inputBlockNeverSends();

    void outputSendsOnChangeAndResends();
    void outputAllOffFirstStep();
    void outputBusIdCachedAtFirstStep_data();
    void outputBusIdCachedAtFirstStep();
    void outputResendAcrossMidnight();

    void pwmTexts_data();
    void pwmTexts();
    void pwmSendsOnlyOnChangeOfWholeValues();
    void pwmReadsBusIdAtEachSend();
};

void TestBusIo::shape_data()
{
    QTest::addColumn<QString>("type");
    // Digit 0 is a switch port and 1 an analog one; an empty text means no ports on that side.
    QTest::addColumn<QString>("inputs");  // one digit per port: its type
    QTest::addColumn<QString>("outputs");
    QTest::newRow("BUS-IN-II") << "BUS-IN-II" << "" << "00";
    QTest::newRow("BUS-IN-IV") << "BUS-IN-IV" << "" << "0000";
    QTest::newRow("BUS-IN-VIII") << "BUS-IN-VIII" << "" << "00000000";
    QTest::newRow("BUS-OUT-II") << "BUS-OUT-II" << "00" << "";
    QTest::newRow("BUS-OUT-IV") << "BUS-OUT-IV" << "0000" << "";
    QTest::newRow("BUS-OUT-VIII") << "BUS-OUT-VIII" << "00000000" << "";
    QTest::newRow("BUS-PWM-II") << "BUS-PWM-II" << "11" << "";
    QTest::newRow("BUS-TEMP-II") << "BUS-TEMP-II" << "" << "11";
    QTest::newRow("BUS-TEMP-IV") << "BUS-TEMP-IV" << "" << "1111";
    QTest::newRow("BUS-FREQ-II") << "BUS-FREQ-II" << "00" << "11";
    QTest::newRow("BUS-MULTI-VIII") << "BUS-MULTI-VIII" << "00000000" << "11111111";
    QTest::newRow("BUS-MULTI-XXII") << "BUS-MULTI-XXII" << QString(22, '0') << QString(22, '1');
}

// Ports and the module options: "BUSID", "NAME", then one name per channel.
void TestBusIo::shape()
{
    QFETCH(QString, type);
    QFETCH(QString, inputs);
    QFETCH(QString, outputs);
    auto block = make(type);
    QCOMPARE(block->typeName(), type);
    QString in, out;
    // Asking for a port past the last one gives null, which ends the loop, so the length of the
    // text also checks the port count.
    for (int i = 0; block->input(i); ++i)
        in += QString::number(block->input(i)->type());
    for (int i = 0; block->output(i); ++i)
        out += QString::number(block->output(i)->type());
    QCOMPARE(in, inputs);
    QCOMPARE(out, outputs);

    // A block with both inputs and outputs has one name per pair, not per port: BUS-FREQ-II has
    // two of each and four descriptors in all.
    const int channels = qMax(inputs.size(), outputs.size());
    QCOMPARE(block->descriptors.size(), 2 + channels);
    const OptionDescriptor *busId = block->descriptors.at(0);
    QCOMPARE(busId->key, QString("BUSID"));
    QCOMPARE(busId->defaultValue, QString("0"));
    QCOMPARE(busId->kind, 1);
    QCOMPARE(busId->label, QString("BUS-Modul ID"));
    const OptionDescriptor *name = block->descriptors.at(1);
    QCOMPARE(name->key, QString("NAME"));
    QCOMPARE(name->kind, 0);
    QCOMPARE(name->label, QString("Bezeichnung Modul"));
    for (int k = 1; k <= channels; ++k) {
        const OptionDescriptor *d = block->descriptors.at(1 + k);
        QCOMPARE(d->key, QString("NAME%1").arg(k));
        QCOMPARE(d->defaultValue, QString());
        QCOMPARE(d->kind, 0);
        QCOMPARE(d->label, QString("Bezeichnung Port %1").arg(k));
    }
    // A new block has no options beyond the described ones. LAST_PWM1 of the PWM block, for one,
    // appears only with its first send.
    QCOMPARE(block->options.size(), block->descriptors.size());
}

void TestBusIo::inputTexts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("busId");
    QTest::addColumn<QStringList>("received"); // "id:text", or "BUSID=v" to change the option
    QTest::addColumn<QString>("outputs");
    QTest::newRow("own id") << "BUS-IN-II" << "3" << QStringList({"3:03"}) << "11";
    QTest::newRow("other id changes nothing") << "BUS-IN-II" << "3" << QStringList({"3:03", "4:00"}) << "11";
    // The text is a hexadecimal bit mask with output 1 as the lowest bit: 2 is binary 10, so only
    // output 2 is on.
    QTest::newRow("one digit") << "BUS-IN-II" << "3" << QStringList({"3:03", "3:2"}) << "01";
    // A text that cannot be read switches the outputs off; it does not leave the last state
    // standing.
    QTest::newRow("not hexadecimal clears") << "BUS-IN-II" << "3" << QStringList({"3:03", "3:xyz"}) << "00";
    QTest::newRow("empty text clears") << "BUS-IN-IV" << "1" << QStringList({"1:F", "1:"}) << "0000";
    // The number is 102 in hexadecimal and its two lowest bits are 10, hence "01". Reading only
    // the first two digits would give "10".
    QTest::newRow("longer text read whole") << "BUS-IN-II" << "3" << QStringList({"3:0102"}) << "01";
    // Length alone is no reason to refuse a text: the zeros add nothing, and 9 is binary 1001,
    // outputs 1 and 4. The next row has too many digits that count and clears the outputs.
    QTest::newRow("leading zeros") << "BUS-IN-IV" << "3" << QStringList({"3:00000000000000000000000009"}) << "1001";
    QTest::newRow("too long for a number") << "BUS-IN-IV" << "3" << QStringList({"3:F", "3:1FFFFFFFFFFFFFFFF"})
                                           << "0000";
    QTest::newRow("line end after the digits") << "BUS-IN-II" << "3" << QStringList({"3:03\n"}) << "11";
    QTest::newRow("blank before the digits") << "BUS-IN-II" << "3" << QStringList({"3: 03"}) << "11";
    QTest::newRow("blank after the digits") << "BUS-IN-II" << "3" << QStringList({"3:3 "}) << "11";
    // The prefix is accepted, and A is binary 1010, which is outputs 2 and 4.
    QTest::newRow("0x prefix") << "BUS-IN-IV" << "3" << QStringList({"3:0x0A"}) << "0101";
    QTest::newRow("blank inside clears") << "BUS-IN-II" << "3" << QStringList({"3:03", "3:0 3"}) << "00";
    QTest::newRow("lower case, eight channels") << "BUS-IN-VIII" << "7" << QStringList({"7:a5"}) << "10100101";
    // The option is compared whole: 300 has 44 as its low 8 bits, yet a text for 44 is not taken.
    // The sending blocks do cut their id to 8 bits.
    QTest::newRow("id above 255 never matches") << "BUS-IN-IV" << "300" << QStringList({"44:F"})
                                                << "0000";
    QTest::newRow("id text counts as 0") << "BUS-IN-IV" << "abc" << QStringList({"0:F"}) << "1111";
    // After the change the text for the old id 1 is ignored and the one for 2 sets output 1, so
    // the id is not kept from the first step.
    QTest::newRow("id read at each text") << "BUS-IN-II" << "1" << QStringList({"BUSID=2", "1:3", "2:1"}) << "10";
}

void TestBusIo::inputTexts()
{
    QFETCH(QString, type);
    QFETCH(QString, busId);
    QFETCH(QStringList, received);
    QFETCH(QString, outputs);
    auto block = make(type);
    block->setOption("BUSID", busId);
    BlockHost host({block.get()});
    host.start();
    host.step();
    for (const QString &r : qAsConst(received)) {
        if (r.startsWith("BUSID="))
            block->setOption("BUSID", r.mid(6));
        else
            block->onBusData(uchar(r.section(':', 0, 0).toInt()), r.section(':', 1));
    }
    // No step runs after the texts, so onBusData() must have written the outputs itself.
    QString seen;
    for (int i = 0; block->output(i); ++i)
        seen += block->output(i)->isTrue() ? '1' : '0';
    QCOMPARE(seen, outputs);
}

void TestBusIo::inputBlockNeverSends()
{
    auto block = make("BUS-IN-IV");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    // BUSID is left at its default 0; 5 is binary 101, outputs 1 and 3.
    block->onBusData(0, "5");
    // Ten seconds is twice the time after which an output block would repeat its text.
    for (int i = 0; i < 10; ++i) {
        Clock::advanceMSecs(1000);
        host.step();
    }
    QCOMPARE(spy->count(), 0);
    QCOMPARE(outputValues(*block), QList<double>({1, 0, 1, 0})); // the step leaves them alone
}

void TestBusIo::outputSendsOnChangeAndResends()
{
    auto block = make("BUS-OUT-IV");
    block->setOption("BUSID", "9");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    setInputs(*block, "1011");
    host.step();
    // Inputs 1, 3 and 4 are on: 1 + 4 + 8 is 13, sent as 0D.
    QCOMPARE(takeSent(*spy), QStringList({"9:0D"}));
    // The repeat comes only after more than 5000 ms, so exactly 5000 must stay silent and one more
    // millisecond sends the same text.
    Clock::advanceMSecs(5000);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList());
    Clock::advanceMSecs(1);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"9:0D"}));

    Clock::advanceMSecs(3000);
    // Input 2 adds 2 to the mask, 13 becomes 15, and the change goes out at once without waiting
    // for the repeat time.
    block->input(1)->setValue(true);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"9:0F"}));
    Clock::advanceMSecs(5000); // the change restarted the 5000 ms
    host.step();
    QCOMPARE(takeSent(*spy), QStringList());
    Clock::advanceMSecs(1);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"9:0F"}));
}

// A mask of 0 in the first step is no change, so nothing is sent until the repeat time is over.
// Only then does the bus hear 00.
void TestBusIo::outputAllOffFirstStep()
{
    auto block = make("BUS-OUT-VIII");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    host.step();
    QCOMPARE(takeSent(*spy), QStringList());
    Clock::advanceMSecs(5001);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"0:00"}));
    // Input 8 is the highest bit, 128 or hexadecimal 80.
    block->input(7)->setValue(true);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"0:80"}));
}

void TestBusIo::outputBusIdCachedAtFirstStep_data()
{
    QTest::addColumn<QString>("busId");
    QTest::addColumn<int>("sentTo");
    QTest::newRow("plain") << "7" << 7;
    // 258 is 256 + 2, so only the 2 is left; in the same way -1 becomes 255.
    QTest::newRow("low 8 bits") << "258" << 2;
    QTest::newRow("negative") << "-1" << 255;
    QTest::newRow("not a number") << "x" << 0;
}

void TestBusIo::outputBusIdCachedAtFirstStep()
{
    QFETCH(QString, busId);
    QFETCH(int, sentTo);
    auto block = make("BUS-OUT-II");
    block->setOption("BUSID", busId);
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({QString("%1:01").arg(sentTo)}));

    // A later change, even across runs, does not reach the cached id.
    block->setOption("BUSID", "99");
    host.stop();
    host.start();
    // Input 1 is still on after the restart, so the mask is 1 + 2. The change is needed to get a
    // send that shows the id.
    block->input(1)->setValue(true);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({QString("%1:03").arg(sentTo)}));
}

// The 5000 ms limit must hold over the change of day. A difference of bare times of day, 00:00:03
// minus 23:59:58, would be negative and bring no repeat.
void TestBusIo::outputResendAcrossMidnight()
{
    Clock::setFixed(QDateTime(noon.date(), QTime(23, 59, 58)));
    auto block = make("BUS-OUT-II");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"0:01"}));
    Clock::advanceMSecs(5000); // 00:00:03.000
    host.step();
    QCOMPARE(takeSent(*spy), QStringList());
    Clock::advanceMSecs(1);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"0:01"}));
}

void TestBusIo::pwmTexts_data()
{
    QTest::addColumn<double>("in1");
    QTest::addColumn<double>("in2");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("last1");
    QTest::addColumn<QString>("last2");
    // The fraction is dropped, not rounded: 128.7 becomes 128, which is 80 in hexadecimal.
    QTest::newRow("in range, truncated") << 128.7 << 255.0 << "80FF" << "128" << "255";
    // Moderate values are not limited to 0..255 but cut to their low byte: 300 is 256 + 44 and
    // gives 2C, and -1 gives FF. The LAST_PWM options hold the byte as sent, not the input value.
    QTest::newRow("low bytes of out-of-range values") << 300.0 << -1.0 << "2CFF" << "44" << "255";
    QTest::newRow("256 and 2.9") << 256.0 << 2.9 << "0002" << "0" << "2";
    QTest::newRow("NaN reads 0") << double(NAN) << 1.0 << "0001" << "0" << "1";
    // Values beyond the integer range are first held at its ends, where the largest number ends in
    // FF and the smallest in 00. Cutting 1e12 to its low byte without that would give 00 instead.
    QTest::newRow("huge value stops at the range end") << 1e12 << -1e12 << "FF00" << "255" << "0";
}

void TestBusIo::pwmTexts()
{
    QFETCH(double, in1);
    QFETCH(double, in2);
    QFETCH(QString, text);
    QFETCH(QString, last1);
    QFETCH(QString, last2);
    auto block = make("BUS-PWM-II");
    block->setOption("BUSID", "12");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(in1);
    block->input(1)->setValue(in2);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"12:" + text}));
    QCOMPARE(block->option("LAST_PWM1"), last1);
    QCOMPARE(block->option("LAST_PWM2"), last2);
    QVERIFY(block->optionQuery().contains("_NAME=LAST_PWM1&"));
}

void TestBusIo::pwmSendsOnlyOnChangeOfWholeValues()
{
    auto block = make("BUS-PWM-II");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    // Unlike the output blocks, a PWM block that has sent nothing yet does not repeat either: 12
    // seconds pass in silence.
    for (int i = 0; i < 3; ++i) {
        Clock::advanceMSecs(4000);
        host.step();
    }
    QCOMPARE(takeSent(*spy), QStringList()); // 0 and 0 from the start: never sent
    QVERIFY(!block->options.contains("LAST_PWM1"));

    block->input(0)->setValue(10.2);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"0:0A00"}));
    // 10.9 is still 10 as a whole number, so there is no change to send.
    block->input(0)->setValue(10.9);
    Clock::advanceMSecs(5000);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList());
    // Once something has been sent, the text is repeated after more than 5000 ms, as with the
    // output blocks.
    Clock::advanceMSecs(1);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"0:0A00"}));

    // Whole values compare whole: 266 differs from 10 though both end in 0A.
    block->input(0)->setValue(266.0);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"0:0A00"}));
}

void TestBusIo::pwmReadsBusIdAtEachSend()
{
    auto block = make("BUS-PWM-II");
    block->setOption("BUSID", "3");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    block->input(1)->setValue(1.0);
    host.step();
    // The new id counts from the next send, unlike BUS-OUT-II, which keeps the one from its first
    // step. 260 is 256 + 4, so the text goes to 4.
    block->setOption("BUSID", "260");
    block->input(1)->setValue(2.0);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"3:0001", "4:0002"}));
}

QTEST_GUILESS_MAIN(TestBusIo)
#include "tst_bus_io.moc"
