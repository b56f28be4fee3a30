#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>

class GraphicsLink;
class Port;
class QGraphicsScene;

// One wire from an output port (source) to an input port (destination).
// It passes every change of the source on to the destination at once and is
// drawn as a polyline of segments running from the destination's anchor to
// the source's anchor.
class Link : public QObject
{
    Q_OBJECT
public:
    Link(Port *source, Port *destination, QObject *parent = nullptr);
    ~Link() override;

    void addPoint(QPointF p);
    void setMovable(bool m);
    void recalculate();
    void applyMove();
    int cornerCount() const { return segments.size() - 1; }
    QPointF segmentLine(int i) const;

    double value() const;
    bool isTrue() const;
    void update();
    // Takes the wire off its ports and out of the scene as a deleted end
    // does, but frees its segments at once and tells no one: for a caller
    // outside every signal of this wire, which then frees the wire itself.
    void remove();

    Port *source;
    Port *destination;
    bool movedWithBlocks = false;
    QPointF pendingOffset;
    QList<QPointF> points;
    QList<GraphicsLink *> segments;
    QGraphicsScene *scene = nullptr;

signals:
    void onDeleted(Link *l);

public slots:
    void valueChanged(Port *port);
    void onPosChange(QPointF p1, QPointF p2);
    void setColor(QColor color);
    void onDeleted();

private:
    QColor m_color; // the colour all segments have; invalid once one of another colour is added
    GraphicsLink *makeSegment(const QLineF &line);
    void dropSegment(GraphicsLink *segment, bool later);
    void takeApart(bool segmentsLater);
    void destinationMoved(const QPointF &p);
    void sourceMoved(const QPointF &p);
};
