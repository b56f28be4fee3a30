#include "blockhost.h"
#include "blocktest.h"
#include "link.h"
#include "logicmodul.h"

#include <QtTest>

#include <memory>

using namespace BlockTest;

// Small diagrams driven like the editor's simulation: blocks made by the
// factory, wired with links, stepped in list order.
class TestDiagram : public QObject
{
    Q_OBJECT
private slots:
    void inputThroughGateToOutputInOneStep();
    void toggleKeepsItsEdgeAcrossRuns();
};

void TestDiagram::inputThroughGateToOutputInOneStep()
{
    Block in = make("IN", "IN1"), gate = make("AND", "AND1"), out = make("OUT", "OUT1");
    Link inToGate(in->output(0), gate->input(0));
    Link gateToOut(gate->output(0), out->input(0));
    BlockHost host({in.get(), gate.get(), out.get()});
    host.start();
    QCOMPARE(in->output(0)->type(), 0); // a switch
    host.step();
    QCOMPARE(out->input(0)->value(), 0.0);

    in->output(0)->setValue(true); // the user flips the switch
    host.step();
    QCOMPARE(out->input(0)->value(), 1.0);
    host.run(20); // a switch does not fall back
    QCOMPARE(out->input(0)->value(), 1.0);

    in->output(0)->setValue(false);
    host.step();
    QCOMPARE(out->input(0)->value(), 0.0);
    host.stop();
}

void TestDiagram::toggleKeepsItsEdgeAcrossRuns()
{
    // Placed after the toggle, the input's change reaches it only in the next step.
    Block bi = make("BI", "BI1"), in = make("IN", "IN1"), out = make("OUT", "OUT1");
    Link inToBi(in->output(0), bi->input(0));
    Link biToOut(bi->output(0), out->input(0));
    BlockHost host({bi.get(), in.get(), out.get()});
    host.start();
    in->output(0)->setValue(true);
    host.step();
    QCOMPARE(out->input(0)->value(), 1.0);
    host.run(5);
    QCOMPARE(out->input(0)->value(), 1.0);
    host.stop();

    // The run start writes every output 0, and the links carry it on.
    host.start();
    QCOMPARE(out->input(0)->value(), 0.0);
    QCOMPARE(bi->input(0)->value(), 0.0);
    host.step(); // the toggle sees the input low and remembers it
    QCOMPARE(out->input(0)->value(), 0.0);
    in->output(0)->setValue(true);
    host.step();
    QCOMPARE(out->input(0)->value(), 1.0);
    host.stop();
}

QTEST_GUILESS_MAIN(TestDiagram)
#include "tst_diagram.moc"
