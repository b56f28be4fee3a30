/*
 * Checks the panel of port buttons, first on its own and then as the view opens it. Tests place
 * blocks in a Diagram, and updateGUI turns the view's item list into buttons. A button is found by
 * the key in its tool tip: direction, block id and zero-based port, as in "OUT.IN1.0". Clicks and
 * context-menu events are then read back as changePort and changePortAnalog signals, while port
 * values and setState are read back as lamps. Where a modal dialog will open, its handler has to
 * be queued before the event that opens it, because that call returns only after the dialog has
 * ended.
 */
#include "creatorapp.h"
#include "modalhelper.h"
#include "port.h"
#include "runfixture.h"

#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

namespace {

QTabWidget *tabs(Simulation &panel)
{
    return panel.findChild<QTabWidget *>("tabWidget");
}

// Text and key of every button of one tab, in order: "text | key".
QStringList tabButtons(Simulation &panel, int tab)
{
    // panel.buttons holds the buttons of all tabs together, so the page filters them by ancestry,
    // and the rows keep the order of that container rather than the layout's.
    QStringList rows;
    QWidget *page = tabs(panel)->widget(tab);
    for (QPushButton *b : qAsConst(panel.buttons))
        if (page->isAncestorOf(b))
            rows << b->text() + " | " + b->toolTip();
    return rows;
}

// sendEvent delivers at once and returns after the handler is done, so the event may live on the
// stack, and a modal dialog opened by it has ended by the next line of the test.
void rightClick(QPushButton *button)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &event);
}

} // namespace

class TestPortPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initCreatorResources(); }

    void form()
    {
        Simulation panel;
        QCOMPARE(panel.objectName(), QString("Simulation"));
        QCOMPARE(tabs(panel)->count(), 5);
        QStringList titles;
        for (int i = 0; i < 5; ++i)
            titles << tabs(panel)->tabText(i);
        QCOMPARE(titles, QStringList({"Inputs", "Outputs", "Bus-Ports", "GPIO", "Week-/Web-Timer"}));
        QVERIFY(panel.findChild<QLabel *>("label_2")->text().contains("Portliste"));
        // Qt::ReturnByValue picks the overload of pixmap() that returns an object instead of a
        // pointer.
        const QPixmap header = panel.findChild<QLabel *>("label")->pixmap(Qt::ReturnByValue);
        QVERIFY(!header.isNull());
        QCOMPARE(header.size(), QSize(32, 32));
        // The form starts on its last tab. Filling it with updateGUI moves to tab 0, which
        // buttonsPerBlock checks.
        QCOMPARE(tabs(panel)->currentIndex(), 4);
        QVERIFY(panel.buttons.isEmpty());
    }

    // Which blocks get buttons, in which tab, with which texts and keys.
    void buttonsPerBlock_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("IN") << "IN" << 0 << QStringList{"Licht (IN1) | OUT.IN1.0"};
        // The direction in a key is the block's own: an OUT block shows its input port, hence
        // "IN.OUT1.0".
        QTest::newRow("OUT") << "OUT" << 1 << QStringList{"Licht (OUT1) | IN.OUT1.0"};
        QTest::newRow("WEEKTIMER") << "WEEKTIMER" << 4 << QStringList{"Licht (WEEKTIMER1) | OUT.WEEKTIMER1.0"};
        QTest::newRow("WEBTIMER") << "WEBTIMER" << 4 << QStringList{"Licht (WEBTIMER1) | OUT.WEBTIMER1.0"};
        // Texts count ports from 1 and keys from 0: "BUS-OUT-II1.2" in the text is block
        // BUS-OUT-II1, port 2, with key "IN.BUS-OUT-II1.1". The word also turns round, as a block
        // input is labelled "Output".
        QTest::newRow("bus, inputs only")
            << "BUS-OUT-II" << 2
            << QStringList{"Lampe (Output BUS-OUT-II1.1) | IN.BUS-OUT-II1.0", " (Output BUS-OUT-II1.2) | IN.BUS-OUT-II1.1"};
        QTest::newRow("bus, outputs only")
            << "BUS-IN-II" << 2
            << QStringList{"Lampe (Input BUS-IN-II1.1) | OUT.BUS-IN-II1.0", " (Input BUS-IN-II1.2) | OUT.BUS-IN-II1.1"};
        // With ports on both sides, all block inputs come first and then all block outputs. NAME1
        // labels port 1 on either side, so "Lampe" appears twice.
        QTest::newRow("bus, both") << "BUS-FREQ-II" << 2
                                   << QStringList{"Lampe (Output BUS-FREQ-II1.1) | IN.BUS-FREQ-II1.0",
                                                  " (Output BUS-FREQ-II1.2) | IN.BUS-FREQ-II1.1",
                                                  "Lampe (Input BUS-FREQ-II1.1) | OUT.BUS-FREQ-II1.0",
                                                  " (Input BUS-FREQ-II1.2) | OUT.BUS-FREQ-II1.1"};
        QTest::newRow("GPIO") << "GPIO" << 3
                              << QStringList{"Lampe (Output GPIO1.1) | IN.GPIO1.0", " (Output GPIO1.2) | IN.GPIO1.1",
                                             "Lampe (Input GPIO1.1) | OUT.GPIO1.0", " (Input GPIO1.2) | OUT.GPIO1.1"};
        // Tab -1 matches none of the five pages, so each of them is expected to be empty.
        QTest::newRow("other type") << "AND" << -1 << QStringList{};
        QTest::newRow("type test is case-sensitive") << "in" << -1 << QStringList{};
    }
    void buttonsPerBlock()
    {
        QFETCH(QString, block);
        QFETCH(int, tab);
        QFETCH(QStringList, rows);
        Diagram d;
        // GPIO (21 ports each way) and unknown types: the same shape, small, by hand.
        LogicModul *modul = block == "GPIO" ? nullptr : createLogicModul(block, block + "1", -1, -1);
        if (!modul)
            modul = new ShapeBlock(block + "1", block, 2, 2);
        // Both kinds of option are set on every block: the IN, OUT and timer rows expect NAME, the
        // bus and GPIO rows expect NAME1 and NAME2.
        modul->setOption("NAME", "Licht");
        modul->setOption("NAME1", "Lampe");
        modul->options.remove("NAME2"); // an absent option reads as empty
        d.add(modul);

        Simulation panel;
        panel.updateGUI(&d.view.items);

        // Every tab is compared, not just the expected one, so a button on a wrong page fails the
        // test too.
        for (int t = 0; t < 5; ++t)
            QCOMPARE(tabButtons(panel, t), t == tab ? rows : QStringList());
        // Catches buttons that lie on no tab page, which tabButtons would not list.
        QCOMPARE(panel.buttons.size(), rows.size());
        QCOMPARE(tabs(panel)->currentIndex(), 0);
        for (QPushButton *b : qAsConst(panel.buttons))
            QCOMPARE(lamp(b), QString("off"));
    }

    // Buttons stack in item order above the tab's spacer.
    void buttonsKeepItemOrder()
    {
        Diagram d;
        d.make("IN", 2);
        // The AND block between the two inputs gets no button and must leave no gap in the layout.
        d.make("AND", 1);
        d.make("IN", 1);
        Simulation panel;
        panel.updateGUI(&d.view.items);
        QCOMPARE(tabButtons(panel, 0), QStringList({"IN2 (IN2) | OUT.IN2.0", "IN1 (IN1) | OUT.IN1.0"}));
        auto *layout = panel.findChild<QVBoxLayout *>("layoutIn");
        // Two buttons at 0 and 1, then the spacer at 2; a button added after the spacer would
        // break this order.
        QCOMPARE(layout->count(), 3);
        QVERIFY(layout->itemAt(2)->spacerItem());
    }

    void clicks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("virtual input") << "OUT.IN1.0" << true;
        QTest::newRow("virtual output") << "IN.OUT1.0" << false;
        QTest::newRow("bus-module input") << "OUT.BUS-IN-II1.1" << true;
        QTest::newRow("bus-module output") << "IN.BUS-OUT-II1.1" << false;
        QTest::newRow("week timer") << "OUT.WEEKTIMER1.0" << true;
    }
    void clicks()
    {
        QFETCH(QString, key);
        QFETCH(bool, toggles);
        Diagram d;
        // All five blocks share one panel, so a click that reached the wrong button would show up
        // as a wrong block id.
        for (const char *type : {"IN", "OUT", "BUS-IN-II", "BUS-OUT-II", "WEEKTIMER"})
            d.make(type, 1);
        Simulation panel;
        panel.updateGUI(&d.view.items);
        QSignalSpy toggled(&panel, &Simulation::changePort);
        QSignalSpy analog(&panel, &Simulation::changePortAnalog);
        QPushButton *button = buttonByKey(&panel, key);
        QVERIFY(button);

        button->click();

        QCOMPARE(toggled.count(), toggles ? 1 : 0);
        if (toggles) {
            // "OUT.BUS-IN-II1.1" splits into "OUT", "BUS-IN-II1" and "1"; the signal carries the
            // last two as block id and port index. This works because the ids used here contain no
            // dot.
            const QStringList parts = key.split('.');
            QCOMPARE(toggled.first().at(0).toString(), parts.at(1));
            QCOMPARE(toggled.first().at(1).toInt(), parts.at(2).toInt());
        }
        // A plain click sends no analog value, not even on a bus input that would take one by
        // right click.
        QCOMPARE(analog.count(), 0);
    }

    void analogEntry_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal point") << true << "21.5" << true << 21.5;
        // Text that is not a number with a decimal point is still sent, as 0; "21,5" does not
        // become 21.5. Only empty text and a cancelled dialog send nothing.
        QTest::newRow("decimal comma") << true << "21,5" << true << 0.0;
        QTest::newRow("letters") << true << "warm" << true << 0.0;
        QTest::newRow("preset") << true << "0000" << true << 0.0;
        QTest::newRow("empty") << true << "" << false << 0.0;
        QTest::newRow("cancelled") << false << "12" << false << 0.0;
    }
    void analogEntry()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, text);
        QFETCH(bool, sent);
        QFETCH(double, value);
        Diagram d;
        d.make("BUS-OUT-II", 1);
        Simulation panel;
        panel.updateGUI(&d.view.items);
        QSignalSpy analog(&panel, &Simulation::changePortAnalog);
        ModalHelper modal;
        QString title, label, preset;
        modal.handle([&](QWidget *w) {
            auto *dialog = qobject_cast<QInputDialog *>(w);
            QVERIFY(dialog);
            // The texts are only copied here and compared later, because a failing QCOMPARE
            // returns from the lambda before the dialog is accepted or rejected.
            title = dialog->windowTitle();
            label = dialog->labelText();
            preset = dialog->textValue();
            dialog->setTextValue(text);
            confirm ? dialog->accept() : dialog->reject();
        });

        rightClick(buttonByKey(&panel, "IN.BUS-OUT-II1.1"));

        QCOMPARE(modal.count(), 1);
        QCOMPARE(title, QString("Analogwert Setzten"));
        QCOMPARE(label, QString("Analogwert eingaben:"));
        QCOMPARE(preset, QString("0000"));
        QCOMPARE(analog.count(), sent ? 1 : 0);
        if (sent) {
            QCOMPARE(analog.first().at(0).toString(), QString("BUS-OUT-II1"));
            // The port index from the key, so 1 means the block's second input.
            QCOMPARE(analog.first().at(1).toInt(), 1);
            QCOMPARE(analog.first().at(2).toDouble(), value);
        }
    }

    // Only the inputs of bus blocks take an analog value.
    void noAnalogEntryElsewhere()
    {
        Diagram d;
        d.make("BUS-IN-II", 1);
        d.make("GPIO", 1);
        d.make("IN", 1);
        d.make("OUT", 1);
        Simulation panel;
        panel.updateGUI(&d.view.items);
        // The GPIO block: 21 channels each way, its option NAME unused.
        const QStringList gpio = tabButtons(panel, 3);
        // 21 inputs followed by 21 outputs: index 20 is the last input, index 41 the last output,
        // both numbered 21 in the text and 20 in the key.
        QCOMPARE(gpio.size(), 42);
        QCOMPARE(gpio.at(20), QString(" (Output GPIO1.21) | IN.GPIO1.20"));
        QCOMPARE(gpio.at(41), QString(" (Input GPIO1.21) | OUT.GPIO1.20"));
        ModalHelper modal;
        for (const char *key : {"OUT.BUS-IN-II1.0", "IN.GPIO1.0", "OUT.GPIO1.0", "OUT.IN1.0", "IN.OUT1.0"}) {
            QPushButton *b = buttonByKey(&panel, key);
            QVERIFY2(b, key);
            // Qt emits customContextMenuRequested only under Qt::CustomContextMenu, so this policy
            // shows that no such menu is set up, besides the check that no dialog appears.
            QCOMPARE(b->contextMenuPolicy(), Qt::DefaultContextMenu);
            rightClick(b);
        }
        QVERIFY(modal.settle());
        QCOMPARE(modal.count(), 0);
    }

    void statesFollowPortValues()
    {
        Diagram d;
        GraphicsItem *in = d.make("IN", 1);
        GraphicsItem *out = d.make("OUT", 1);
        GraphicsItem *bus = d.make("BUS-MULTI-VIII", 1);
        Simulation panel;
        panel.updateGUI(&d.view.items);
        QPushButton *inButton = buttonByKey(&panel, "OUT.IN1.0");
        QPushButton *outButton = buttonByKey(&panel, "IN.OUT1.0");
        QPushButton *busIn = buttonByKey(&panel, "IN.BUS-MULTI-VIII1.1");
        QPushButton *busOut = buttonByKey(&panel, "OUT.BUS-MULTI-VIII1.0");
        QVERIFY(inButton && outButton && busIn && busOut);

        // The values are set on the ports directly; updateStates then has to carry them to the
        // lamps.
        in->modul->output(0)->setValue(true);
        out->modul->input(0)->setValue(std::nan("")); // analog input: NaN shows on
        // Only input 1 of the bus block is set, so its output button must stay off although both
        // buttons belong to the same block.
        bus->modul->input(1)->setValue(true);
        panel.updateStates(&d.view.items);
        QCOMPARE(lamp(inButton), QString("on"));
        QCOMPARE(lamp(outButton), QString("on"));
        QCOMPARE(lamp(busIn), QString("on"));
        QCOMPARE(lamp(busOut), QString("off"));

        in->modul->output(0)->setValue(false);
        panel.updateStates(&d.view.items);
        QCOMPARE(lamp(inButton), QString("off"));

        // A block that left the diagram leaves its button as it was.
        d.view.items.removeOne(out);
        // An update that still reached this block would switch the lamp off, so "on" below proves
        // that it was skipped.
        out->modul->input(0)->setValue(0.0);
        panel.updateStates(&d.view.items);
        QCOMPARE(lamp(outButton), QString("on"));
        d.view.items.append(out);

        // Live values by key; a key no button has changes nothing.
        panel.setState("OUT.IN1.0", true);
        QCOMPARE(lamp(inButton), QString("on"));
        panel.setState("OUT.IN1.0", false);
        QCOMPARE(lamp(inButton), QString("off"));
        // Neither key matches a button: the first differs in case, the second names port 7 of a
        // block shown with port 0 only.
        panel.setState("out.IN1.0", true);
        panel.setState("OUT.IN1.7", true);
        QCOMPARE(lamp(inButton), QString("off"));
    }

    // The view's panel: opened in any state, titled with the project, its
    // clicks go to the view, each step refreshes it and a stop closes it.
    void panelOfTheView()
    {
        Diagram d;
        GraphicsItem *in = d.make("IN", 1);
        GraphicsItem *out = d.make("OUT", 1, 100, 0);
        d.wire(in, 0, out, 0);
        d.view.projectFileName = "/tmp/haus.kvox";
        d.view.showSimulationInfo();
        // QPointer turns null when the panel is deleted, which lets the test follow the end of an
        // object it does not own.
        QPointer<Simulation> first = d.view.panel;
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->windowTitle(), QString("/tmp/haus.kvox"));
        QCOMPARE(first->parentWidget(), &d.view);

        // A panel opened while idle stays open; its clicks only warn.
        ModalHelper modal;
        buttonByKey(first, "OUT.IN1.0")->click();
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().text, QString("Weder Simulation noch Liveview aktiviert!"));

        d.view.startSimulation();
        // Starting the simulation keeps the panel that is already open.
        QVERIFY(d.view.panel == first);
        d.view.showSimulationInfo(); // a fresh one replaces it
        QPointer<Simulation> panel = d.view.panel;
        QVERIFY(panel != first);
        // Polled, since the old panel may be deleted only once the event loop runs again.
        QTRY_VERIFY(first.isNull());

        buttonByKey(panel, "OUT.IN1.0")->click();
        QCOMPARE(in->modul->output(0)->value(), 1.0);
        QCOMPARE(lamp(buttonByKey(panel, "IN.OUT1.0")), QString("off")); // shown at the next step
        // The step carries the value over the wire to OUT1 and refreshes the panel, so both lamps
        // light.
        d.view.onSimulationStep();
        QCOMPARE(lamp(buttonByKey(panel, "OUT.IN1.0")), QString("on"));
        QCOMPARE(lamp(buttonByKey(panel, "IN.OUT1.0")), QString("on"));

        d.view.stopSimulation();
        // The view forgets its panel at once, while the object itself may live a little longer,
        // hidden.
        QVERIFY(!d.view.panel);
        QVERIFY(!panel || !panel->isVisible());
        QTRY_VERIFY(panel.isNull());
    }

    // The simulation runs on while the analog entry is open; a stop in that
    // time closes the panel under the open entry.
    void stopWhileTheAnalogEntryIsOpen()
    {
        Diagram d;
        d.make("BUS-OUT-II", 1);
        d.view.showSimulationInfo();
        d.view.startSimulation();
        QPointer<Simulation> panel = d.view.panel;
        ModalHelper modal;
        // The handler neither accepts nor rejects the entry; it only stops the simulation while
        // rightClick is still waiting inside the panel's own event handling.
        modal.handle([&](QWidget *) { d.view.stopSimulation(); });

        rightClick(buttonByKey(panel, "IN.BUS-OUT-II1.0"));

        QCOMPARE(modal.count(), 1);
        QCOMPARE(d.view.simulationState(), 2);
        // The panel must be gone in the end, but it is polled because its event handler was still
        // running when the stop came.
        QTRY_VERIFY(panel.isNull());
    }
};

QTEST_MAIN(TestPortPanel)
#include "tst_portpanel.moc"
