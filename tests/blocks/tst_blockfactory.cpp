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

// The types of this group, which must always be made.
const QStringList logicGroup = {"AND", "ASWITCH", "BEREICH", "BI", "BOOL", "CALC", "IN", "FF", "HMRPC", "INV", "LCD",
                                "NAND", "NOR", "NUM", "OR", "OUT", "RELAY", "SCHWELLE", "VALUE", "XOR", "TXT"};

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

void TestBlockFactory::everyKnownTypeNamesItself()
{
    const QStringList names = blockTypeNames();
    QCOMPARE(names.size(), 48);
    for (const QString &type : names) {
        Block block(createLogicModul(type, type + "3", 5, 6));
        if (!block) {
            QVERIFY2(!logicGroup.contains(type), qPrintable(type));
            continue; // a block of a group that is not built yet
        }
        QCOMPARE(block->typeName(), type);
        QCOMPARE(block->name(), type + "3");
        QCOMPARE(block->a(), 5);
        QCOMPARE(block->b(), 6);
        QVERIFY(!block->halt);
        QVERIFY(!block->parent());
        for (const OptionDescriptor *d : qAsConst(block->descriptors))
            QCOMPARE(block->option(d->key), d->defaultValue);
        // Every call makes a new block.
        Block again(createLogicModul(type, type + "3", 5, 6));
        QVERIFY(again.get() != block.get());
    }
}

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
    for (const QString &type : logicGroup)
        QVERIFY2(seen.contains(type), qPrintable(type));
}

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
    QVERIFY(!createLogicModul(type, "X1", -1, -1));
}

void TestBlockFactory::classes()
{
    Block in(createLogicModul("IN", "IN1", -1, -1));
    QVERIFY(dynamic_cast<LogicModul_DEBUGIN *>(in.get()));
    Block inv(createLogicModul("INV", "INV1", -1, -1));
    QVERIFY(dynamic_cast<LogicModul_INV *>(inv.get()));

    // The four-input gate of the library carries the type "IN" too, but no
    // key makes it.
    LogicModul_IN gate("IN9", -1, -1);
    QCOMPARE(gate.typeName(), QString("IN"));
    QCOMPARE(portTypes(gate, true), QString("0000"));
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
    QTest::newRow("HMRPC") << "HMRPC" << "000" << "10";
}

void TestBlockFactory::layout()
{
    QFETCH(QString, type);
    QFETCH(QString, inputs);
    QFETCH(QString, outputs);
    Block block(createLogicModul(type, type + "1", -1, -1));
    QVERIFY(block);
    QCOMPARE(portTypes(*block, true), inputs);
    QCOMPARE(portTypes(*block, false), outputs);
    for (int i = 0; i < block->outputCount; ++i)
        QCOMPARE(block->output(i)->flag(), type == "IN" ? 1 : 0);
}

void TestBlockFactory::options_data()
{
    // Each declared option as "KEY|default|kind|label", in declaration order;
    // choices as "value=text;...".
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("declared");
    QTest::addColumn<QString>("choicesOfLast");
    for (const char *plain : {"AND", "OR", "NAND", "NOR", "XOR", "INV", "BI", "FF", "RELAY", "LCD", "HMRPC"})
        QTest::newRow(plain) << plain << QStringList{} << "";
    QStringList table;
    for (int i = 0; i < 16; ++i)
        table << QString("VAL%1|0|4|Ausgang bei %2").arg(i, 2, 10, QChar('0')).arg(i, 4, 2, QChar('0'));
    QCOMPARE(table.at(5), QString("VAL05|0|4|Ausgang bei 0101"));
    QTest::newRow("BOOL") << "BOOL" << table << "";
    QTest::newRow("OUT") << "OUT" << QStringList{"NAME||0|Bezeichnung"} << "";
    QTest::newRow("IN") << "IN" << QStringList{"NAME|IN1|0|Bezeichnung", "TYPE|0|5|Type"}
                        << "0=Schalter;10=Taster";
    QTest::newRow("NUM") << "NUM" << QStringList{"VALUE|200|1|Ausgabewert ( 1/0 für Digital )"} << "";
    QTest::newRow("ASWITCH") << "ASWITCH"
                             << QStringList{"WERT1|100|1|Eingang 1", "WERT2|100|1|Eingang 2", "WERT3|100|1|Eingang 3",
                                            "WERT4|100|1|Eingang 4"}
                             << "";
    QTest::newRow("CALC") << "CALC" << QStringList{"TYPE|0|5|Operation"}
                          << "0=Addition (In1 + In2);1=Subtration (In1 - In2);2=Multiplikation (In1 * In2);"
                             "3=Division (In1 / In2)";
    QTest::newRow("SCHWELLE") << "SCHWELLE"
                              << QStringList{"SCHWELLEDOWN|200|1|Ausschaltschwelle", "SCHWELLEUP|250|1|Einschaltschwelle"}
                              << "";
    QTest::newRow("VALUE") << "VALUE"
                           << QStringList{"MAX|100|1|Maximalwert", "MIN|0|1|Minimalwert", "INC|5|1|Inkrement"} << "";
    QTest::newRow("BEREICH") << "BEREICH" << QStringList{"LOWER|50|1|Untergrenze", "UPPER|100|1|Obergrenze"} << "";
    QTest::newRow("TXT") << "TXT" << QStringList{"TEXT|Ein Anzeigetext|0|Anzeigetext"} << "";
}

void TestBlockFactory::options()
{
    QFETCH(QString, type);
    QFETCH(QStringList, declared);
    QFETCH(QString, choicesOfLast);
    Block block(createLogicModul(type, type + "1", -1, -1));
    QVERIFY(block);
    QStringList seen;
    for (const OptionDescriptor *d : qAsConst(block->descriptors))
        seen << QString("%1|%2|%3|%4").arg(d->key, d->defaultValue).arg(d->kind).arg(d->label);
    QCOMPARE(seen, declared);
    QCOMPARE(block->options.size(), declared.size()); // no hidden option when made
    QString choices;
    if (!block->descriptors.isEmpty()) {
        const QMap<int, QString> &map = block->descriptors.last()->choices;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            choices += (choices.isEmpty() ? "" : ";") + QString::number(it.key()) + "=" + it.value();
    }
    QCOMPARE(choices, choicesOfLast);
}

QTEST_GUILESS_MAIN(TestBlockFactory)
#include "tst_blockfactory.moc"
