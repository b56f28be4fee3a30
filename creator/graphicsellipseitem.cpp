#include "graphicsellipseitem.h"

#include <QCursor>
#include <QPen>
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

namespace {

struct Outline
{
    QRectF rect;
    QPen pen;
    int startAngle;
    int spanAngle;
    QPainterPath shape;

    // Exact comparison: a shape is only reused for the very same circle.
    bool matches(const QGraphicsEllipseItem &item) const
    {
        const QRectF r = item.rect();
        return r.x() == rect.x() && r.y() == rect.y() && r.width() == rect.width() &&
               r.height() == rect.height() && item.startAngle() == startAngle &&
               item.spanAngle() == spanAngle && item.pen() == pen;
    }
};

} // namespace

// The toolkit finds the shape (and from it the bounds, which it keeps) of a
// circle drawn with a pen by stroking its outline; every block has the same
// few port circles, so each kind is stroked once and the result shared.
QPainterPath GraphicsEllipseItem::shape() const
{
    static QVector<Outline> known;
    for (const Outline &outline : qAsConst(known)) {
        if (outline.matches(*this))
            return outline.shape;
    }
    const QPainterPath stroked = QGraphicsEllipseItem::shape();
    if (known.size() < 64)
        known.append({rect(), pen(), startAngle(), spanAngle(), stroked});
    return stroked;
}
