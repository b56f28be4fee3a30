#include "graphicsellipseitem.h"

#include <QCursor>
#include <QVector>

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

bool GraphicsEllipseItem::Outline::matches(const QGraphicsEllipseItem &item) const
{
    // Exact comparison: the bounds are only reused for the very same circle.
    const QRectF r = item.rect();
    return r.x() == rect.x() && r.y() == rect.y() && r.width() == rect.width() &&
           r.height() == rect.height() && item.startAngle() == startAngle && item.spanAngle() == spanAngle &&
           item.pen() == pen && !bounds.isNull();
}

// The toolkit strokes the outline to find the bounds of a circle drawn with a
// pen, once per item; every port of every block has the same few circles, so
// the stroke is made once per kind of circle and the result shared.
QRectF GraphicsEllipseItem::sharedBounds(const QGraphicsEllipseItem &item)
{
    static QVector<Outline> known;
    for (const Outline &outline : qAsConst(known)) {
        if (outline.matches(item))
            return outline.bounds;
    }
    Outline outline{item.rect(), item.pen(), item.startAngle(), item.spanAngle(),
                    item.QGraphicsEllipseItem::boundingRect()};
    if (known.size() < 64)
        known.append(outline);
    return outline.bounds;
}

QRectF GraphicsEllipseItem::boundingRect() const
{
    if (!m_outline.matches(*this))
        m_outline = {rect(), pen(), startAngle(), spanAngle(), sharedBounds(*this)};
    return m_outline.bounds;
}
