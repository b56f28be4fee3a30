#pragma once

#include <QGraphicsEllipseItem>
#include <QObject>
#include <QPainterPath>

// The circle of one port at the edge of a block item: a press on it asks for
// a wire while the diagram is edited.
class GraphicsEllipseItem : public QObject, public QGraphicsEllipseItem
{
    Q_OBJECT
public:
    explicit GraphicsEllipseItem(QObject *parent = nullptr);

    void setClickable(bool clickable);
    bool isClickable() const { return clickable; }
    QPainterPath shape() const override;

signals:
    void onClick(GraphicsEllipseItem *self);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool clickable = true;
};
