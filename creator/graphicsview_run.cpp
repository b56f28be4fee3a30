// Simulation, live view and the port panel of a diagram view.
#include "graphicsitem.h"
#include "graphicsview.h"
#include "kalvomsgclient.h"
#include "link.h"
#include "liveview.h"
#include "logicmodul.h"
#include "passwordstore.h"
#include "port.h"
#include "simulation.h"

#include <QDebug>
#include <QMessageBox>

namespace LiveView {
int port = 64401;
KalvoMsgClient::Timing timing;
} // namespace LiveView

namespace {

// Colours of the wires while a run starts, while the live view runs and at rest.
const QColor simulationWire(0, 0, 200);
const QColor liveWire(100, 100, 100);
const QColor idleWire(200, 200, 200);

const char *const refusedWhileLive = "Liveview läuft bereits!";
const char *const refusedWhileSimulating = "Simulation läuft noch!";

} // namespace

void GraphicsView::closePanel()
{
    if (!panel)
        return;
    disconnect(panel, nullptr, this, nullptr);
    panel->hide();
    // Later: the panel may be inside one of its own handlers (the analog
    // entry keeps its dialog open while the simulation goes on).
    panel->deleteLater();
    panel = nullptr;
}

void GraphicsView::startSimulation()
{
    if (msgClient) {
        QMessageBox::warning(this, QStringLiteral("Hinweis"), QString::fromUtf8(refusedWhileLive));
        return;
    }
    if (stepTimer.isActive()) {
        QMessageBox::warning(this, QStringLiteral("Hinweis"), QString::fromUtf8(refusedWhileSimulating));
        return;
    }
    for (Link *link : qAsConst(links)) {
        link->setColor(simulationWire);
        link->setMovable(false);
    }
    for (GraphicsItem *item : qAsConst(items)) {
        for (int k = 0; item->modul->output(k); ++k)
            item->modul->output(k)->setValue(false);
        item->modul->init();
        item->setMovable(false);
    }
    stepTimer.start(10);
    emit simualtionStateChanged();
}

void GraphicsView::onSimulationStep()
{
    // Blocks run in list order from an array of their own, which keeps the
    // step in few cache lines. The list is checked at each round: once a block
    // changed it, the rest of the round reads the list afresh.
    const QVector<LogicModul *> &order = m_stepOrder.blocksOf(items);
    for (int i = 0;; ++i) {
        GraphicsItem *item = nullptr;
        LogicModul *modul;
        if (m_stepOrder.follows(items)) {
            if (i >= order.size())
                break;
            m_stepOrder.prefetchAhead(i);
            modul = order.at(i);
        } else {
            if (i >= items.size())
                break;
            item = items.at(i);
            modul = item->modul;
        }
        modul->execute();
        if (!modul->halt)
            continue;
        if (!item)
            item = m_stepOrder.itemAt(i);
        const QString id = modul->name();
        const QString message = modul->haltMessage;
        const QPointF at = item ? item->pos() : QPointF();
        stopSimulation();
        QMessageBox::warning(this, QStringLiteral("Fehler"),
                             QStringLiteral("Fehler in ") + id + QStringLiteral(" [") +
                                 QString::number(at.x(), 'g', 6) + QStringLiteral(" / ") +
                                 QString::number(at.y(), 'g', 6) + QStringLiteral("]\n\n") + message);
        return;
    }
    if (panel)
        panel->updateStates(&items);
}

void GraphicsView::stopSimulation()
{
    if (msgClient) {
        // The client may be inside its own handler: it silences itself and
        // goes once control is back in the event loop.
        msgClient->deleting = true;
        msgClient->deleteLater();
        msgClient = nullptr;
    }
    stepTimer.stop();
    m_stepOrder.clear();
    for (GraphicsItem *item : qAsConst(items)) {
        item->resetIcon();
        item->modul->reset();
        item->setMovable(true);
    }
    closePanel();
    for (Link *link : qAsConst(links)) {
        link->setColor(idleWire);
        link->setMovable(true);
    }
    emit simualtionStateChanged();
}

void GraphicsView::startLiveView()
{
    closePanel();
    if (msgClient) {
        QMessageBox::warning(this, QStringLiteral("Hinweis"), QString::fromUtf8(refusedWhileLive));
        return;
    }
    if (stepTimer.isActive()) {
        QMessageBox::warning(this, QStringLiteral("Hinweis"), QString::fromUtf8(refusedWhileSimulating));
        return;
    }
    // Project files carry no password: the login takes it from the keyring or
    // the user, as the upload does.
    if (!PasswordStore::ensurePassword(config, this))
        return;
    // No init and no reset: the diagram shows the controller's values as they
    // come, and the first value of each output passes on even if unchanged.
    for (GraphicsItem *item : qAsConst(items)) {
        for (int k = 0; item->modul->output(k); ++k)
            item->modul->output(k)->forceNotify = true;
        item->setMovable(false);
    }
    for (Link *link : qAsConst(links)) {
        link->setColor(liveWire);
        link->setMovable(false);
    }
    msgClient = new KalvoMsgClient(config.host, LiveView::port, true, true, config.username, config.password,
                                   this, LiveView::timing);
    connect(msgClient, &KalvoMsgClient::received, this, &GraphicsView::onMsgReceived, Qt::DirectConnection);
    connect(msgClient, &KalvoMsgClient::error, this, &GraphicsView::onMsgError);
    connect(msgClient, &KalvoMsgClient::loginRefused, this, &GraphicsView::onMsgLoginRefused);
    emit simualtionStateChanged();
}

void GraphicsView::showSimulationInfo()
{
    closePanel();
    panel = new Simulation(this);
    connect(panel, &Simulation::changePort, this, &GraphicsView::onPortChangeState);
    connect(panel, &Simulation::changePortAnalog, this, &GraphicsView::onPortChangeStateAnalog);
    panel->updateGUI(&items);
    panel->setWindowTitle(projectFileName);
    panel->show();
}

void GraphicsView::onMsgReceived(QString logicModul, int port, bool output, double value)
{
    static int logged = 0;
    GraphicsItem *item = findItem(logicModul);
    if (!item) {
        if (msgClient) {
            stopSimulation();
            QMessageBox::warning(this, QStringLiteral("Fehler"),
                                 QStringLiteral("Baustein \"") + logicModul +
                                     QStringLiteral("\"nicht in der Logik gefunden!"));
        }
        return;
    }
    if (Port *p = output ? item->output(port) : item->input(port)) {
        qDebug() << logicModul << port << output << value << logged++;
        p->setValue(value);
    }
    if (panel)
        panel->setState((output ? QStringLiteral("OUT") : QStringLiteral("IN")) + QLatin1Char('.') + logicModul +
                            QLatin1Char('.') + QString::number(port),
                        value != 0);
}

void GraphicsView::onMsgError(QString error)
{
    if (!msgClient)
        return;
    stopSimulation();
    QMessageBox::warning(this, QStringLiteral("Fehler"), QStringLiteral("Live View Fehler:\n\n") + error);
}

// The client would log in again with the same password a minute later, and
// the next start would use it too: the live view ends and the password goes.
void GraphicsView::onMsgLoginRefused()
{
    if (!msgClient)
        return;
    stopSimulation();
    forgetPassword();
    QMessageBox::warning(this, QStringLiteral("Fehler"),
                         QStringLiteral("Live View Fehler:\n\nLogin an der MCU fehlgeschlagen!"));
}

void GraphicsView::onPortChangeState(QString logicModul, int port)
{
    if (stepTimer.isActive()) {
        GraphicsItem *item = findItem(logicModul);
        if (Port *p = item ? item->output(port) : nullptr)
            p->setValue(!p->isTrue());
        return;
    }
    if (!msgClient) {
        QMessageBox::warning(this, QStringLiteral("Hinweis"),
                             QStringLiteral("Weder Simulation noch Liveview aktiviert!"));
        return;
    }
    // Live view: the controller switches, the diagram follows its report.
    GraphicsItem *item = findItem(logicModul);
    if (!item || item->modul->typeName() != QLatin1String("IN"))
        return;
    if (Port *p = item->output(port))
        msgClient->sendPort(logicModul, port, true, p->isTrue() ? 0 : 1);
}

void GraphicsView::onPortChangeStateAnalog(QString logicModul, int port, double value)
{
    if (stepTimer.isActive()) {
        GraphicsItem *item = findItem(logicModul);
        if (Port *p = item ? item->output(port) : nullptr)
            p->setValue(value);
        return;
    }
    if (!msgClient) {
        QMessageBox::warning(this, QStringLiteral("Hinweis"),
                             QStringLiteral("Weder Simulation noch Liveview aktiviert!"));
        return;
    }
    GraphicsItem *item = findItem(logicModul);
    if (item && item->modul->typeName() == QLatin1String("IN"))
        msgClient->sendPort(logicModul, port, true, value);
}
