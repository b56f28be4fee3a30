#pragma once

#include <QGraphicsEllipseItem>
#include <QObject>
#include <QPen>
#include <QRectF>

// The circle of one port at the edge of a block item: a press on it asks for
// a wire while the diagram is edited.
class GraphicsEllipseItem : public QObject, public QGraphicsEllipseItem
{
    Q_OBJECT
public:
    explicit GraphicsEllipseItem(QObject *parent = nullptr);

    void setClickable(bool clickable);
    bool isClickable() const { return clickable; }
    QRectF boundingRect() const override;

signals:
    void onClick(GraphicsEllipseItem *self);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    struct Outline
    {
        QRectF rect;
        QPen pen;
        int startAngle = 0;
        int spanAngle = 0;
        QRectF bounds;
        bool matches(const QGraphicsEllipseItem &item) const;
    };
    static QRectF sharedBounds(const QGraphicsEllipseItem &item);

    bool clickable = true;
    mutable Outline m_outline;
};
