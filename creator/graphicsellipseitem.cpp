#include "graphicsellipseitem.h"

#include <QCursor>

GraphicsEllipseItem::GraphicsEllipseItem(QObject *parent) : QObject(parent)
{
    setClickable(true);
}

void GraphicsEllipseItem::setClickable(bool c)
{
    setCursor(c ? Qt::CrossCursor : Qt::ArrowCursor);
    clickable = c;
}

// The circle always takes the press, so a press on it never selects or drags
// its block.
void GraphicsEllipseItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event)
    if (clickable)
        emit onClick(this);
}
