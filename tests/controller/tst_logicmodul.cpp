/*
 * Checks what blocks inherit from their base class: type names, ports, options and the halt state.
 * Two small subclasses stand in for real blocks, one bare and one that counts its calls and can
 * halt. The last test runs two counting blocks through a BlockHost in the order start, run, stop,
 * where start calls init and each step of run calls execute block by block.
 */
#include "blockhost.h"
#include "logicmodul.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A block made only for these tests: counts its calls and halts on request.
class LogicModul_TEST_BLOCK : public LogicModul
{
public:
    // The macro gives the block its type name, TEST-BLOCK. Ports are numbered in the order they
    // are added, and the argument is the port type, so output(1) has type 1.
    LogicModul_TEST_BLOCK(QString name, int a, int b) : LogicModul(std::move(name), a, b)
    {
        KALVO_BLOCK_TYPE(LogicModul_TEST_BLOCK);
        addInput(0);
        addOutput(0);
        addOutput(1);
    }
    // The output is recorded here because execute overwrites it later. The initial -1 tells a
    // missing init call from a recorded 0.
    void init() override { ++inits; outputAtInit = output(0)->value(); }
    void execute() override
    {
        ++executes;
        // The counter is raised first, so haltAt = 3 halts in the third call; 0 means never. The
        // output is still written in the halting call.
        if (haltAt && executes == haltAt) {
            halt = true;
            haltMessage = "stop here";
        }
        output(0)->setValue(input(0)->isTrue());
    }
    int inits = 0;
    int executes = 0;
    int haltAt = 0;
    double outputAtInit = -1;
};

// The least a block needs: a name, two numbers and execute. It sets no type and adds no ports, so
// it shows the defaults of the base class.
class Unnamed : public LogicModul
{
public:
    Unnamed() : LogicModul("X1", -1, -1) {}
    void execute() override {}
};

} // namespace

class TestLogicModul : public QObject
{
    Q_OBJECT
private slots:
    void typeNames_data();
    void typeNames();
    void constructionAndPorts();
    void options();
    void optionQuery_data();
    void optionQuery();
    void resetClearsHalt();
    void hostDrivesBlocks();
};

// The prefix up to the first underscore is dropped and the remaining underscores become hyphens.
void TestLogicModul::typeNames_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("typeName");
    QTest::newRow("AND") << "LogicModul_AND" << "AND";
    QTest::newRow("BUS-IN-II") << "LogicModul_BUS_IN_II" << "BUS-IN-II";
    QTest::newRow("BUS-MULTI-XXII") << "LogicModul_BUS_MULTI_XXII" << "BUS-MULTI-XXII";
    QTest::newRow("SCHWELLE") << "LogicModul_SCHWELLE" << "SCHWELLE";
}

void TestLogicModul::typeNames()
{
    QFETCH(QString, className);
    QFETCH(QString, typeName);
    QCOMPARE(LogicModul::typeNameFromClassName(className), typeName);
}

// An index outside the ports gives null instead of failing, both below zero and at the count: with
// one input, -1 and 1 are both out of range.
void TestLogicModul::constructionAndPorts()
{
    Unnamed plain;
    QCOMPARE(plain.typeName(), QString("UNKNOWN"));
    QCOMPARE(plain.name(), QString("X1"));
    QCOMPARE(plain.a(), -1);
    QVERIFY(!plain.output(0));
    QVERIFY(!plain.input(0));
    QVERIFY(!plain.halt);

    LogicModul_TEST_BLOCK block("T1", 3, 4);
    QCOMPARE(block.typeName(), QString("TEST-BLOCK"));
    QCOMPARE(block.a(), 3);
    QCOMPARE(block.b(), 4);
    QCOMPARE(block.inputCount, 1);
    QCOMPARE(block.outputCount, 2);
    QVERIFY(block.input(0));
    QVERIFY(!block.input(-1));
    QVERIFY(!block.input(1));
    QCOMPARE(block.output(1)->type(), 1);
    block.setName("T7");
    QCOMPARE(block.name(), QString("T7"));
}

// Adding a key twice keeps both descriptors, but the later value wins. Reading an absent key must
// not create it, and setOption stores a value without a descriptor that still appears in the
// query.
void TestLogicModul::options()
{
    Unnamed block;
    block.addOption("COUNT", "5", 1, "Anzahl");
    block.addOption("COUNT", "6", 1, "Anzahl");
    QCOMPARE(block.descriptors.size(), 2);
    QCOMPARE(block.option("COUNT"), QString("6"));
    QCOMPARE(block.option("ABSENT"), QString());
    QVERIFY(!block.options.contains("ABSENT"));
    block.setOption("CUR_COUNTER", "3");
    QCOMPARE(block.option("CUR_COUNTER"), QString("3"));
    QCOMPARE(block.descriptors.size(), 2);
    QVERIFY(block.optionQuery().contains("_NAME=CUR_COUNTER&"));
    const OptionDescriptor *d = block.descriptors.first();
    QCOMPARE(d->key, QString("COUNT"));
    QCOMPARE(d->defaultValue, QString("5"));
    QCOMPARE(d->label, QString("Anzahl"));
}

// Skipped options still use up a number. In the second row *BG is 0, COUNT 1, MSG 2 and NAME 3, so
// the query holds VAR1 and VAR3.
void TestLogicModul::optionQuery_data()
{
    QTest::addColumn<QStringList>("keysAndValues");
    QTest::addColumn<QString>("query");
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("skips MSG and *") << QStringList{"*BG", "", "COUNT", "5", "MSG", "x", "NAME", "a"}
                                     << "VAR1_NAME=COUNT&VAR1_VALUE=5&VAR3_NAME=NAME&VAR3_VALUE=a&";
    QTest::newRow("case-sensitive MSG") << QStringList{"msg", "y"} << "VAR0_NAME=msg&VAR0_VALUE=y&";
    QTest::newRow("not escaped") << QStringList{"A", "x&y=z"} << "VAR0_NAME=A&VAR0_VALUE=x&y=z&";
}

void TestLogicModul::optionQuery()
{
    QFETCH(QStringList, keysAndValues);
    QFETCH(QString, query);
    Unnamed block;
    // Keys and values alternate in the list, so the loop takes two entries at a time.
    for (int i = 0; i + 1 < keysAndValues.size(); i += 2)
        block.setOption(keysAndValues[i], keysAndValues[i + 1]);
    QCOMPARE(block.optionQuery(), query);
}

void TestLogicModul::resetClearsHalt()
{
    Unnamed block;
    block.halt = true;
    block.haltMessage = "x";
    block.reset();
    QVERIFY(!block.halt);
    QVERIFY(block.haltMessage.isEmpty());
    // A second reset with nothing to clear must leave the block as it is.
    block.reset();
    QVERIFY(!block.halt);
}

void TestLogicModul::hostDrivesBlocks()
{
    LogicModul_TEST_BLOCK first("T1", -1, -1), second("T2", -1, -1);
    // Set before start so that a 0 seen in init can only come from the host.
    first.output(0)->setValue(true);
    first.haltAt = 3;
    BlockHost host({&first, &second});
    host.start();
    QCOMPARE(first.outputAtInit, 0.0); // outputs are written 0 before init
    QCOMPARE(first.inits, 1);
    // Steps 1 and 2 run both blocks; in step 3 the first one halts. The halted step is counted, so
    // 3 of the 10 requested steps are returned.
    QCOMPARE(host.run(10), 3);
    QCOMPARE(host.haltedBlock(), &first);
    QCOMPARE(host.haltMessage(), QString("stop here"));
    QCOMPARE(second.executes, 2); // the step that halted stops before the next block
    // Stopping also clears the halt flag, so the block does not carry it into a later start.
    host.stop();
    QVERIFY(!first.halt);
}

QTEST_GUILESS_MAIN(TestLogicModul)
#include "tst_logicmodul.moc"
