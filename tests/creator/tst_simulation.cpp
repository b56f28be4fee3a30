/*
 * Exercises the simulation of a GraphicsView: start, step, halt, stop, refused second starts and
 * requests to change a port. A test builds a Diagram, adds and wires blocks, starts the simulation
 * and then mostly calls onSimulationStep() itself, so it knows how many steps have run. Script
 * blocks append their init, execute and reset calls to one shared log, which turns call order into
 * a list that can be compared. Real IN, INV and OUT blocks serve where port values, wire colours
 * and pictures matter. ModalHelper has to exist before the call that raises a message box.
 */
#include "appdir.h"
#include "creatorapp.h"
#include "graphicsscene.h"
#include "modalhelper.h"
#include "port.h"
#include "runfixture.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QtTest>

namespace {

// Draws at a fixed 50 by 40, so pictures from two renderers can be compared pixel by pixel.
QImage rendered(QSvgRenderer &renderer)
{
    QImage image(50, 40, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill, two equal pictures could compare as
    // different.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, 50, 40));
    return image;
}

// Compares pixels, as the file an item's renderer was loaded from is not at hand. A file that does
// not load draws nothing and so matches only an empty picture.
bool showsPicture(GraphicsItem *item, const QString &file)
{
    // The path is joined without a separator, so appDir must bring any slash it needs.
    QSvgRenderer expected(appDir + "gfx/icon/" + file);
    return rendered(item->renderer) == rendered(expected);
}

// Sends press and release straight to the scene, so neither a visible window nor viewport
// coordinates are involved. sendEvent() returns after delivery, and callers can check the effect
// at once.
void pressOn(GraphicsView &view, GraphicsItem *item)
{
    // Aims at the middle of the item: one of 50 by 40 at (0, 100) is hit at (25, 120).
    const QPointF at = item->pos() + QPointF(item->width / 2, item->height / 2);
    for (QEvent::Type type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent event(type);
        // The scene looks for the item to deliver to at this position.
        event.setScenePos(at);
        event.setButtonDownScenePos(Qt::LeftButton, at);
        event.setButton(Qt::LeftButton);
        // On release the button is no longer held. The scene ends the item's mouse grab only when
        // no button is left down.
        event.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
        QApplication::sendEvent(view.scene(), &event);
    }
}

} // namespace

class TestSimulation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initCreatorResources(); }

    void startZeroesOutputsInitsInOrderAndLocks()
    {
        Diagram d;
        QStringList log;
        GraphicsItem *a = d.add(new ScriptBlock("A1", &log), 0, 0);
        GraphicsItem *b = d.add(new ScriptBlock("B1", &log), 200, 0);
        Link *link = d.wire(a, 0, b, 0);
        QVERIFY(link);
        // A one is put on the wire before the start, as otherwise the zeroes checked below would
        // prove nothing.
        a->modul->output(0)->setValue(true);
        QCOMPARE(b->modul->input(0)->value(), 1.0);
        QSignalSpy changed(&d.view, &GraphicsView::simualtionStateChanged);

        d.view.startSimulation();

        // State 0 is the running simulation; after a stop the state is 2.
        QCOMPARE(d.view.simulationState(), 0);
        QCOMPARE(d.view.stepTimer.interval(), 10);
        QCOMPARE(changed.count(), 1);
        // Only inits are logged: the start itself executes no block.
        QCOMPARE(log, QStringList({"init A1", "init B1"}));
        QCOMPARE(a->modul->output(0)->value(), 0.0);
        QCOMPARE(b->modul->input(0)->value(), 0.0);
        // While simulating, a wire at zero is blue and a wire at one red; after a stop it is grey.
        QCOMPARE(wireColour(link), QColor(0, 0, 200));
        for (GraphicsItem *item : {a, b}) {
            QVERIFY(!item->movable);
            QVERIFY(!(item->flags() & QGraphicsItem::ItemIsSelectable));
        }
        QVERIFY(!(link->segments.first()->flags() & QGraphicsItem::ItemIsMovable));
        d.view.stopSimulation();
    }

    // Values cross the wires within the step: blocks later in the list see a
    // change at once, earlier ones one step later.
    void valuesFlowInItemOrder()
    {
        // The list order is IN1, INV2, INV1, OUT1, while the signal runs IN1, INV1, INV2, OUT1.
        Diagram d;
        GraphicsItem *in = d.make("IN", 1);
        GraphicsItem *late = d.make("INV", 2, 100, 0);  // fed by INV1, listed before it
        GraphicsItem *early = d.make("INV", 1, 100, 100);
        GraphicsItem *out = d.make("OUT", 1, 200, 0);
        Link *inToInv1 = d.wire(in, 0, early, 0);
        Link *inv1ToInv2 = d.wire(early, 0, late, 0);
        Link *inv2ToOut = d.wire(late, 0, out, 0);
        QVERIFY(inToInv1 && inv1ToInv2 && inv2ToOut);

        d.view.startSimulation();
        // IN1 holds 0, INV2 reads 0 and writes 1 to OUT1, then INV1 reads 0 and writes 1 to INV2,
        // whose turn has passed.
        d.view.onSimulationStep();
        // INV2 ran on the old zero before INV1 wrote its one.
        QCOMPARE(out->modul->input(0)->value(), 1.0);
        QCOMPARE(late->modul->input(0)->value(), 1.0);
        QCOMPARE(wireColour(inv1ToInv2), QColor(200, 0, 0));
        QCOMPARE(wireColour(inToInv1), QColor(0, 0, 200));
        QCOMPARE(inv1ToInv2->segments.first()->toolTip(), QString("1"));
        QVERIFY(showsPicture(out, "OUT_1.svg"));

        // Now INV2 reads the one left from the first step and writes 0, which OUT1 sees in the
        // same step.
        d.view.onSimulationStep();
        QCOMPARE(out->modul->input(0)->value(), 0.0);
        QCOMPARE(wireColour(inv2ToOut), QColor(0, 0, 200));
        QVERIFY(showsPicture(out, "OUT.svg"));

        // The IN block switches its picture with its output.
        d.view.onPortChangeState("IN1", 0);
        // No step has run since the request: it wrote through the wire by itself.
        QCOMPARE(early->modul->input(0)->value(), 1.0);
        QVERIFY(showsPicture(in, "IN_1.svg"));

        d.view.stopSimulation();
        // The output keeps its one after a stop, so the picture goes back because the simulation
        // ended, not because the value fell.
        QVERIFY(showsPicture(in, "IN.svg"));
        QCOMPARE(wireColour(inToInv1), QColor(200, 200, 200));
    }

    // Each step runs the list as it is: blocks added or taken out between
    // steps, and during a step by a block that runs before them.
    void stepsFollowTheItemList()
    {
        Diagram d;
        QStringList log;
        auto *first = new ScriptBlock("A1", &log);
        d.add(first, 0, 0);
        GraphicsItem *b = d.add(new ScriptBlock("B1", &log), 200, 0);
        d.view.startSimulation();
        // Drops the init entries, leaving just what the step logs.
        log.clear();
        d.view.onSimulationStep();
        QCOMPARE(log, QStringList({"execute A1", "execute B1"}));

        GraphicsItem *c = d.add(new ScriptBlock("C1", &log), 400, 0);
        // Only the list loses B1; the block itself lives on and is put back further down.
        d.view.items.removeOne(b);
        log.clear();
        d.view.onSimulationStep();
        QCOMPARE(log, QStringList({"execute A1", "execute C1"}));

        d.view.items.move(1, 0); // C1 before A1
        log.clear();
        d.view.onSimulationStep();
        QCOMPARE(log, QStringList({"execute C1", "execute A1"}));
        // Restores A1 before C1, as A1 has to run first to change what comes after it.
        d.view.items.move(0, 1);

        // A1 takes C1 out and puts B1 in during the step: B1 runs in it.
        first->onExecute = [&](ScriptBlock *) {
            // The step is at index 0 of A1, C1. After the swap the list is A1, B1, so index 1
            // gives B1 and C1 is not executed.
            d.view.items.removeOne(c);
            d.view.items.append(b);
        };
        log.clear();
        d.view.onSimulationStep();
        QCOMPARE(log, QStringList({"execute A1", "execute B1"}));
        // Left in place, the callback would append B1 again in the next step and have it listed
        // twice.
        first->onExecute = nullptr;
        log.clear();
        d.view.onSimulationStep();
        QCOMPARE(log, QStringList({"execute A1", "execute B1"}));
        d.view.items.append(c);
        d.view.stopSimulation();
    }

    void haltStopsBeforeTheNextBlockAndReports()
    {
        Diagram d;
        QStringList log;
        auto *halting = new ScriptBlock("HALT1", &log);
        // The block only raises its flag and leaves a message; stopping and reporting are done by
        // the step that called it.
        halting->onExecute = [](ScriptBlock *b) {
            b->halt = true;
            b->haltMessage = "Division durch null";
        };
        d.add(new ScriptBlock("FIRST1", &log), 0, 0);
        GraphicsItem *haltItem = d.add(halting, 120, 40);
        d.add(new ScriptBlock("AFTER1", &log), 300, 0);
        // The first item is FIRST1, since items are listed in the order they were added.
        Link *link = d.wire(d.view.items.first(), 0, haltItem, 0);
        ModalHelper modal;
        d.view.startSimulation();
        // Created after the start, so the one change counted is the stop.
        QSignalSpy changed(&d.view, &GraphicsView::simualtionStateChanged);
        log.clear();

        d.view.onSimulationStep();

        // AFTER1 is not executed, yet it is reset with the others.
        QCOMPARE(log, QStringList({"execute FIRST1", "execute HALT1", "reset FIRST1", "reset HALT1", "reset AFTER1"}));
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().title, QString("Fehler"));
        // The message names the block and its position, here the 120 and 40 given to add().
        QCOMPARE(modal.last().text, QString("Fehler in HALT1 [120 / 40]\n\nDivision durch null"));
        QCOMPARE(modal.last().icon, QMessageBox::Warning);
        QVERIFY(modal.last().hasParent);
        QCOMPARE(d.view.simulationState(), 2);
        QCOMPARE(changed.count(), 1);
        // Flag and message are cleared, so the halt does not carry over into a later start.
        QVERIFY(!halting->halt);
        QVERIFY(halting->haltMessage.isEmpty());
        QVERIFY(haltItem->movable);
        QCOMPARE(wireColour(link), QColor(200, 200, 200));
    }

    // The text depends on what is already running, not on what is asked for second.
    void refusedStarts_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("secondIsLive");
        QTest::addColumn<QString>("text");
        QTest::newRow("simulation, then simulation") << false << false << "Simulation läuft noch!";
        QTest::newRow("simulation, then live view") << false << true << "Simulation läuft noch!";
        QTest::newRow("live view, then simulation") << true << false << "Liveview läuft bereits!";
        QTest::newRow("live view, then live view") << true << true << "Liveview läuft bereits!";
    }
    void refusedStarts()
    {
        QFETCH(bool, live);
        QFETCH(bool, secondIsLive);
        QFETCH(QString, text);
        Diagram d;
        QStringList log;
        d.add(new ScriptBlock("A1", &log));
        // Nobody listens there: the client just keeps trying.
        d.view.config.host = "127.0.0.1";
        live ? d.view.startLiveView() : d.view.startSimulation();
        // Remembered rather than written as a number, because the first start differs between the
        // rows.
        const int state = d.view.simulationState();
        d.view.showSimulationInfo();
        QPointer<Simulation> panel = d.view.panel;
        // Removes the init of the first start, so an init found later can only come from the
        // refused one.
        log.clear();
        QSignalSpy changed(&d.view, &GraphicsView::simualtionStateChanged);
        ModalHelper modal;

        secondIsLive ? d.view.startLiveView() : d.view.startSimulation();

        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().title, QString("Hinweis"));
        QCOMPARE(modal.last().text, text);
        QCOMPARE(modal.last().icon, QMessageBox::Warning);
        QCOMPARE(d.view.simulationState(), state);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!log.contains("init A1")); // no second init
        // A refused live-view start still closes the panel.
        QCOMPARE(d.view.panel == nullptr, secondIsLive);
        d.view.stopSimulation();
        // The wait runs the event loop, so a panel that is deleted with a delay still passes.
        QTRY_VERIFY(panel.isNull());
    }

    void stopKeepsValuesAndRestartZeroesThem()
    {
        Diagram d;
        GraphicsItem *in = d.make("IN", 1);
        GraphicsItem *out = d.make("OUT", 1, 100, 0);
        d.wire(in, 0, out, 0);
        d.view.startSimulation();
        d.view.onPortChangeState("IN1", 0);
        d.view.onSimulationStep();
        d.view.stopSimulation();
        QCOMPARE(in->modul->output(0)->value(), 1.0);
        QCOMPARE(out->modul->input(0)->value(), 1.0);
        QVERIFY(in->movable);

        d.view.startSimulation();
        // The restart clears the ones that the stop had left in place.
        QCOMPARE(in->modul->output(0)->value(), 0.0);
        QCOMPARE(out->modul->input(0)->value(), 0.0);
        d.view.stopSimulation();
    }

    void emptyDiagramSteps()
    {
        Diagram d;
        // The panel is open too, with no block to show.
        d.view.showSimulationInfo();
        d.view.startSimulation();
        d.view.onSimulationStep();
        QCOMPARE(d.view.simulationState(), 0);
        d.view.stopSimulation();
        QCOMPARE(d.view.simulationState(), 2);
    }

    void timerRunsTheSteps()
    {
        Diagram d;
        QStringList log;
        d.add(new ScriptBlock("A1", &log));
        d.view.startSimulation();
        // Waiting runs the event loop and with it the step timer; at 10 ms, three steps take about
        // 30 ms.
        QTRY_VERIFY(log.count("execute A1") >= 3);
        d.view.stopSimulation();
        QVERIFY(!d.view.stepTimer.isActive());
        const int steps = log.count("execute A1");
        QCoreApplication::processEvents(); // a step already queued would run now
        QCOMPARE(log.count("execute A1"), steps);
    }

    void requestsWhileSimulating()
    {
        Diagram d;
        GraphicsItem *in = d.make("IN", 1);
        in->modul->setOption("TYPE", "1"); // analog
        GraphicsItem *sw = d.make("IN", 2, 0, 100);
        GraphicsItem *inv = d.make("INV", 1, 100, 100);
        d.wire(sw, 0, inv, 0);
        d.view.startSimulation();

        d.view.onPortChangeState("IN2", 0);
        QCOMPARE(sw->modul->output(0)->value(), 1.0);
        QCOMPARE(inv->modul->input(0)->value(), 1.0);
        // A request toggles: the first took the output from 0 to 1, this one takes it back.
        d.view.onPortChangeState("IN2", 0);
        QCOMPARE(sw->modul->output(0)->value(), 0.0);

        d.view.onPortChangeStateAnalog("IN1", 0, 21.5);
        // An analog value is kept as it is, not reduced to zero or one.
        QCOMPARE(in->modul->output(0)->value(), 21.5);

        // A click on a locked IN block toggles it too.
        pressOn(d.view, sw);
        QCOMPARE(sw->modul->output(0)->value(), 1.0);

        // Unknown blocks and ports change nothing, without a message.
        ModalHelper modal;
        d.view.onPortChangeState("IN9", 0);
        d.view.onPortChangeState("IN2", 1);
        d.view.onPortChangeStateAnalog("IN1", 3, 5);
        QVERIFY(modal.settle());
        QCOMPARE(modal.count(), 0);
        QCOMPARE(sw->modul->output(0)->value(), 1.0);
        QCOMPARE(in->modul->output(0)->value(), 21.5);
        d.view.stopSimulation();
    }

    void requestsWhileIdleWarn()
    {
        Diagram d;
        GraphicsItem *in = d.make("IN", 1);
        ModalHelper modal;
        d.view.onPortChangeState("IN1", 0);
        d.view.onPortChangeStateAnalog("IN1", 0, 3);
        QCOMPARE(modal.count(), 2);
        for (const ModalHelper::Seen &seen : modal.seen()) {
            QCOMPARE(seen.title, QString("Hinweis"));
            QCOMPARE(seen.text, QString("Weder Simulation noch Liveview aktiviert!"));
        }
        QCOMPARE(in->modul->output(0)->value(), 0.0);
        // While editing, a click on an IN block only selects it.
        pressOn(d.view, in);
        QVERIFY(modal.settle());
        // Still the two boxes of the two requests: the click added none.
        QCOMPARE(modal.count(), 2);
        QVERIFY(in->isSelected());
    }
};

// Supplies main() with the application object that scene and widgets need. The moc include has to
// follow because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSimulation)
#include "tst_simulation.moc"
