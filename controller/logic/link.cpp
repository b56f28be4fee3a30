#include "link.h"

#include "graphicslink.h"
#include "port.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QPen>

#include <cmath>

Link::Link(Port *src, Port *dst, QObject *parent) : QObject(parent), source(src), destination(dst)
{
    source->setConnected(true);
    destination->setConnected(true);
    // Each end has its own handler: a drop reports every port of every moved
    // block, and asking which port sent it costs more than the move itself.
    connect(source, &Port::onPosChange, this, &Link::sourceMoved);
    connect(destination, &Port::onPosChange, this, &Link::destinationMoved);
    connect(destination, &Port::onDeleted, this, qOverload<>(&Link::onDeleted));
    connect(source, &Port::onDeleted, this, qOverload<>(&Link::onDeleted));
    connect(source, &Port::valueChanged, this, &Link::valueChanged, Qt::DirectConnection);
}

Link::~Link() = default;

GraphicsLink *Link::makeSegment(const QLineF &line)
{
    auto *segment = new GraphicsLink(this);
    // The new segment starts grey: a wire grey all over stays so, any other
    // wire is repainted whole at its next colour.
    if (m_color != GraphicsLink::startColor())
        m_color = QColor();
    segment->setPos(0, 0);
    segment->setLine(line);
    segment->updateOrientation();
    if (scene)
        scene->addItem(segment);
    connect(segment, &GraphicsLink::onPosChange, this, &Link::onPosChange);
    connect(segment, &GraphicsLink::onSetColor, this, &Link::setColor);
    connect(segment, &GraphicsLink::onDelete, this, qOverload<>(&Link::onDeleted));
    return segment;
}

// Takes a segment out of its scene and frees it. A segment whose own signal
// is being handled is freed later, once that signal has returned.
void Link::dropSegment(GraphicsLink *segment, bool later)
{
    if (segment->scene())
        segment->scene()->removeItem(segment);
    disconnect(segment, nullptr, this, nullptr);
    if (later)
        segment->deleteLater();
    else
        delete segment;
}

void Link::addPoint(QPointF p)
{
    points.append(QPointF(GraphicsLink::snap(p.x()), GraphicsLink::snap(p.y())));
    if (points.size() < 2)
        return;
    segments.append(makeSegment(QLineF(points.at(points.size() - 2), points.last())));
    // Only a wire that is not grey all over is repainted: a loaded wire of
    // many corners would otherwise repaint every segment at every corner.
    if (m_color != GraphicsLink::startColor())
        setColor(GraphicsLink::startColor());
}

void Link::setMovable(bool m)
{
    for (GraphicsLink *segment : qAsConst(segments)) {
        segment->setMovable(m);
        segment->setToolTip(QStringLiteral("Verbinder"));
    }
}

QPointF Link::segmentLine(int i) const
{
    return segments.at(i)->line().p2();
}

double Link::value() const { return source->value(); }
bool Link::isTrue() const { return source->isTrue(); }
void Link::update() { valueChanged(source); }

namespace {
// The tooltip of a wire is its value. Digital wires carry only 0 and 1, and
// their texts are shared instead of formatted at every change.
QString valueText(double v)
{
    static const QString zero = QStringLiteral("0");
    static const QString one = QStringLiteral("1");
    if (v == 1.0)
        return one;
    if (v == 0.0 && !std::signbit(v))
        return zero;
    return QString::number(v, 'g', 6);
}
} // namespace

void Link::valueChanged(Port *port)
{
    const double v = port->value();
    destination->setValue(v);
    // The pen changes only when the value crosses zero: an analog wire whose
    // value moves keeps its colour and its segments their place in the scene.
    const QColor color = v != 0.0 ? QColor(200, 0, 0) : QColor(0, 0, 200);
    if (color != m_color)
        setColor(color);
    const QString tip = valueText(v);
    for (GraphicsLink *segment : qAsConst(segments))
        segment->setToolTip(tip);
}

void Link::setColor(QColor color)
{
    // One pen for all segments: a wire's colour changes with its value in
    // every simulation step.
    m_color = color;
    const QPen pen(color, 2);
    for (GraphicsLink *segment : qAsConst(segments)) {
        segment->setPen(pen);
        segment->setZValue(1000);
    }
}

void Link::onPosChange(QPointF p1, QPointF p2)
{
    auto *moved = qobject_cast<GraphicsLink *>(sender());
    const int i = segments.indexOf(moved);
    if (i < 0)
        return;
    qDebug() << "Link pos Change" << this << p1 << p2;

    if (i + 1 < segments.size()) {
        GraphicsLink *next = segments.at(i + 1);
        next->setLine(QLineF(p2, next->line().p2()));
        next->updateOrientation();
    } else {
        GraphicsLink *tail = makeSegment(QLineF(p2, moved->lineAtPress.p2()));
        segments.append(tail);
        qDebug() << "Set Backward Line" << tail->line();
    }

    if (i > 0) {
        GraphicsLink *previous = segments.at(i - 1);
        previous->setLine(QLineF(previous->line().p1(), p1));
        previous->updateOrientation();
    } else {
        GraphicsLink *head = makeSegment(QLineF(moved->lineAtPress.p1(), p1));
        segments.prepend(head);
        qDebug() << "Set Forward Line" << head->line();
    }
}

void Link::destinationMoved(const QPointF &p)
{
    if (segments.isEmpty())
        return;
    if (movedWithBlocks) {
        pendingOffset = p - segments.first()->line().p1();
        return;
    }
    if (segments.size() == 1) {
        qDebug() << "Add Link because it has only 1 Item";
        const QLineF old = segments.first()->line();
        segments.prepend(makeSegment(QLineF(p, QPointF(p.x(), old.y2()))));
    }
    GraphicsLink *f = segments.at(0);
    GraphicsLink *g = segments.at(1);
    const QLineF fl = f->line();
    const QLineF gl = g->line();
    if (f->vertical == 0) {
        f->setLine(QLineF(p, QPointF(fl.x2(), p.y())));
        g->setLine(QLineF(QPointF(fl.x2(), p.y()), QPointF(fl.x2(), gl.y2())));
    } else {
        f->setLine(QLineF(p, QPointF(p.x(), fl.y2())));
        g->setLine(QLineF(QPointF(p.x(), gl.y1()), gl.p2()));
    }
}

void Link::sourceMoved(const QPointF &p)
{
    if (movedWithBlocks || segments.isEmpty())
        return;
    if (segments.size() == 1) {
        qDebug() << "Add Link because it has only 1 Item (2)";
        const QLineF old = segments.first()->line();
        segments.append(makeSegment(QLineF(QPointF(p.x(), old.y1()), p)));
    }
    GraphicsLink *l = segments.last();
    GraphicsLink *k = segments.at(segments.size() - 2);
    const QLineF ll = l->line();
    const QLineF kl = k->line();
    if (l->vertical == 0) {
        l->setLine(QLineF(QPointF(ll.x1(), p.y()), p));
        k->setLine(QLineF(kl.p1(), QPointF(ll.x1(), p.y())));
    } else {
        l->setLine(QLineF(QPointF(p.x(), ll.y1()), p));
        k->setLine(QLineF(kl.p1(), QPointF(p.x(), ll.y1())));
    }
}

void Link::applyMove()
{
    for (GraphicsLink *segment : qAsConst(segments))
        segment->setLine(segment->line().translated(pendingOffset));
    pendingOffset = QPointF();
    movedWithBlocks = false;
}

void Link::recalculate()
{
    for (int i = segments.size() - 2; i >= 1;) {
        if (!segments.at(i)->isZeroLength()) {
            --i;
            continue;
        }
        GraphicsLink *zero = segments.at(i);
        GraphicsLink *before = segments.at(i - 1);
        GraphicsLink *after = segments.at(i + 1);
        after->setLine(QLineF(before->line().p1(), after->line().p2()));
        after->setPos(0, 0);
        after->updateOrientation();
        segments.removeAt(i);
        segments.removeAt(i - 1);
        dropSegment(zero, false);
        dropSegment(before, false);
        i -= 2;
    }
}

void Link::onDeleted()
{
    // This runs inside a segment's or a port's signal: segments are freed once
    // that signal has returned.
    takeApart(true);
    emit onDeleted(this);
}

void Link::remove()
{
    takeApart(false);
}

void Link::takeApart(bool segmentsLater)
{
    destination->setConnected(false);
    source->setConnected(false);
    // Segments leave the scene in the order they came: the scene looks each
    // one up from the front of its own lists, so the oldest is found at once
    // and a wire of many corners goes in linear time.
    while (!segments.isEmpty())
        dropSegment(segments.takeFirst(), segmentsLater);
    disconnect(source, nullptr, this, nullptr);
    disconnect(destination, nullptr, this, nullptr);
}
