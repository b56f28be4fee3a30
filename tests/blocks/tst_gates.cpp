/*
 * Feeds switch values into the logic blocks and compares output 1 with tables of expected results.
 * Gates, flip-flop and truth table lookups are run by calling execute() directly. Edge memory and
 * run-start behaviour go through a BlockHost, where start() comes before the first step(). The
 * host gets raw pointers, so each block is declared before its host and is destroyed after it.
 */
#include "blockfactory.h"
#include "blockhost.h"
#include "logicmodul.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using Block = std::unique_ptr<LogicModul>;

// The returned pointer owns what the factory made; gates() checks it for null before use.
Block make(const QString &type)
{
    return Block(createLogicModul(type, type + "1", -1, -1));
}

// Feeds a sequence of input-1 values ("0110") and returns the output after each step.
QString runSequence(BlockHost &host, LogicModul *block, const QString &inputs)
{
    // Character n of the result is the output after the step that saw character n of the inputs,
    // because the input is written before the step.
    QString outputs;
    for (QChar c : inputs) {
        block->input(0)->setValue(c == '1');
        host.step();
        outputs += block->output(0)->isTrue() ? '1' : '0';
    }
    return outputs;
}

} // namespace

class TestGates : public QObject
{
    Q_OBJECT
private slots:
    void gates_data();
    void gates();
    void toggle_data();
    void toggle();
    void toggleAcrossRuns();
    void flipFlop_data();
    void flipFlop();
    void flipFlopBothInputsReportTwoChanges();
    void truthTable_data();
    void truthTable();
    void truthTableRereadAtRunStart();
};

void TestGates::gates_data()
{
    // connected and values: one character per input, input 1 first.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("connected");
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("expected");

    // With nothing connected the result must not depend on the values left in the ports, so both
    // all ones and all zeros are tried. AND over no inputs is true and OR over none is false; NAND
    // and NOR are their opposites.
    for (const QString &values : {QString("1111"), QString("0000")}) {
        QTest::addRow("AND none connected %s", qPrintable(values)) << "AND" << "0000" << values << true;
        QTest::addRow("OR none connected %s", qPrintable(values)) << "OR" << "0000" << values << false;
        QTest::addRow("NAND none connected %s", qPrintable(values)) << "NAND" << "0000" << values << false;
        QTest::addRow("NOR none connected %s", qPrintable(values)) << "NOR" << "0000" << values << true;
    }
    QTest::newRow("AND only input 1 connected") << "AND" << "1000" << "1000" << true;
    QTest::newRow("NAND only input 1 connected") << "NAND" << "1000" << "1000" << false;
    QTest::newRow("AND one connected false") << "AND" << "1111" << "1101" << false;
    // Input 3 is false but not connected, so only the three true inputs count. In the row above
    // the same values with input 3 connected give false.
    QTest::newRow("AND unconnected false skipped") << "AND" << "1101" << "1101" << true;
    QTest::newRow("NAND all true") << "NAND" << "1111" << "1111" << false;
    QTest::newRow("NAND one false") << "NAND" << "1111" << "0111" << true;
    // Input 1 still carries a 1 but is not connected; the OR sees only the three connected zeros.
    QTest::newRow("OR stale unconnected 1") << "OR" << "0111" << "1000" << false;
    QTest::newRow("OR connected true") << "OR" << "1111" << "0010" << true;
    QTest::newRow("NOR connected true") << "NOR" << "0011" << "0001" << false;
    QTest::newRow("NOR stale unconnected 1") << "NOR" << "0111" << "1000" << true;
    // XOR does not skip unconnected inputs as the four-input gates do: it reads 1 and 0 from two
    // unwired ports and gives true.
    QTest::newRow("XOR stale input 1, input 2 never wired") << "XOR" << "00" << "10" << true;
    QTest::newRow("XOR both true") << "XOR" << "11" << "11" << false;
    QTest::newRow("XOR both false") << "XOR" << "11" << "00" << false;
    QTest::newRow("XOR input 2 only") << "XOR" << "11" << "01" << true;
    QTest::newRow("INV 0") << "INV" << "1" << "0" << true;
    QTest::newRow("INV 1") << "INV" << "1" << "1" << false;
    // INV also reads its port without regard to the connection, so a leftover 1 gives false.
    QTest::newRow("INV unconnected 1") << "INV" << "0" << "1" << false;
}

void TestGates::gates()
{
    QFETCH(QString, type);
    QFETCH(QString, connected);
    QFETCH(QString, values);
    QFETCH(bool, expected);
    Block block = make(type);
    QVERIFY(block);
    // The length of the values text doubles as the expected input count, which is why XOR rows
    // have two characters and INV rows one.
    QCOMPARE(block->inputCount, values.size());
    for (int i = 0; i < values.size(); ++i) {
        block->input(i)->setValue(values[i] == '1');
        block->input(i)->setConnected(connected[i] == '1');
    }
    // Start from the opposite value so that a missing write shows.
    block->output(0)->setValue(!expected);
    block->execute();
    QCOMPARE(block->output(0)->isTrue(), expected);
    // A second run with the same inputs must give the same result, now starting from the right
    // output instead of the opposite one.
    block->execute();
    QCOMPARE(block->output(0)->isTrue(), expected);
}

void TestGates::toggle_data()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("outputs");
    QTest::newRow("held true toggles once, also in the first step") << "11111" << "11111";
    // The first rise switches on, the low step leaves the output alone, the second rise switches
    // off: 1, 1, 0.
    QTest::newRow("true false true toggles twice") << "101" << "110";
    // The rises are at characters 2 and 6. The output goes on at 2, holds through the fall at 4
    // and goes off at 6.
    QTest::newRow("falling edge does nothing") << "011001" << "011110";
}

void TestGates::toggle()
{
    QFETCH(QString, inputs);
    QFETCH(QString, outputs);
    Block bi = make("BI");
    BlockHost host({bi.get()});
    host.start();
    QCOMPARE(runSequence(host, bi.get(), inputs), outputs);
}

void TestGates::toggleAcrossRuns()
{
    Block bi = make("BI");
    BlockHost host({bi.get()});
    host.start();
    QCOMPARE(runSequence(host, bi.get(), "11"), QString("11"));
    host.stop();
    // The remembered input survives the restart: a held input is no edge.
    host.start();
    // The restart puts the output back to 0 while the block still remembers a high input. The
    // first two ones are therefore no edge, the 0 rearms the block, and only the last 1 toggles:
    // 0, 0, 0, 1.
    QCOMPARE(runSequence(host, bi.get(), "1101"), QString("0001"));
}

void TestGates::flipFlop_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("after");
    QTest::newRow("set") << false << true << false << true;
    QTest::newRow("hold true") << true << false << false << true;
    QTest::newRow("hold false") << false << false << false << false;
    QTest::newRow("clear") << true << false << true << false;
    // Clear wins over set whatever the output was before.
    QTest::newRow("both from true") << true << true << true << false;
    QTest::newRow("both from false") << false << true << true << false;
}

void TestGates::flipFlop()
{
    QFETCH(bool, before);
    QFETCH(bool, set);
    QFETCH(bool, clear);
    QFETCH(bool, after);
    Block ff = make("FF");
    ff->output(0)->setValue(before);
    ff->input(0)->setValue(set);
    ff->input(1)->setValue(clear);
    ff->execute();
    QCOMPARE(ff->output(0)->isTrue(), after);
}

// With both inputs true the block writes the set first and the clear after it within one
// execute(). A single write of the final false could not report two changes, so listeners on the
// output do see a short pulse.
void TestGates::flipFlopBothInputsReportTwoChanges()
{
    Block ff = make("FF");
    ff->input(0)->setValue(true);
    ff->input(1)->setValue(true);
    QSignalSpy changes(ff->output(0), &Port::valueChanged);
    ff->execute();
    QCOMPARE(changes.count(), 2);
    QVERIFY(!ff->output(0)->isTrue());
}

void TestGates::truthTable_data()
{
    QTest::addColumn<QString>("val03");
    QTest::addColumn<bool>("entryTrue");
    QTest::newRow("1") << "1" << true;
    // An entry counts by its number, not by the text "1": 2 is true, while an empty text or a
    // letter reads as false.
    QTest::newRow("2 counts true") << "2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letter") << "x" << false;
    QTest::newRow("0") << "0" << false;
}

void TestGates::truthTable()
{
    QFETCH(QString, val03);
    QFETCH(bool, entryTrue);
    Block bool4 = make("BOOL");
    // Only this entry is set, and all 16 input patterns are tried. Input 1 is bit 0 and input 4 is
    // bit 3, so a block reading the bits in reverse would answer at index 12 instead of 3.
    bool4->setOption("VAL03", val03);
    for (int index = 0; index < 16; ++index) {
        for (int k = 0; k < 4; ++k)
            bool4->input(k)->setValue(((index >> k) & 1) != 0);
        bool4->execute();
        // Index 3: inputs 1 and 2 true, inputs 3 and 4 false.
        QCOMPARE(bool4->output(0)->isTrue(), index == 3 && entryTrue);
    }
}

void TestGates::truthTableRereadAtRunStart()
{
    Block bool4 = make("BOOL");
    BlockHost host({bool4.get()});
    host.start();
    // The inputs stay false throughout, so each step looks up entry 0. This step makes sure the
    // table is in use before VAL00 is edited.
    host.step();
    QVERIFY(!bool4->output(0)->isTrue());
    bool4->setOption("VAL00", "1");
    host.step();
    QVERIFY(!bool4->output(0)->isTrue()); // within a run the table stands
    host.stop();
    host.start();
    host.step();
    QVERIFY(bool4->output(0)->isTrue()); // the edit counts from the next run
}

QTEST_GUILESS_MAIN(TestGates)
#include "tst_gates.moc"
