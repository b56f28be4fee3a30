/*
 * Lets the user drag one wire segment across its own direction and reports the result to its wire.
 * A press keeps the old line in lineAtPress, itemChange holds each move to one axis, and the
 * release folds the item's position into the line, snaps it and emits onPosChange. Between drags
 * the position is (0, 0), so Link can join neighbours by comparing plain line() coordinates.
 */
#include "graphicslink.h"

#include <QCursor>
#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

GraphicsLink::GraphicsLink(Link *)
    : QObject(nullptr), QGraphicsLineItem(nullptr), defaultPen(startColor(), 2)
{
    setPen(defaultPen);
    setZValue(1000);
    setMovable(true);
}

void GraphicsLink::setMovable(bool m)
{
    movable = m;
    // Without ItemSendsGeometryChanges, itemChange would see no position changes and a drag could
    // leave its axis.
    setFlags(m ? (ItemIsMovable | ItemSendsGeometryChanges) : GraphicsItemFlags());
}

bool GraphicsLink::isZeroLength() const
{
    const QLineF l = line();
    return l.x1() == l.x2() && l.y1() == l.y2();
}

void GraphicsLink::updateOrientation()
{
    const QLineF l = line();
    // A zero-length line also counts as vertical.
    if (l.x1() == l.x2()) {
        vertical = 1;
        setCursor(Qt::SplitHCursor);
    } else {
        vertical = 0;
        setCursor(Qt::SplitVCursor);
    }
}

// The stroke of an axis-parallel line with square caps is the line's own
// rectangle grown by half the pen width on every side: the rectangle the
// toolkit finds by building the stroke, which costs much more when
// thousands of wires move at once.
QRectF GraphicsLink::boundingRect() const
{
    const QLineF l = line();
    const QPen p = pen();
    const bool horizontal = l.y1() == l.y2();
    const bool vertical = l.x1() == l.x2();
    const double half = p.widthF() / 2;
    // The two flags are equal for a slanted line (neither) and for a point (both); the toolkit
    // handles those. From (0, 0) to (100, 0) with pen width 2 the result spans (-1, -1) to (101,
    // 1).
    if (horizontal == vertical || half <= 0 || p.capStyle() != Qt::SquareCap || p.isCosmetic())
        return QGraphicsLineItem::boundingRect();
    return QRectF(l.p1(), l.p2()).normalized().adjusted(-half, -half, half, half);
}

QVariant GraphicsLink::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange) {
        QPointF p = value.toPointF();
        if (vertical == 0)
            p.setX(0);
        else
            p.setY(0);
        return p;
    }
    return QGraphicsLineItem::itemChange(change, value);
}

void GraphicsLink::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    lineAtPress = line();
    if (scene())
        scene()->clearSelection();
    if (movable)
        emit onSetColor(QColor(200, 200, 0));
    QGraphicsLineItem::mousePressEvent(event);
}

void GraphicsLink::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    emit onSetColor(QColor(200, 200, 200));
    const QPointF d = pos();
    const QLineF l = line();
    // A y of 50 dragged by 37 gives 87, which snaps to 90.
    const QPointF p1(snap(l.x1() + d.x()), snap(l.y1() + d.y()));
    const QPointF p2(snap(l.x2() + d.x()), snap(l.y2() + d.y()));
    setLine(QLineF(p1, p2));
    setPos(0, 0);
    qDebug() << "POS: " << pos() << "P1:" << p1 << "P2:" << p2;
    emit onPosChange(p1, p2);
    if (scene())
        scene()->clearFocus();
    QGraphicsLineItem::mouseReleaseEvent(event);
}
