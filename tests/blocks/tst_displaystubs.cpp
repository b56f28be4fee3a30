/*
 * Checks which LCD block holds the display page, read through the static activeDisplayPage(), and
 * that the HMRPC block leaves its two checked outputs at 0. The page is shared by the LCD blocks
 * and outlives them, so the LCD tests first take it with a rise of their own before they compare.
 * Rises are set on input 1 and seen by the block only when it is stepped or executed.
 */
#include "blockhost.h"
#include "blocktest.h"
#include "logicmodul.h"
#include "logicmodul_lcd.h"

#include <QtTest>

#include <memory>

using namespace BlockTest;

class TestDisplayStubs : public QObject
{
    Q_OBJECT
private slots:
    void laterRiseTakesThePage();
    void pageStaysWithTheOldId();
    void homeMaticOutputsStayZero();
};

void TestDisplayStubs::laterRiseTakesThePage()
{
    Block first = make("LCD", "LCD1"), second = make("LCD", "LCD2");
    BlockHost host({first.get(), second.get()});
    host.start();
    first->input(0)->setValue(true); // already true in the new block's first tick
    host.step();
    QCOMPARE(LogicModul_LCD::activeDisplayPage(), QString("LCD1"));
    QVERIFY(first->options.contains("*BG"));
    QVERIFY(first->descriptors.isEmpty());
    QCOMPARE(first->optionQuery(), QString()); // the hidden marker is not listed

    second->input(0)->setValue(true);
    host.step();
    QCOMPARE(LogicModul_LCD::activeDisplayPage(), QString("LCD2"));

    // A held input takes the page only once, across runs too.
    host.stop();
    host.start();
    host.run(3);
    QCOMPARE(LogicModul_LCD::activeDisplayPage(), QString("LCD2"));
    // The block has to see input 1 low in a step of its own; setting false and true between two
    // steps would leave no edge to notice.
    first->input(0)->setValue(false);
    host.step();
    first->input(0)->setValue(true);
    host.step();
    QCOMPARE(LogicModul_LCD::activeDisplayPage(), QString("LCD1"));

    // Inputs 2 to 13 play no part.
    for (int i = 1; i < 13; ++i)
        second->input(i)->setValue(true);
    host.step();
    QCOMPARE(LogicModul_LCD::activeDisplayPage(), QString("LCD1"));
}

void TestDisplayStubs::pageStaysWithTheOldId()
{
    {
        Block lcd = make("LCD", "LCD7");
        lcd->input(0)->setValue(true);
        lcd->execute();
        // The rename comes after the page was taken, so the shared page holds the id text from the
        // moment of the rise and does not follow the block.
        lcd->setName("LCD8");
        QCOMPARE(LogicModul_LCD::activeDisplayPage(), QString("LCD7"));
    }
    QCOMPARE(LogicModul_LCD::activeDisplayPage(), QString("LCD7")); // outlives the block
}

void TestDisplayStubs::homeMaticOutputsStayZero()
{
    Block hm = make("HMRPC", "HMRPC1");
    BlockHost host({hm.get()});
    host.start();
    for (int i = 0; i < 3; ++i)
        hm->input(i)->setValue(true);
    host.run(3);
    QCOMPARE(hm->output(0)->value(), 0.0);
    QCOMPARE(hm->output(1)->value(), 0.0);
}

QTEST_GUILESS_MAIN(TestDisplayStubs)
#include "tst_displaystubs.moc"
