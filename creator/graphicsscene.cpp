#include "graphicsscene.h"

#include "blockports.h"
#include "graphicsitem.h"
#include "graphicsview.h"
#include "link.h"
#include "port.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <functional>

namespace {

// Integer part (toward zero) of (v + 5) / 10, times 10.
double snapToGrid(double v)
{
    return double(int((v + 5) / 10) * 10);
}

} // namespace

GraphicsScene::GraphicsScene(QObject *parent) : QGraphicsScene(0, 0, 1000, 1000, parent) {}

void GraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    qDebug() << "Scene Press Event!";
    QGraphicsScene::mousePressEvent(event);
}

void GraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseMoveEvent(event);
    mousePos = event->scenePos();
}

void GraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    qDebug() << "Scene Release Event!";
    // The selection comes in hash order, which jumps about in memory; on a
    // large diagram every item is then a cache miss, here and again when the
    // scene re-indexes the items in the order they moved. Items created one
    // after another lie one after another, so their address order is close
    // to the order they were made in. Each item's snap and its wires depend
    // on that item alone, so the order changes nothing else.
    QList<QGraphicsItem *> selected = selectedItems();
    std::sort(selected.begin(), selected.end(), std::less<QGraphicsItem *>());
    if (!selected.isEmpty()) {
        qDebug() << "Try to update all Items Selected!";
        qDebug() << "Set all GI positions!";
        for (QGraphicsItem *item : selected)
            item->setPos(snapToGrid(item->pos().x()), snapToGrid(item->pos().y()));

        // Wires whose two ends both sit on selected blocks move as a whole.
        BlockPorts ports;
        for (QGraphicsItem *item : selected) {
            if (item->type() == GraphicsItem::BlockItemType)
                ports.add(static_cast<GraphicsItem *>(item));
        }
        ports.sort();
        auto *view = qobject_cast<GraphicsView *>(parent());
        QList<Link *> marked;
        if (view) {
            for (Link *link : qAsConst(view->links)) {
                if (ports.contains(link->source) && ports.contains(link->destination)) {
                    link->movedWithBlocks = true;
                    marked.append(link);
                }
            }
        }
        for (QGraphicsItem *item : selected) {
            if (item->type() == GraphicsItem::BlockItemType)
                static_cast<GraphicsItem *>(item)->doMouseRelease();
        }
        for (Link *link : qAsConst(marked))
            link->applyMove();
    }
    QGraphicsScene::mouseReleaseEvent(event);
}
