#include "creatorapp.h"
#include "fakecontroller.h"
#include "kalvomsgclient.h"
#include "liveview.h"
#include "memorykeyring.h"
#include "modalhelper.h"
#include "passwordstore.h"
#include "port.h"
#include "runfixture.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// A diagram IN1 -> OUT1 with a week timer, its live view on the fake
// message server.
struct LiveDiagram : Diagram
{
    FakeMessageServer server;
    GraphicsItem *in = nullptr;
    GraphicsItem *out = nullptr;
    GraphicsItem *timer = nullptr;
    Link *link = nullptr;

    bool start()
    {
        if (!server.start())
            return false;
        server.setCredentials("admin", "geheim");
        LiveView::port = server.port();
        view.config.host = server.host();
        view.config.port = 80;
        view.config.username = "admin";
        view.config.password = "geheim";
        in = make("IN", 1);
        out = make("OUT", 1, 100, 0);
        timer = make("WEEKTIMER", 1, 0, 100);
        link = wire(in, 0, out, 0);
        return link != nullptr;
    }
    // Starts the live view and waits for the client's state request.
    bool goLive()
    {
        view.startLiveView();
        return server.waitForLine("S");
    }
};

// Queues the answer of a password box: `password` typed in and accepted.
void typePassword(ModalHelper &modal, const QString &password)
{
    modal.handle([password](QWidget *w) {
        auto *dialog = qobject_cast<QInputDialog *>(w);
        QVERIFY(dialog);
        dialog->setTextValue(password);
        dialog->accept();
    });
}

class TestLiveView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initCreatorResources();
        LiveView::timing.tickMs = 20;
    }

    void startLocksAndLogsIn()
    {
        LiveDiagram d;
        QVERIFY(d.start());
        d.in->modul->output(0)->setValue(true);
        QSignalSpy changed(&d.view, &GraphicsView::simualtionStateChanged);

        QVERIFY(d.goLive());

        QCOMPARE(d.view.simulationState(), 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(d.view.msgClient);
        QCOMPARE(d.view.msgClient->parent(), &d.view);
        QCOMPARE(d.server.lines().mid(0, 6), QStringList({"N", "Ladmin=geheim", "", "CT60", "CD", "CB"}));
        QVERIFY(!d.in->movable);
        QCOMPARE(wireColour(d.link), QColor(100, 100, 100));
        // No init, no zeroes: the diagram keeps its values until the controller reports.
        QCOMPARE(d.in->modul->output(0)->value(), 1.0);
        QVERIFY(d.in->modul->output(0)->forceNotify);
        QVERIFY(d.timer->modul->output(0)->forceNotify);
    }

    void pushedValuesFlowThroughTheWires()
    {
        LiveDiagram d;
        QVERIFY(d.start());
        d.view.showSimulationInfo();
        QVERIFY(d.goLive());
        QVERIFY(!d.view.panel); // the live start closed it
        d.view.showSimulationInfo();
        Simulation *panel = d.view.panel;

        d.server.sendLine("POUT.IN1.0=1");
        QTRY_COMPARE(d.out->modul->input(0)->value(), 1.0);
        QCOMPARE(d.in->modul->output(0)->value(), 1.0);
        QCOMPARE(wireColour(d.link), QColor(200, 0, 0));
        QCOMPARE(lamp(buttonByKey(panel, "OUT.IN1.0")), QString("on"));

        // An input value is written to the block's input and lights its key.
        d.server.sendLine("PIN.OUT1.0=0");
        QTRY_COMPARE(d.out->modul->input(0)->value(), 0.0);
        QCOMPARE(lamp(buttonByKey(panel, "IN.OUT1.0")), QString("off"));
        d.server.sendLine("PIN.OUT1.0=1");
        QTRY_COMPARE(lamp(buttonByKey(panel, "IN.OUT1.0")), QString("on"));

        // A port the block lacks only sets the panel button of that key.
        d.server.sendLine("POUT.OUT1.0=1");
        d.server.sendLine("POUT.IN1.0=0");
        QTRY_COMPARE(d.out->modul->input(0)->value(), 0.0);
        QCOMPARE(d.view.simulationState(), 1);
    }

    // The first value of an output passes on even when it equals the old one.
    void firstValuePassesOnUnchanged()
    {
        LiveDiagram d;
        QVERIFY(d.start());
        d.out->modul->input(0)->setValue(true); // out of step with IN1's zero
        QVERIFY(d.goLive());
        d.server.sendLine("POUT.IN1.0=0");
        QTRY_COMPARE(d.out->modul->input(0)->value(), 0.0);
        QVERIFY(!d.in->modul->output(0)->forceNotify);
    }

    void unknownBlockEndsTheLiveView()
    {
        LiveDiagram d;
        QVERIFY(d.start());
        QVERIFY(d.goLive());
        QPointer<KalvoMsgClient> client = d.view.msgClient;
        ModalHelper modal;
        QSignalSpy changed(&d.view, &GraphicsView::simualtionStateChanged);

        d.server.sendLine("POUT.AND7.0=1");

        QVERIFY(modal.waitFor(1));
        QCOMPARE(modal.last().title, QString("Fehler"));
        QCOMPARE(modal.last().text, QString("Baustein \"AND7\"nicht in der Logik gefunden!"));
        QCOMPARE(modal.last().icon, QMessageBox::Warning);
        QCOMPARE(d.view.simulationState(), 2);
        QCOMPARE(changed.count(), 1);
        QVERIFY(d.in->movable);
        QCOMPARE(wireColour(d.link), QColor(200, 200, 200));
        QTRY_VERIFY(client.isNull());
    }

    void droppedConnectionEndsTheLiveView()
    {
        LiveDiagram d;
        QVERIFY(d.start());
        QVERIFY(d.goLive());
        ModalHelper modal;

        d.server.dropConnections();

        QVERIFY(modal.waitFor(1));
        QCOMPARE(modal.last().title, QString("Fehler"));
        QVERIFY2(modal.last().text.startsWith("Live View Fehler:\n\nConnection Error ["), qPrintable(modal.last().text));
        QCOMPARE(d.view.simulationState(), 2);
        // Whatever the dropped connection still tells the client has arrived.
        QVERIFY(d.server.roundTrip());
        QVERIFY(modal.settle());
        QCOMPARE(modal.count(), 1); // the silenced client reports nothing more
    }

    void requestsGoToTheController()
    {
        LiveDiagram d;
        QVERIFY(d.start());
        QVERIFY(d.goLive());
        d.view.showSimulationInfo();
        d.server.clearLines();

        buttonByKey(d.view.panel, "OUT.IN1.0")->click();
        QVERIFY(d.server.waitForLine("POUT.IN1.0=1"));
        QCOMPARE(d.in->modul->output(0)->value(), 0.0); // the controller's report changes it

        d.server.sendLine("POUT.IN1.0=1");
        QTRY_COMPARE(d.in->modul->output(0)->value(), 1.0);
        d.view.onPortChangeState("IN1", 0); // as a click on the locked block
        QVERIFY(d.server.waitForLine("POUT.IN1.0=0"));

        d.view.onPortChangeStateAnalog("IN1", 0, 21.5);
        QVERIFY(d.server.waitForLine("POUT.IN1.0=21.5"));

        // Requests for blocks of other types or unknown blocks are not sent.
        buttonByKey(d.view.panel, "OUT.WEEKTIMER1.0")->click();
        d.view.onPortChangeState("IN9", 0);
        d.view.onPortChangeState("IN1", 4);
        d.view.onPortChangeStateAnalog("WEEKTIMER1", 0, 1);
        d.view.onPortChangeState("IN1", 0);
        auto sent = [&d] { return d.server.lines().filter(QRegularExpression("^P")); };
        QTRY_COMPARE(sent().size(), 4);
        QCOMPARE(sent(), QStringList({"POUT.IN1.0=1", "POUT.IN1.0=0", "POUT.IN1.0=21.5", "POUT.IN1.0=0"}));
    }

    void stopSilencesAndFreesTheClient()
    {
        LiveDiagram d;
        QVERIFY(d.start());
        QVERIFY(d.goLive());
        QPointer<KalvoMsgClient> client = d.view.msgClient;
        ModalHelper modal;
        d.view.stopSimulation();
        QVERIFY(!d.view.msgClient);
        QVERIFY(client && client->deleting);
        QTRY_VERIFY(client.isNull());
        QTRY_COMPARE(d.server.openConnections(), 0);
        QCOMPARE(modal.count(), 0);
        QVERIFY(d.in->movable);
    }

    // A reopened project has no password and no keyring may run: the live
    // view asks in the upload's masked box and keeps the answer for the run.
    void reopenedProjectAsksForThePassword()
    {
        PasswordStore::setKeyringEnabled(false);
        LiveDiagram d;
        QVERIFY(d.start());
        d.view.config.port = 81; // a login of its own in the session's memory
        d.view.config.password.clear();
        ModalHelper modal;
        modal.reject();
        d.view.startLiveView();
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().className, QString("QInputDialog"));
        QVERIFY(!d.view.msgClient);
        QCOMPARE(d.view.simulationState(), 2);
        QVERIFY(d.in->movable);

        QLineEdit::EchoMode echo = QLineEdit::Normal;
        modal.handle([&echo](QWidget *w) {
            auto *dialog = qobject_cast<QInputDialog *>(w);
            echo = dialog->textEchoMode();
            dialog->setTextValue("geheim");
            dialog->accept();
        });
        QVERIFY(d.goLive());
        QCOMPARE(echo, QLineEdit::Password);
        QCOMPARE(d.server.lines().mid(0, 2), QStringList({"N", "Ladmin=geheim"}));

        d.view.stopSimulation();
        d.view.config.password.clear(); // as after reopening the project
        QTRY_COMPARE(d.server.openConnections(), 0);
        QVERIFY(d.goLive());
        QCOMPARE(modal.count(), 2);
        QCOMPARE(d.server.lines().filter("Ladmin=").last(), QString("Ladmin=geheim"));
    }

    // A password the message server refuses ends the live view with a box
    // and is dropped wherever it came from: the next start asks again.
    void refusedPasswordIsAskedForAgain_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("webPort"); // a login of its own in the session's memory
        QTest::newRow("typed in") << "box" << 82;
        QTest::newRow("keyring") << "keyring" << 83;
        QTest::newRow("project") << "project" << 84;
    }
    void refusedPasswordIsAskedForAgain()
    {
        QFETCH(QString, from);
        QFETCH(int, webPort);
        MemoryKeyring keyring;
        LiveDiagram d;
        QVERIFY(d.start());
        d.view.config.port = webPort;
        const QString key = "admin@" + d.server.host() + ":" + QString::number(webPort);
        d.view.config.password = from == "project" ? "falsch" : "";
        if (from == "keyring")
            keyring.passwords.insert(key, "falsch");
        ModalHelper modal;
        if (from == "box")
            typePassword(modal, "falsch");
        QSignalSpy changed(&d.view, &GraphicsView::simualtionStateChanged);

        d.view.startLiveView();
        QPointer<KalvoMsgClient> client = d.view.msgClient;
        QVERIFY(client);
        QVERIFY(d.server.waitForLine("Ladmin=falsch"));
        const int boxes = from == "box" ? 2 : 1;
        QVERIFY(modal.waitFor(boxes));
        QCOMPARE(modal.last().className, QString("QMessageBox"));
        QCOMPARE(modal.last().title, QString("Fehler"));
        QCOMPARE(modal.last().text, QString("Live View Fehler:\n\nLogin an der MCU fehlgeschlagen!"));
        QCOMPARE(modal.last().icon, QMessageBox::Warning);
        QCOMPARE(d.view.simulationState(), 2);
        QCOMPARE(changed.count(), 2);
        QVERIFY(d.in->movable);
        QCOMPARE(wireColour(d.link), QColor(200, 200, 200));
        QTRY_VERIFY(client.isNull());
        QCOMPARE(d.view.config.password, QString());
        QCOMPARE(PasswordStore::lookup(d.view.config), QString());
        QVERIFY(!keyring.passwords.contains(key));

        typePassword(modal, "geheim");
        QVERIFY(d.goLive());
        QCOMPARE(modal.count(), boxes + 1);
        QCOMPARE(modal.last().className, QString("QInputDialog"));
        QCOMPARE(d.server.lines().filter("Ladmin=").last(), QString("Ladmin=geheim"));
        QCOMPARE(keyring.passwords.value(key), QString("geheim"));
    }
};

QTEST_MAIN(TestLiveView)
#include "tst_liveview.moc"
