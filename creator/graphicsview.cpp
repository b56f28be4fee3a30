#include "graphicsview.h"

#include "blockports.h"
#include "graphicsitem.h"
#include "graphicslink.h"
#include "graphicsscene.h"
#include "link.h"
#include "logicmodul.h"
#include "port.h"
#include "passwordstore.h"
#include "programsettings.h"
#include "raspberryconfigdialog.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

namespace {

// Every block item and its label keep their picture at the current zoom in
// the toolkit's pixmap cache, which counts each entry as at least 1 KB. Its
// default of 10 MB holds about 10,000: with a diagram of 10,000 blocks in
// view every repaint drew them all again. 64 MB holds 20,000 blocks with
// their labels and a view's worth of larger pictures besides.
constexpr int pixmapCacheKb = 64 * 1024;

// A modal box without parent and title, as the wiring refusals use.
void plainBox(const QString &text)
{
    QMessageBox box;
    box.setText(text);
    box.exec();
}

} // namespace

GraphicsView::GraphicsView(QWidget *parent) : QGraphicsView(parent)
{
    // A drag or a selection change of thousands of blocks dirties thousands
    // of rectangles; merging them into one exact region costs far more than
    // repainting their common bounding rectangle.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    if (QPixmapCache::cacheLimit() < pixmapCacheKb)
        QPixmapCache::setCacheLimit(pixmapCacheKb);
    pendingLine.setPen(QPen(QBrush(Qt::gray), 2, Qt::DashLine));
    pendingLine.setZValue(1000);
    pendingLine.setVisible(false);
    config.host = QStringLiteral("192.168.0.91");
    config.port = 80;
    config.username = defaultWebLogin();
    config.password = config.username;
    connect(&stepTimer, &QTimer::timeout, this, &GraphicsView::onSimulationStep);
    connect(&uploader, &UploadFile::loginRefused, this, &GraphicsView::forgetPassword);
    projectFileName = QStringLiteral("Neues Projekt");
    setupScene();
}

// The wires let go of their ports first: the blocks' deletion then reports
// to no wire, and no wire takes its segments out of the scene one by one,
// each a search of the scene's lists. The scene then frees blocks and
// segments together, front to back, and the blocks go last.
GraphicsView::~GraphicsView()
{
    stepTimer.stop();
    pendingItem = nullptr;
    const QList<Link *> remaining = links;
    links.clear();
    for (Link *link : remaining) {
        disconnect(link->source, nullptr, link, nullptr);
        disconnect(link->destination, nullptr, link, nullptr);
    }
    qDeleteAll(remaining);
    QList<LogicModul *> blocks;
    blocks.reserve(items.size());
    for (GraphicsItem *item : qAsConst(items))
        blocks.append(item->modul);
    items.clear();
    if (pendingLine.scene())
        pendingLine.scene()->removeItem(&pendingLine);
    delete m_scene;
    m_scene = nullptr;
    for (LogicModul *block : qAsConst(blocks)) {
        if (block && block->parent() == this)
            delete block;
    }
}

void GraphicsView::setupScene()
{
    setInteractive(true);
    setDragMode(QGraphicsView::RubberBandDrag);
    setMouseTracking(true);
    m_scene = new GraphicsScene(this);
    setScene(m_scene);
    m_scene->setBackgroundBrush(QBrush(Qt::black, Qt::SolidPattern));
    m_scene->setSceneRect(0, 0, 10000, 10000);
    // The toolkit picks its automatic depth once, while the new scene is
    // still empty, and keeps that smallest tree: a few leaves then hold
    // thousands of items each, and moving many blocks searches them for
    // every block, label and port circle. 256 leaves measured fastest for
    // moving, dropping and drawing large diagrams alike.
    m_scene->setBspTreeDepth(8);
    if (pendingLine.scene())
        pendingLine.scene()->removeItem(&pendingLine);
    m_scene->addItem(&pendingLine);
    // A diagram starts at its top-left corner.
    centerOn(0, 0);
}

GraphicsItem *GraphicsView::createItem(LogicModul *modul, QString id, int x, int y)
{
    Q_UNUSED(id)
    // The view owns its blocks; they live as long as the view.
    if (!modul->parent())
        modul->setParent(this);
    auto *item = new GraphicsItem(modul, this);
    m_index.release(items);
    items.append(item);
    m_index.appended(items);
    m_scene->addItem(item);
    item->addInOutputs();
    item->setPos(x / 10 * 10, y / 10 * 10);
    connect(item, &GraphicsItem::onPortInputClicked, this, &GraphicsView::onPortInputClicked);
    connect(item, &GraphicsItem::onPortOutputClicked, this, &GraphicsView::onPortOutputClicked);
    connect(item, &GraphicsItem::portChange, this, &GraphicsView::onPortChangeState);
    return item;
}

GraphicsItem *GraphicsView::findItem(const QString &id) const
{
    return m_index.findById(items, id);
}

LogicModul *GraphicsView::findModul(const QString &id) const
{
    GraphicsItem *item = findItem(id);
    return item ? item->modul : nullptr;
}

bool GraphicsView::isIdFree(const QString &id) const
{
    return findItem(id) == nullptr;
}

GraphicsItem *GraphicsView::findItemByPort(Port *port) const
{
    return m_index.findByPort(items, port);
}

void GraphicsView::updatePendingLine()
{
    if (pendingItem)
        pendingLine.setLine(QLineF(pendingStart, lastScenePos));
    pendingLine.setVisible(pendingItem != nullptr);
}

void GraphicsView::onPortInputClicked(GraphicsItem *gei, int port)
{
    pendingClick(gei, port, 0);
}

void GraphicsView::onPortOutputClicked(GraphicsItem *gei, int port)
{
    pendingClick(gei, port, 1);
}

// kind: 0 a click at an input, 1 at an output.
void GraphicsView::pendingClick(GraphicsItem *gei, int port, int kind)
{
    if (!pendingItem) {
        pendingItem = gei;
        pendingPort = port;
        pendingKind = kind;
        const QPointF at = gei->pos();
        if (kind == 0)
            pendingStart = QPointF(at.x() - 2.5, at.y() + 10 * port + 10);
        else
            pendingStart = QPointF(at.x() + 2.5 + gei->boundingRect().width(), at.y() + 10 * port + 10);
        updatePendingLine();
        return;
    }
    if (pendingKind != kind)
        connectPorts(gei, port);
    else
        plainBox(QStringLiteral("Das ist nicht möglich!"));
    pendingItem = nullptr;
    updatePendingLine();
}

void GraphicsView::connectPorts(GraphicsItem *gei, int port)
{
    GraphicsItem *outItem = pendingKind == 1 ? pendingItem : gei;
    const int outPort = pendingKind == 1 ? pendingPort : port;
    GraphicsItem *inItem = pendingKind == 1 ? gei : pendingItem;
    const int inPort = pendingKind == 1 ? port : pendingPort;
    Port *source = outItem->output(outPort);
    Port *destination = inItem->input(inPort);
    if (!source || !destination)
        return;

    const int xi = int(inItem->pos().x());
    const int yi = int(inItem->pos().y() + 10 * inPort + 10);
    const int xo = int(outItem->pos().x() + 50);
    const int yo = int(outItem->pos().y() + 10 * outPort + 10);

    if (destination->isConnected()) {
        plainBox(QStringLiteral(
            "Port ist bereits verbunden. Zu jedem Input kann nur eine Verbindung gebaut werden."));
        return;
    }

    auto *link = new Link(source, destination, this);
    link->scene = m_scene;
    const int xm = xi + (xo - xi) / 2;
    link->addPoint(QPointF(xi, yi));
    link->addPoint(QPointF(xm, yi));
    link->addPoint(QPointF(xm, yo));
    link->addPoint(QPointF(xo, yo));
    connect(link, qOverload<Link *>(&Link::onDeleted), this, &GraphicsView::onDeleteLink);
    links.append(link);
}

void GraphicsView::onDeleteLink(Link *l)
{
    qDebug() << "Delete" << l << "From Link List";
    disconnect(l, qOverload<Link *>(&Link::onDeleted), this, &GraphicsView::onDeleteLink);
    links.removeOne(l);
    // Freed once its signal has returned; nothing else holds it.
    l->deleteLater();
}

int GraphicsView::simulationState() const
{
    if (msgClient)
        return 1;
    if (stepTimer.isActive())
        return 0;
    return 2;
}

void GraphicsView::zoom(double factor)
{
    if (factor > 0)
        scale(factor, factor);
    else if (factor < 0)
        scale(1 / -factor, 1 / -factor);
}

void GraphicsView::recalculate()
{
    for (GraphicsItem *item : qAsConst(items)) {
        if (item->x() < 0)
            item->setX(0);
        if (item->y() < 0)
            item->setY(0);
    }
    for (Link *link : qAsConst(links))
        link->recalculate();
}

void GraphicsView::showDebugInfo()
{
    plainBox(QStringLiteral("Bausteine: %1\nVerknüpfungen: %2").arg(items.size()).arg(links.size()));
}

void GraphicsView::showConfig()
{
    RaspberryConfigDialog dialog(&config, this);
    if (dialog.exec() == QDialog::Accepted)
        PasswordStore::remember(config);
}

// A refused password is never tried again: neither the session nor the
// keyring keeps it, and the next login asks for it.
void GraphicsView::forgetPassword()
{
    PasswordStore::forget(config);
    config.password.clear();
}

void GraphicsView::mousePressEvent(QMouseEvent *event)
{
    qDebug() << "View EVENT";
    if (event->button() == Qt::RightButton)
        pendingItem = nullptr;
    updatePendingLine();
    QGraphicsView::mousePressEvent(event);
}

void GraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    QGraphicsView::mouseMoveEvent(event);
    const double vx = qRound(event->localPos().x());
    const double vy = qRound(event->localPos().y());
    const QPointF s = m_scene->mousePos;
    const double dx = vx - lastViewPos.x();
    if (dx == 0)
        return;
    mapScale = (s.x() - lastScenePos.x()) / dx;
    mapOffset = QPointF(vx * mapScale - s.x(), vy * mapScale - s.y());
    lastViewPos = QPointF(vx, vy);
    lastScenePos = s;
    updatePendingLine();
}

void GraphicsView::deleteItem(GraphicsItem *item)
{
    if (pendingItem == item)
        pendingItem = nullptr;
    m_scene->removeItem(item);
    items.removeOne(item);
    delete item;
    updatePendingLine();
}

// Deleting a block changes no other item's selection, so each block's own
// flag is asked once, not the scene's selection again after every block:
// each read of that builds a set of all that remain selected. Anything
// selected that is not a block is only deselected.
//
// The scene keeps its items in one list that it searches from the front
// for every item that leaves it. So the blocks leave first, in list order,
// and then their wires, in the order of the wire list, each as its port's
// deletion would remove it: both then leave from near the front, and the
// blocks' deletion finds no wire left to report to.
void GraphicsView::deleteSelection()
{
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        if (item->type() != GraphicsItem::BlockItemType)
            item->setSelected(false);
    }
    QList<GraphicsItem *> doomed;
    QList<GraphicsItem *> kept;
    BlockPorts doomedPorts;
    for (GraphicsItem *item : qAsConst(items)) {
        if (item->scene() != m_scene || !item->isSelected()) {
            kept.append(item);
            continue;
        }
        doomed.append(item);
        doomedPorts.add(item);
    }
    if (doomed.isEmpty())
        return;
    doomedPorts.sort();
    for (GraphicsItem *item : qAsConst(doomed)) {
        if (pendingItem == item)
            pendingItem = nullptr;
        m_scene->removeItem(item);
    }
    items = kept;
    // No signal of these wires is running: each goes at once, rather than
    // through a posted event for itself and every segment.
    QList<Link *> keptLinks;
    for (Link *link : qAsConst(links)) {
        if (!doomedPorts.contains(link->source) && !doomedPorts.contains(link->destination)) {
            keptLinks.append(link);
            continue;
        }
        qDebug() << "Delete" << link << "From Link List";
        link->remove();
        delete link;
    }
    links = keptLinks;
    qDeleteAll(doomed);
    updatePendingLine();
}

void GraphicsView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    QGraphicsItem *under = itemAt(event->pos());
    const int selectedCount = m_scene->selectedItems().size();

    if (selectedCount > 1) {
        menu.addAction(QStringLiteral("Multi Baustein"))->setEnabled(false);
        QAction *remove = menu.addAction(QStringLiteral("Löschen"));
        if (menu.exec(event->globalPos()) == remove) {
            qDebug() << "Löschen ausführen";
            deleteSelection();
        }
        return;
    }
    if (!under)
        return;

    if (under->type() == GraphicsItem::BlockItemType) {
        auto *block = static_cast<GraphicsItem *>(under);
        menu.addAction(block->modul->name())->setEnabled(false);
        QAction *edit = menu.addAction(QStringLiteral("Bearbeiten"));
        QAction *remove = menu.addAction(QStringLiteral("Löschen"));
        QAction *chosen = menu.exec(event->globalPos());
        if (chosen == edit)
            block->editOptions();
        else if (chosen == remove && items.contains(block))
            deleteItem(block);
        return;
    }

    menu.addAction(QStringLiteral("Verknüpfung"))->setEnabled(false);
    QAction *remove = menu.addAction(QStringLiteral("Löschen"));
    auto *segment = dynamic_cast<GraphicsLink *>(under);
    if (menu.exec(event->globalPos()) == remove && segment && m_scene->items().contains(segment))
        emit segment->onDelete();
}

void GraphicsView::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    for (const QString &format : data->formats())
        qDebug() << format;
    if (data->hasFormat(QStringLiteral("kalvo/object"))) {
        event->acceptProposedAction();
        setInteractive(false);
    }
    if (data->hasFormat(QStringLiteral("kalvo/makro"))) {
        event->acceptProposedAction();
        setInteractive(false);
    }
    event->accept();
}

void GraphicsView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setInteractive(true);
    event->accept();
}

void GraphicsView::drawBackground(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(rect)
    setCacheMode(QGraphicsView::CacheNone);
    painter->save();
    painter->setPen(QPen(QBrush(Qt::darkGray), 1, Qt::SolidLine));
    painter->setBrush(QBrush(QColor(20, 20, 20), Qt::SolidPattern));
    painter->drawRect(sceneRect());
    painter->restore();
}
