/*
 * These tests check how bus blocks turn received texts into output values and input changes into
 * sent texts. Each one makes a block, sets its BUSID option, runs it in a BlockHost, then feeds
 * onBusData or changes inputs and steps the host. The clock is fixed, so time passes where a test
 * moves it, and waits can be checked to the millisecond. Order matters: when a block takes over
 * its id, and when its send interval begins, differs by block type and is itself tested.
 */
#include "blockhost.h"
#include "bustest.h"
#include "clock.h"

#include <QtTest>

using namespace BusTest;

class TestBusMeasuring : public FixedClockTest
{
    Q_OBJECT
private slots:
    void busTexts_data();
    void busTexts();
    void temperatureBusIdCachedAtFirstStep();
    void temperaturePolls();

    void frequencyTexts_data();
    void frequencyTexts();
    void frequencyBusIdReadAtInit();
    void frequencyMarksRisingInputs();

    void multi8SendsFieldsAndResends();

    void multi22Send();
    void multi22BusIdWhole();
    void multi22KeepsItsOwnBeat();
};

void TestBusMeasuring::busTexts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("busIdOption");
    QTest::addColumn<int>("busId"); // the id the text comes with
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double>>("outputs"); // every output, all 1 before the text

    // A field is four hex digits in tenths, with the top bit as the sign: 00FA is 250, so 25.0,
    // and 80FA is -25.0. In this form 8000 is a negative zero, not the lowest value.
    auto temperature = [](const char *name, const QString &text, const QList<double> &outputs) {
        QTest::addRow("TEMP-IV %s", name) << "BUS-TEMP-IV" << "5" << 5 << text << outputs;
    };
    temperature("plus and minus", "00FA80FA", {25.0, -25.0, 0, 0});
    temperature("short text", "00FA", {25.0, 0, 0, 0});
    temperature("limits, sign-magnitude", "00017FFFFFFF8000", {0.1, 3276.7, -3276.7, 0.0});
    temperature("lower case", "7fff", {3276.7, 0, 0, 0});
    // The last field may have fewer than four digits and is read as it stands: 80F is 2063, so
    // 206.3. It has lost its sign position and comes out positive.
    temperature("field cut short", "00FA80F", {25.0, 206.3, 0, 0});
    temperature("bad field reads 0", "zz0A00FA", {0, 25.0, 0, 0});
    temperature("empty", "", {0, 0, 0, 0});
    // The text is cut by position before blanks are dropped, so the fields are " 0FA", "80FA", "
    // 0FA" and a lone newline, which reads 0.
    temperature("blanks around the digits", " 0FA80FA 0FA\n", {25.0, -25.0, 25.0, 0});
    temperature("0x prefix in a field", "0xFA80FA", {25.0, -25.0, 0, 0});
    // Only the first four fields have an output; 0005 and 0006 are dropped.
    temperature("longer than four fields", "000100020003000400050006", {0.1, 0.2, 0.3, 0.4});

    auto multi8 = [](const char *name, int busId, const QString &text, const QList<double> &outputs) {
        // The option's low 8 bits, 21, are the block's id.
        QTest::addRow("MULTI-VIII %s", name) << "BUS-MULTI-VIII" << "277" << busId << text << outputs;
    };
    multi8("eight fields", 21, "00FA80FA000100020003000480058006", {25.0, -25.0, 0.1, 0.2, 0.3, 0.4, -0.5, -0.6});
    // The rest "8" forms a field of its own and gives 0.8.
    multi8("short text", 21, "00fa8", {25.0, 0.8, 0, 0, 0, 0, 0, 0});
    // A text for another id must leave the block alone, so the outputs keep the 1 they were set
    // to.
    multi8("another id", 22, "00FA", {1, 1, 1, 1, 1, 1, 1, 1});

    // The text holds two bytes and then six four-digit fields. The first byte gives outputs 1 to
    // 8, the second gives outputs 15 to 22, and the fields between them in output order give 9 to
    // 14. Bits count from the lowest: A5 is 10100101, so outputs 1, 3, 6 and 8 are on, and 03
    // turns on 15 and 16.
    auto multi22 = [](const char *name, const QString &text, const QList<double> &outputs) {
        QTest::addRow("MULTI-XXII %s", name) << "BUS-MULTI-XXII" << "33" << 33 << text << outputs;
    };
    multi22("full text", "A50300FA80FA0000000000000000",
            {1, 0, 1, 0, 0, 1, 0, 1, 25.0, -25.0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0});
    // The second byte, 80, has only its highest bit set, which is output 22.
    multi22("lower case fields", "0080000100027fff800000018001",
            {0, 0, 0, 0, 0, 0, 0, 0, 0.1, 0.2, 3276.7, 0.0, 0.1, -0.1, 0, 0, 0, 0, 0, 0, 0, 1});
    multi22("first byte only", "FF", {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    multi22("cut inside a field", "010100FA8",
            {1, 0, 0, 0, 0, 0, 0, 0, 25.0, 0.8, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    multi22("garbage", "not a bus text", QVector<double>(22, 0.0).toList());
}

// A text of the block's id writes every output, also those it holds no field for.
void TestBusMeasuring::busTexts()
{
    QFETCH(QString, type);
    QFETCH(QString, busIdOption);
    QFETCH(int, busId);
    QFETCH(QString, text);
    QFETCH(QList<double>, outputs);
    auto block = make(type);
    block->setOption("BUSID", busIdOption);
    BlockHost host({block.get()});
    host.start();
    // The step comes before the text so that a block which caches its id in the first step already
    // has it. The outputs are set to 1 only afterwards, so an output the text fails to write shows
    // up as 1 instead of passing as 0.
    host.step();
    for (int i = 0; i < outputs.size(); ++i)
        block->output(i)->setValue(1.0);
    block->onBusData(uchar(busId), text);
    const QList<double> seen = outputValues(*block);
    QCOMPARE(seen.size(), outputs.size());
    // qFuzzyCompare is relative and of no use when one side is 0, so both sides are shifted by 1.
    for (int i = 0; i < outputs.size(); ++i)
        QVERIFY2(qFuzzyCompare(1.0 + seen[i], 1.0 + outputs[i]), qPrintable(QString("output %1").arg(i + 1)));
}

// The id is kept for the life of the block, not just for one run. 261 is cut to its low 8 bits,
// 261 - 256 = 5. After the option changes to 6 and the host restarts, the block still answers to 5
// and ignores 6; the zeros seen in between come from the restart, not from the text.
void TestBusMeasuring::temperatureBusIdCachedAtFirstStep()
{
    auto block = make("BUS-TEMP-II");
    block->setOption("BUSID", "261");
    BlockHost host({block.get()});
    host.start();
    host.step();
    block->onBusData(5, "00FA80FA");
    QCOMPARE(outputValues(*block), QList<double>({25.0, -25.0}));
    block->onBusData(6, "0001");
    QCOMPARE(outputValues(*block), QList<double>({25.0, -25.0}));

    block->setOption("BUSID", "6");
    host.stop();
    host.start();
    host.step();
    block->onBusData(6, "0001");
    QCOMPARE(outputValues(*block), QList<double>({0, 0}));
    block->onBusData(5, "0001");
    QCOMPARE(outputValues(*block), QList<double>({0.1, 0}));
}

// A poll is the text "?" sent under the block's id. It goes out once more than 5000 ms have
// passed, so exactly 5000 ms is still too early.
void TestBusMeasuring::temperaturePolls()
{
    auto block = make("BUS-TEMP-IV");
    block->setOption("BUSID", "4");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    Clock::advanceMSecs(60000); // the clock starts with the first step, not with the block
    host.start();
    host.step();
    QCOMPARE(takeSent(*spy), QStringList());
    Clock::advanceMSecs(5000);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList());
    Clock::advanceMSecs(1);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"4:?"}));
    QStringList later;
    // With steps 1000 ms apart, the fifth lands on exactly 5000 ms and does not count, so a poll
    // comes with every sixth step: 30 / 6 = 5 polls.
    for (int i = 0; i < 30; ++i) {
        Clock::advanceMSecs(1000);
        host.step();
        later += takeSent(*spy);
    }
    QCOMPARE(later, QStringList({"4:?", "4:?", "4:?", "4:?", "4:?"}));
}

// Here a field is eight hex digits read as a signed 32-bit whole number, without scaling. Anything
// above 7fffffff, or not hexadecimal, reads 0 and does not disturb the other field.
void TestBusMeasuring::frequencyTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double>>("outputs");
    QTest::newRow("two fields") << "0000000A00000100" << QList<double>({10, 256});
    QTest::newRow("above the signed range") << "FFFFFFFF00000001" << QList<double>({0, 1});
    QTest::newRow("largest value") << "7fffffff80000000" << QList<double>({2147483647.0, 0});
    QTest::newRow("second field missing") << "0000000A" << QList<double>({10, 0});
    QTest::newRow("second field cut short") << "0000000A1F" << QList<double>({10, 31});
    QTest::newRow("not hexadecimal") << "0000G00A00000002" << QList<double>({0, 2});
}

void TestBusMeasuring::frequencyTexts()
{
    QFETCH(QString, text);
    QFETCH(QList<double>, outputs);
    auto block = make("BUS-FREQ-II");
    block->setOption("BUSID", "9");
    BlockHost host({block.get()});
    host.start();
    // Fills both outputs with nonzero values first, so a missing or bad field has to be written as
    // 0 to pass. No step is needed, because this block has its id once the host has started.
    block->onBusData(9, "1111111122222222");
    block->onBusData(9, text);
    QCOMPARE(outputValues(*block), outputs);
}

// Unlike the temperature block, this one takes its id anew at each start, but not while running.
// 263 gives 263 - 256 = 7; the change to 8 has no effect until the restart, after which both
// receiving and sending use 8.
void TestBusMeasuring::frequencyBusIdReadAtInit()
{
    auto block = make("BUS-FREQ-II");
    block->setOption("BUSID", "263");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    block->onBusData(7, "00000001");
    QCOMPARE(outputValues(*block), QList<double>({1, 0}));
    block->setOption("BUSID", "8");
    block->onBusData(8, "00000002");
    QCOMPARE(outputValues(*block), QList<double>({1, 0}));
    host.stop();
    host.start(); // the next run reads the new id
    block->onBusData(8, "00000002");
    QCOMPARE(outputValues(*block), QList<double>({2, 0}));
    block->input(0)->setValue(true);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"8:0100"}));
}

// A message goes out only when an input turns from false to true; holding it or letting it fall
// sends nothing. Two inputs rising in the same step give two messages, 0100 and then 0001, not a
// joint 0101.
void TestBusMeasuring::frequencyMarksRisingInputs()
{
    auto block = make("BUS-FREQ-II");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    block->input(0)->setValue(true); // true in the first step counts as rising
    host.step();
    host.step();
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"0:0100"}));
    block->input(0)->setValue(false);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList());
    block->input(0)->setValue(true);
    block->input(1)->setValue(true);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"0:0100", "0:0001"}));
}

// Every message carries all eight inputs, each as a field of 0001 or 0000. It is sent at once on a
// change in either direction, and again when more than 5000 ms have passed since the last send of
// either kind.
void TestBusMeasuring::multi8SendsFieldsAndResends()
{
    auto block = make("BUS-MULTI-VIII");
    block->setOption("BUSID", "21");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    setInputs(*block, "10100000");
    host.step();
    const QString fields13 = "0001" "0000" "0001" "0000" "0000" "0000" "0000" "0000";
    QCOMPARE(takeSent(*spy), QStringList({"21:" + fields13}));
    Clock::advanceMSecs(5000);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList());
    Clock::advanceMSecs(1);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"21:" + fields13}));

    Clock::advanceMSecs(2000);
    block->input(1)->setValue(true);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"21:" "0001" "0001" "0001" "0000" "0000" "0000" "0000" "0000"}));
    // This is 7000 ms after the last periodic send but only 5000 ms after the send on change, so
    // nothing is due.
    Clock::advanceMSecs(5000); // each send restarts the 5000 ms
    host.step();
    QCOMPARE(takeSent(*spy), QStringList());
    block->input(1)->setValue(false);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"21:" + fields13}));
}

void TestBusMeasuring::multi22Send()
{
    auto block = make("BUS-MULTI-XXII");
    block->setOption("BUSID", "17");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    host.step();
    // With all inputs false the first step has no change to report.
    QCOMPARE(takeSent(*spy), QStringList());
    for (int k : {1, 9, 15, 22})
        block->input(k - 1)->setValue(true);
    host.step();
    // The layout mirrors the received text: input 1 is bit 0 of the first byte, input 9 is the
    // first field, and inputs 15 and 22 are bits 0 and 7 of the second byte, 01 + 80 = 81.
    QCOMPARE(takeSent(*spy), QStringList({"17:" "01" "81" "0001" "0000" "0000" "0000" "0000" "0000"}));
    setInputs(*block, "01000000" "101100" "01000001");
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"17:" "02" "82" "0001" "0000" "0001" "0001" "0000" "0000"}));
}

// The option is compared whole with the incoming id, so 300 does not match a text for 44. Sending
// uses the low 8 bits, 300 - 256 = 44.
void TestBusMeasuring::multi22BusIdWhole()
{
    auto block = make("BUS-MULTI-XXII");
    block->setOption("BUSID", "300");
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    block->onBusData(44, "FF");
    QCOMPARE(block->output(0)->value(), 0.0);
    block->input(0)->setValue(true);
    host.step();
    QCOMPARE(takeSent(*spy), QStringList({"44:" "01" "00" + QString("0000").repeated(6)}));

    // Read anew at each run start.
    block->setOption("BUSID", "44");
    host.stop();
    host.start();
    block->onBusData(44, "FF");
    QCOMPARE(block->output(0)->value(), 1.0);
}

// Sends on change leave the beat of the periodic send alone.
void TestBusMeasuring::multi22KeepsItsOwnBeat()
{
    auto block = make("BUS-MULTI-XXII"); // the beat starts here, at 12:00:00
    auto spy = watch(block.get());
    BlockHost host({block.get()});
    host.start();
    QList<int> sentAt;
    for (int ms = 500; ms <= 12000; ms += 500) {
        Clock::setFixed(noon.addMSecs(ms));
        if (ms % 2000 == 0)
            block->input(0)->setValue(!block->input(0)->isTrue());
        host.step();
        if (!takeSent(*spy).isEmpty())
            sentAt << ms;
    }
    // Changes fall on every 2000 ms. The periodic send needs more than 5000 ms, so it comes at
    // 5500, and the next at 11000, counted from 5500 although changes were sent in between.
    QCOMPARE(sentAt, QList<int>({2000, 4000, 5500, 6000, 8000, 10000, 11000, 12000}));

    // A first step long after the block was made sends at once.
    auto late = make("BUS-MULTI-XXII");
    auto lateSpy = watch(late.get());
    Clock::advanceMSecs(5001);
    BlockHost lateHost({late.get()});
    lateHost.start();
    lateHost.step();
    QCOMPARE(takeSent(*lateSpy), QStringList({"0:" "00" "00" + QString("0000").repeated(6)}));
}

QTEST_GUILESS_MAIN(TestBusMeasuring)
#include "tst_bus_measuring.moc"
