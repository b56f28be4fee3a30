#include "graphicsscene.h"

#include "graphicsitem.h"
#include "graphicsview.h"
#include "link.h"
#include "port.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <vector>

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
    const QList<QGraphicsItem *> selected = selectedItems();
    if (!selected.isEmpty()) {
        qDebug() << "Try to update all Items Selected!";
        qDebug() << "Set all GI positions!";
        for (QGraphicsItem *item : selected)
            item->setPos(snapToGrid(item->pos().x()), snapToGrid(item->pos().y()));

        // Wires whose two ends both sit on selected blocks move as a whole.
        // The selected blocks' ports are looked up in one sorted array, built
        // with one allocation: a hash set took one for each of the tens of
        // thousands of ports a large selection has.
        std::vector<const Port *> ports;
        for (QGraphicsItem *item : selected) {
            if (item->type() != GraphicsItem::BlockItemType)
                continue;
            auto *block = static_cast<GraphicsItem *>(item);
            for (int k = 0; block->input(k); ++k)
                ports.push_back(block->input(k));
            for (int k = 0; block->output(k); ++k)
                ports.push_back(block->output(k));
        }
        std::sort(ports.begin(), ports.end());
        const auto onSelectedBlock = [&ports](const Port *port) {
            return std::binary_search(ports.begin(), ports.end(), port);
        };
        auto *view = qobject_cast<GraphicsView *>(parent());
        QList<Link *> marked;
        if (view) {
            for (Link *link : qAsConst(view->links)) {
                if (onSelectedBlock(link->source) && onSelectedBlock(link->destination)) {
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
