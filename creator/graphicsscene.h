#pragma once

#include <QGraphicsScene>
#include <QPointF>

// The scene of one diagram view. Remembers the mouse position for the view,
// snaps the selected blocks to the grid on every release and moves the wires
// between selected blocks together with them.
class GraphicsScene : public QGraphicsScene
{
public:
    explicit GraphicsScene(QObject *parent = nullptr);

    QPointF mousePos;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
};
