/*
 * Turns two port clicks into a wire: the first click fills the pending fields, and a second click
 * on the other kind of port goes on to connectPorts(). Blocks and wires sit in two lists that
 * deletion has to keep in step with the scene and the pending block. Mouse moves record view and
 * scene positions, which feed the pending line and the view-to-scene mapping. The destructor frees
 * wires, scene and blocks in that order.
 */
#pragma once

#include "itemindex.h"
#include "steporder.h"
#include "raspberryconfig.h"
#include "uploadfile.h"

#include <QDomElement>
#include <QDomNode>
#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTimer>

class GraphicsItem;
class GraphicsScene;
class KalvoMsgClient;
class Link;
class LogicModul;
class QMimeData;
class Port;
class Simulation;

// The block-diagram editor of one logic project: its blocks, wires and scene,
// and everything one project needs at run time (step timer, port panel,
// live-view client, connection settings).
class GraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit GraphicsView(QWidget *parent = nullptr);
    ~GraphicsView() override;

    void setupScene();
    // Takes ownership of a modul that has no parent yet, ignores `id`, and cuts the position
    // toward zero to the 10-unit grid: x = 37 becomes 30.
    GraphicsItem *createItem(LogicModul *modul, QString id, int x, int y);
    GraphicsItem *findItem(const QString &id) const;
    LogicModul *findModul(const QString &id) const;
    bool isIdFree(const QString &id) const;
    GraphicsItem *findItemByPort(Port *port) const;
    void updatePendingLine();
    // Needs pendingItem set; pendingKind tells which end is the output. An input that is already
    // connected gets a message box and no second wire.
    void connectPorts(GraphicsItem *gei, int port);

    // 0 simulating, 1 live view, 2 idle.
    int simulationState() const;
    // A negative factor divides: -2 scales by 0.5. Zero does nothing.
    void zoom(double factor);
    void recalculate();
    void showDebugInfo();
    void showConfig();

    // Simulation and live view.
    void startSimulation();
    void startLiveView();
    void stopSimulation();
    void showSimulationInfo();
    // Project files.
    QString save(const QString &fileName, bool write, bool selectedOnly);
    void open(const QString &fileName, bool replace, const QString &idSuffix);
    void load(const QString &xml, bool replace, const QString &idSuffix);
    void renumberBlocks();
    // A drop from the palette `source` at view position `viewPos`; true when
    // it was taken. dropEvent hands every drop to it.
    bool dropFromPalette(QObject *source, const QMimeData *data, const QPointF &viewPos);
    static QDomNode findNode(const QDomNodeList &nodes, const QString &tagName);
    static QDomElement findElement(const QDomNodeList &nodes, const QString &tagName);

    // Upload and exports.
    void upload();
    void printPortList();
    void exportAsImage();

    GraphicsScene *graphicsScene() const { return m_scene; }

    QList<Link *> links;
    QList<GraphicsItem *> items;
    QPointF lastViewPos;
    QPointF lastScenePos;
    // Held by value, so it must leave the scene before the scene is deleted, which would otherwise
    // free it.
    QGraphicsLineItem pendingLine;
    QPointF pendingStart;
    int pendingKind = 0;
    int pendingPort = 0;
    // Null while no wire is being drawn. Deleting this block must clear it, or the next port click
    // would use a freed item.
    GraphicsItem *pendingItem = nullptr;
    QString projectFileName;
    QTimer stepTimer;
    // Scene units per view pixel, taken along x and left alone when x has not changed, as that
    // difference is the divisor: scene 100 to 150 over view 200 to 300 gives 0.5.
    double mapScale = 0;
    QPointF mapOffset;
    Simulation *panel = nullptr;
    KalvoMsgClient *msgClient = nullptr;
    RaspberryConfig config;
    UploadFile uploader;

signals:
    void simualtionStateChanged();

public slots:
    void onPortInputClicked(GraphicsItem *gei, int port);
    void onPortOutputClicked(GraphicsItem *gei, int port);
    void onSimulationStep();
    void onPortChangeState(QString logicModul, int port);
    void onPortChangeStateAnalog(QString logicModul, int port, double value);
    void onMsgReceived(QString logicModul, int port, bool output, double value);
    void onMsgError(QString error);
    void onMsgLoginRefused();
    void onDeleteLink(Link *l);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    void pendingClick(GraphicsItem *gei, int port, int kind);
    void deleteItem(GraphicsItem *item);
    void deleteSelection();
    void clearDiagram();
    void closePanel();
    void forgetPassword();

    GraphicsScene *m_scene = nullptr;
    // createItem() calls release() before it appends to `items` and appended() after.
    mutable ItemIndex m_index;
    StepOrder m_stepOrder;
};
