#pragma once

#include <QGraphicsLineItem>
#include <QObject>
#include <QPen>

class Link;

// One straight, axis-parallel segment of a wire on the diagram. The user
// drags it sideways to its own direction; on release it snaps to the grid
// and tells its wire, which rejoins the neighbouring segments.
class GraphicsLink : public QObject, public QGraphicsLineItem
{
    Q_OBJECT
public:
    explicit GraphicsLink(Link *owner);

    void setMovable(bool movable);
    bool isMovable() const { return movable; }
    bool isZeroLength() const;
    void updateOrientation();
    QRectF boundingRect() const override;

    int vertical = 0;
    QLineF lineAtPress;

    static double snap(double v) { return int((v + 5) / 10) * 10; }
    // The colour of an idle wire, which every segment starts with.
    static QColor startColor() { return QColor(200, 200, 200); }

signals:
    void onPosChange(QPointF p1, QPointF p2);
    void onSetColor(QColor color);
    void onDelete();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QPen defaultPen; // the grey pen a new segment starts with
    bool movable = false;
};
