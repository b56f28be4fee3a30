/*
 * Checks the block factory against the list of type names, the block tables and fixed expectations
 * for ports and options. createLogicModul() makes a block from its type name, and each test
 * inspects the result through the common LogicModul interface. The data functions supply rows for
 * the tests of the same name, so a new type usually needs a row in the layout and option data as
 * well as a new total count.
 */
#include "blockfactory.h"
#include "blocktable.h"
#include "logicmodul.h"
#include "logicmodul_debugin.h"
#include "logicmodul_in.h"
#include "logicmodul_inv.h"

#include <QtTest>

#include <memory>

namespace {
using Block = std::unique_ptr<LogicModul>;

// Writes the port types as a string of digits, "110" being two analog ports followed by a digital
// one. The loop ends at the first index for which the block returns no port, so the length gives
// the number of ports too.
QString portTypes(const LogicModul &block, bool inputs)
{
    QString s;
    for (int i = 0; Port *p = inputs ? block.input(i) : block.output(i); ++i)
        s += QString::number(p->type());
    return s;
}
} // namespace

class TestBlockFactory : public QObject
{
    Q_OBJECT
private slots:
    void everyKnownTypeNamesItself();
    void tableRowsAreKnownAndUnique();
    void unknownNames_data();
    void unknownNames();
    void classes();
    void layout_data();
    void layout();
    void options_data();
    void options();
};

// Runs through the whole name list, so a type that is listed but that the factory does not make
// fails here under its own name.
void TestBlockFactory::everyKnownTypeNamesItself()
{
    const QStringList names = blockTypeNames();
    // The fixed total makes an added or dropped type show up; it has to change together with the
    // name list.
    QCOMPARE(names.size(), 48);
    for (const QString &type : names) {
        // 5 and 6 differ from each other and from the -1 used elsewhere, so swapped or ignored
        // arguments would be noticed.
        Block block(createLogicModul(type, type + "3", 5, 6));
        QVERIFY2(block, qPrintable(type));
        QCOMPARE(block->typeName(), type);
        QCOMPARE(block->name(), type + "3");
        QCOMPARE(block->a(), 5);
        QCOMPARE(block->b(), 6);
        QVERIFY(!block->halt);
        QVERIFY(!block->parent());
        // A fresh block has to answer with the declared default for each option before anything is
        // set.
        for (const OptionDescriptor *d : qAsConst(block->descriptors))
            QCOMPARE(block->option(d->key), d->defaultValue);
        // Every call makes a new block.
        Block again(createLogicModul(type, type + "3", 5, 6));
        QVERIFY(again.get() != block.get());
    }
}

// Checks both directions: each row names a known type and none appears twice, then each known type
// is found among the rows. Together this means exactly one row per type, across all six tables.
void TestBlockFactory::tableRowsAreKnownAndUnique()
{
    const QList<BlockTableEntry> rows = logicBlockTable() + timeBlockTable() + busBlockTable() + mailBlockTable() +
                                        ircpGpioBlockTable() + eventBlockTable();
    QStringList seen;
    for (const BlockTableEntry &row : rows) {
        const QString type = QString::fromLatin1(row.type);
        QVERIFY2(blockTypeNames().contains(type), qPrintable(type));
        QVERIFY2(!seen.contains(type), qPrintable(type));
        seen << type;
    }
    // Every known type has its row.
    for (const QString &type : blockTypeNames())
        QVERIFY2(seen.contains(type), qPrintable(type));
}

// These names come close to real ones, by case, blanks, a prefix or a class name, to show that the
// lookup is exact and does not trim or fold its input.
void TestBlockFactory::unknownNames_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("lower case") << "and";
    QTest::newRow("mixed case") << "And";
    QTest::newRow("leading blank") << " AND";
    QTest::newRow("trailing blank") << "AND ";
    QTest::newRow("empty") << "";
    QTest::newRow("class name") << "LogicModul_AND";
    QTest::newRow("palette only") << "MWF";
    QTest::newRow("underscores") << "BUS_IN_II";
    QTest::newRow("debug class") << "DEBUGIN";
    QTest::newRow("prefix") << "INVX";
}

void TestBlockFactory::unknownNames()
{
    QFETCH(QString, type);
    // An unknown type gives a null pointer, not a default block.
    QVERIFY(!createLogicModul(type, "X1", -1, -1));
}

void TestBlockFactory::classes()
{
    Block in(createLogicModul("IN", "IN1", -1, -1));
    // The cast yields null for any other class, so this checks the class behind the key and not
    // just the type name it reports.
    QVERIFY(dynamic_cast<LogicModul_DEBUGIN *>(in.get()));
    Block inv(createLogicModul("INV", "INV1", -1, -1));
    QVERIFY(dynamic_cast<LogicModul_INV *>(inv.get()));

    // The four-input gate of the library carries the type "IN" too, but no
    // key makes it.
    LogicModul_IN gate("IN9", -1, -1);
    QCOMPARE(gate.typeName(), QString("IN"));
    QCOMPARE(portTypes(gate, true), QString("0000"));
    // Only two of the four inputs are connected. The gate stays false while one of them is false
    // and turns true once both are, which also shows that the unconnected inputs do not hold it
    // down.
    gate.input(0)->setConnected(true);
    gate.input(1)->setConnected(true);
    gate.input(0)->setValue(true);
    gate.execute();
    QVERIFY(!gate.output(0)->isTrue());
    gate.input(1)->setValue(true);
    gate.execute();
    QVERIFY(gate.output(0)->isTrue());
}

void TestBlockFactory::layout_data()
{
    // Port types in creation order: 0 digital, 1 analog.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("outputs");
    for (const char *gate : {"AND", "OR", "NAND", "NOR", "BOOL"})
        QTest::newRow(gate) << gate << "0000" << "0";
    QTest::newRow("XOR") << "XOR" << "00" << "0";
    QTest::newRow("FF") << "FF" << "00" << "0";
    QTest::newRow("INV") << "INV" << "0" << "0";
    QTest::newRow("BI") << "BI" << "0" << "0";
    QTest::newRow("OUT") << "OUT" << "1" << "";
    QTest::newRow("IN") << "IN" << "" << "1";
    QTest::newRow("NUM") << "NUM" << "" << "1";
    QTest::newRow("ASWITCH") << "ASWITCH" << "0000" << "1";
    QTest::newRow("CALC") << "CALC" << "11" << "1";
    QTest::newRow("RELAY") << "RELAY" << "110" << "1";
    QTest::newRow("SCHWELLE") << "SCHWELLE" << "1" << "0";
    QTest::newRow("VALUE") << "VALUE" << "001" << "1";
    QTest::newRow("BEREICH") << "BEREICH" << "1" << "0";
    QTest::newRow("TXT") << "TXT" << "" << "";
    QTest::newRow("LCD") << "LCD" << "0000000000000" << "";
    // The order matters here: the first output is analog, the second digital, and "01" would fail.
    QTest::newRow("HMRPC") << "HMRPC" << "000" << "10";
}

// Compares the digit strings from portTypes(), so a wrong number, type or order of ports fails
// alike.
void TestBlockFactory::layout()
{
    QFETCH(QString, type);
    QFETCH(QString, inputs);
    QFETCH(QString, outputs);
    Block block(createLogicModul(type, type + "1", -1, -1));
    QVERIFY(block);
    QCOMPARE(portTypes(*block, true), inputs);
    QCOMPARE(portTypes(*block, false), outputs);
    // The output of "IN" is the only one among these types that carries flag 1.
    for (int i = 0; i < block->outputCount; ++i)
        QCOMPARE(block->output(i)->flag(), type == "IN" ? 1 : 0);
}

void TestBlockFactory::options_data()
{
    // What project files and the controller read: each declared option as
    // "KEY|default|kind", in declaration order, and the stored values of the
    // last one's choices. The labels are only shown.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("declared");
    QTest::addColumn<QList<int>>("choicesOfLast");
    for (const char *plain : {"AND", "OR", "NAND", "NOR", "XOR", "INV", "BI", "FF", "RELAY", "LCD", "HMRPC"})
        QTest::newRow(plain) << plain << QStringList{} << QList<int>{};
    QStringList table;
    // Two digits padded with zeros give VAL00 to VAL15; for i = 3 the entry is "VAL03|0|4".
    for (int i = 0; i < 16; ++i)
        table << QString("VAL%1|0|4").arg(i, 2, 10, QChar('0'));
    QTest::newRow("BOOL") << "BOOL" << table << QList<int>{};
    QTest::newRow("OUT") << "OUT" << QStringList{"NAME||0"} << QList<int>{};
    // The choices belong to TYPE, the last option, and their stored values are 0 and 10, not
    // consecutive numbers.
    QTest::newRow("IN") << "IN" << QStringList{"NAME|IN1|0", "TYPE|0|5"} << QList<int>{0, 10};
    QTest::newRow("NUM") << "NUM" << QStringList{"VALUE|200|1"} << QList<int>{};
    QTest::newRow("ASWITCH") << "ASWITCH" << QStringList{"WERT1|100|1", "WERT2|100|1", "WERT3|100|1", "WERT4|100|1"}
                             << QList<int>{};
    QTest::newRow("CALC") << "CALC" << QStringList{"TYPE|0|5"} << QList<int>{0, 1, 2, 3};
    QTest::newRow("SCHWELLE") << "SCHWELLE" << QStringList{"SCHWELLEDOWN|200|1", "SCHWELLEUP|250|1"} << QList<int>{};
    QTest::newRow("VALUE") << "VALUE" << QStringList{"MAX|100|1", "MIN|0|1", "INC|5|1"} << QList<int>{};
    QTest::newRow("BEREICH") << "BEREICH" << QStringList{"LOWER|50|1", "UPPER|100|1"} << QList<int>{};
    QTest::newRow("TXT") << "TXT" << QStringList{"TEXT|Ein Anzeigetext|0"} << QList<int>{};
}

// Rebuilds the "KEY|default|kind" strings from the block's descriptors and compares the whole
// list, so a changed order fails as well as a changed default.
void TestBlockFactory::options()
{
    QFETCH(QString, type);
    QFETCH(QStringList, declared);
    QFETCH(QList<int>, choicesOfLast);
    Block block(createLogicModul(type, type + "1", -1, -1));
    QVERIFY(block);
    QStringList seen;
    for (const OptionDescriptor *d : qAsConst(block->descriptors)) {
        seen << QString("%1|%2|%3").arg(d->key, d->defaultValue).arg(d->kind);
        QVERIFY2(!d->label.isEmpty(), qPrintable(d->key)); // the form shows each option by its label
    }
    QCOMPARE(seen, declared);
    QCOMPARE(block->options.size(), declared.size()); // no hidden option when made
    // last() must not be called on an empty list, so a type without options compares as having no
    // choices.
    const QList<int> choices = block->descriptors.isEmpty() ? QList<int>() : block->descriptors.last()->choices.keys();
    QCOMPARE(choices, choicesOfLast);
}

// Runs with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(TestBlockFactory)
#include "tst_blockfactory.moc"
