/*
 * Checks how a wire between two ports carries values and how its chain of segments follows mouse
 * drags, port moves and deletion. Most tests build a Wire, act on it through setValue, emitted
 * port signals or hand-made mouse events, and then read the lines, pens and tool tips of the
 * segments. Points run from the destination's anchor to the source's, so segment 0 hangs on the
 * destination and the last segment on the source. The scene is assigned before points are added,
 * because new segments are placed in it.
 */
#include "graphicslink.h"
#include "link.h"
#include "port.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Delivers the event straight to the scene, so no view or visible window is needed. `buttons` is
// the state after the event, which is why a release passes NoButton although the left button
// caused it.
void sendMouse(QGraphicsScene &scene, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setPos(at);
    event.setButtonDownScenePos(Qt::LeftButton, at);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(buttons);
    event.setLastScenePos(at);
    QApplication::sendEvent(&scene, &event);
}

// Drags whatever lies at `from` to `to` with the left button.
void drag(QGraphicsScene &scene, QPointF from, QPointF to)
{
    // The move is built by hand because sendMouse puts every position at one point. Here the last
    // and button-down positions must stay at `from`, so that the distance dragged is `to` minus
    // `from`.
    sendMouse(scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton);
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setScenePos(to);
    move.setLastScenePos(from);
    move.setButtonDownScenePos(Qt::LeftButton, from);
    move.setButtons(Qt::LeftButton);
    QApplication::sendEvent(&scene, &move);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, to, Qt::NoButton);
}

// Two ports, a scene and a link with three segments. With the default anchors the halfway x is
// 200, giving (300,100)-(200,100), (200,100)-(200,200) and (200,200)-(100,200).
struct Wire
{
    Port source{0, 0};
    Port destination{0, 0};
    QGraphicsScene scene{0, 0, 1000, 1000};
    Link *link = nullptr;

    // A wire from the input anchor (dx, dy) to the output anchor (sx, sy) as the
    // editor draws it: two corners at the halfway x.
    Wire(QPointF in = {300, 100}, QPointF out = {100, 200})
    {
        link = new Link(&source, &destination);
        link->scene = &scene;
        const double mid = (in.x() + out.x()) / 2;
        for (QPointF p : {in, QPointF(mid, in.y()), QPointF(mid, out.y()), out})
            link->addPoint(p);
    }
    // The destructor body runs before the members are destroyed, so the link goes while its ports
    // and scene still exist. A test that has already lost the link must set the pointer to null
    // first.
    ~Wire() { delete link; }

    QList<QLineF> lines() const
    {
        QList<QLineF> result;
        for (GraphicsLink *s : link->segments)
            result << s->line();
        return result;
    }
    // True when each segment ends where the next begins. A chain of no or one segment counts as
    // joined.
    bool joined() const
    {
        for (int i = 0; i + 1 < link->segments.size(); ++i)
            if (link->segments[i]->line().p2() != link->segments[i + 1]->line().p1())
                return false;
        return true;
    }
};

} // namespace

class TestLink : public QObject
{
    Q_OBJECT
private slots:
    void snapping_data();
    void snapping();
    void addPointMakesSegments();
    void valuesCrossTheWire();
    void sameValueDoesNotReachTheLink();
    void chainWithinOneWrite();
    void recalculateMeltsZeroCorner();
    void cornersAndSegmentLines();
    void dragSnapsToGrid_data();
    void dragSnapsToGrid();
    void dragLastSegmentAddsTail();
    void lockedSegmentDoesNotMove();
    void destinationMovedAlone();
    void sourceMovedAlone();
    void bothMovedTogether();
    void oneSegmentGrowsOnPortMove();
    void segmentAddedWhileRedTurnsRed();
    void deleteFromSegmentSignal();
    void deleteFromPort();
};

// Halves go up, and the negative rows are not rounded to the nearest ten: -16 gives -10, not -20.
// All rows fit adding 5, dividing by 10 and dropping the fraction: -16 + 5 = -11, which leaves -1
// and so -10.
void TestLink::snapping_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("snapped");
    QTest::newRow("14.9") << 14.9 << 10.0;
    QTest::newRow("15") << 15.0 << 20.0;
    QTest::newRow("-7") << -7.0 << 0.0;
    QTest::newRow("-16") << -16.0 << -10.0;
    QTest::newRow("123") << 123.0 << 120.0;
    QTest::newRow("125") << 125.0 << 130.0;
}

void TestLink::snapping()
{
    QFETCH(double, v);
    QFETCH(double, snapped);
    QCOMPARE(GraphicsLink::snap(v), snapped);
}

// The first point has nothing to connect to and is only stored; the second makes the first
// segment. Both are snapped before use: (12, 17) becomes (10, 20) and (-7, 3) becomes (0, 0).
void TestLink::addPointMakesSegments()
{
    Port s(0, 0), d(0, 0);
    QGraphicsScene scene;
    Link link(&s, &d);
    QVERIFY(s.isConnected() && d.isConnected());
    link.scene = &scene;
    link.addPoint({12, 17});
    QCOMPARE(link.points.last(), QPointF(10, 20));
    QVERIFY(link.segments.isEmpty());
    link.addPoint({-7, 3});
    QCOMPARE(link.points.last(), QPointF(0, 0));
    QCOMPARE(link.segments.size(), 1);
    GraphicsLink *seg = link.segments.first();
    QCOMPARE(seg->line(), QLineF(10, 20, 0, 0));
    QCOMPARE(seg->pen().color(), QColor(200, 200, 200));
    QCOMPARE(seg->pen().width(), 2);
    QCOMPARE(seg->zValue(), 1000.0);
    QCOMPARE(seg->scene(), &scene);
    QVERIFY(seg->flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(!(seg->flags() & QGraphicsItem::ItemIsSelectable));
}

// The source is switched to type 1 and keeps 0.5, which the tool tip shows, while the destination,
// left as constructed, turns it into 1.0. The colour depends on whether the value is zero.
void TestLink::valuesCrossTheWire()
{
    Wire w;
    w.source.setType(1);
    w.source.setValue(0.5);
    QCOMPARE(w.destination.value(), 1.0);
    for (GraphicsLink *s : w.link->segments) {
        QCOMPARE(s->pen().color(), QColor(200, 0, 0));
        QCOMPARE(s->toolTip(), QString("0.5"));
    }
    w.source.setValue(0.0);
    QCOMPARE(w.destination.value(), 0.0);
    QCOMPARE(w.link->segments.first()->pen().color(), QColor(0, 0, 200));
    QCOMPARE(w.link->segments.first()->toolTip(), QString("0"));
    // Locking the wire replaces the value in the tool tip with a fixed text.
    w.link->setMovable(false);
    QCOMPARE(w.link->segments.first()->toolTip(), QString("Verbinder"));
    QVERIFY(!(w.link->segments.first()->flags() & QGraphicsItem::ItemIsMovable));
}

// Green is a marker that no value produces. Had the second, equal write reached the link, the
// segments would be red again.
void TestLink::sameValueDoesNotReachTheLink()
{
    Wire w;
    w.source.setValue(true);
    w.link->setColor(Qt::green);
    w.source.setValue(true);
    QCOMPARE(w.link->segments.first()->pen().color(), QColor(Qt::green));
}

void TestLink::chainWithinOneWrite()
{
    // out -> in1 ; in1 relayed by a listener to out2 -> in2: all inside one setValue.
    Port out(1, 0), in1(1, 0), out2(1, 0), in2(1, 0);
    Link a(&out, &in1), b(&out2, &in2);
    // The listener runs inside the write to in1, so 21 is doubled and reaches in2 before
    // out.setValue returns. No event loop is involved.
    connect(&in1, &Port::valueChanged, [&](Port *p) { out2.setValue(p->value() * 2); });
    out.setValue(21.0);
    QCOMPARE(in2.value(), 42.0);
}

// Both anchors lie at y = 100, so the two corners coincide at (200, 100). Recalculating joins the
// outer segments into one line, and the item count shows that the dropped segments have left the
// scene too.
void TestLink::recalculateMeltsZeroCorner()
{
    // Three segments, the middle one of length 0.
    Wire w({300, 100}, {100, 100});
    QCOMPARE(w.link->segments.size(), 3);
    QVERIFY(w.link->segments[1]->isZeroLength());
    w.link->recalculate();
    QCOMPARE(w.lines(), QList<QLineF>{QLineF(300, 100, 100, 100)});
    QCOMPARE(w.scene.items().size(), 1);

    // Zero-length first and last segments stay.
    Port s(0, 0), d(0, 0);
    Link edge(&s, &d);
    edge.scene = &w.scene;
    for (QPointF p : {QPointF(0, 0), QPointF(0, 0), QPointF(50, 0), QPointF(50, 0)})
        edge.addPoint(p);
    edge.recalculate();
    QCOMPARE(edge.segments.size(), 3);
}

// Three segments have two corners. segmentLine(i) gives the point where segment i meets segment i
// + 1.
void TestLink::cornersAndSegmentLines()
{
    Wire w;
    QCOMPARE(w.link->cornerCount(), 2);
    QCOMPARE(w.link->segmentLine(0), QPointF(200, 100));
    QCOMPARE(w.link->segmentLine(1), QPointF(200, 200));
}

// The resulting coordinate is snapped, not the distance. Dragging up by 16 gives 84 and so 80;
// snapping the distance to -10 first would have given 90.
void TestLink::dragSnapsToGrid_data()
{
    QTest::addColumn<double>("dy");
    QTest::addColumn<double>("endY");
    QTest::newRow("23") << 23.0 << 120.0;
    QTest::newRow("24") << 24.0 << 120.0;
    QTest::newRow("25") << 25.0 << 130.0;
    QTest::newRow("up 16") << -16.0 << 80.0;
}

void TestLink::dragSnapsToGrid()
{
    QFETCH(double, dy);
    QFETCH(double, endY);
    Wire w; // first segment horizontal at y = 100 from x 300 to 200
    GraphicsLink *first = w.link->segments.first();
    // The whole drag is a single move event, so exactly one signal is expected; press and release
    // add none.
    QSignalSpy moved(first, &GraphicsLink::onPosChange);
    drag(w.scene, {250, 100}, {250 + 7, 100 + dy}); // sideways part is ignored
    QCOMPARE(moved.count(), 1);
    // The item itself stays at the origin and the shift goes into its line, so line() can still be
    // read as scene coordinates.
    QCOMPARE(first->pos(), QPointF(0, 0));
    QCOMPARE(first->line(), QLineF(300, endY, 200, endY));
    // A new first segment keeps the wire on the input anchor.
    QCOMPARE(w.link->segments.size(), 4);
    QCOMPARE(w.link->segments.first()->line(), QLineF(300, 100, 300, endY));
    QVERIFY(w.joined());
    QCOMPARE(w.link->segments.first()->pen().color(), QColor(200, 200, 200));
}

// Same rule at the source end: the corner shared with the middle segment moves along, while the
// anchor stays put and is reached by an extra segment.
void TestLink::dragLastSegmentAddsTail()
{
    Wire w; // last segment horizontal at y = 200 from x 200 to 100
    drag(w.scene, {150, 200}, {150, 210});
    const QList<QLineF> l = w.lines();
    QCOMPARE(l.size(), 4);
    QCOMPARE(l[1], QLineF(200, 100, 200, 210)); // middle stretched by 10
    QCOMPARE(l[2], QLineF(200, 210, 100, 210));
    QCOMPARE(l[3], QLineF(100, 210, 100, 200)); // back up to the output anchor
    QCOMPARE(w.link->segments[3]->vertical, 1);
    QVERIFY(w.joined());
}

// A locked wire must ignore the drag completely: no signal, no new segment, and the colour set
// beforehand is still there afterwards.
void TestLink::lockedSegmentDoesNotMove()
{
    Wire w;
    w.link->setMovable(false);
    w.link->setColor(QColor(0, 0, 200));
    QSignalSpy moved(w.link->segments.first(), &GraphicsLink::onPosChange);
    drag(w.scene, {250, 100}, {250, 150});
    QCOMPARE(moved.count(), 0);
    QCOMPARE(w.link->segments.first()->pen().color(), QColor(0, 0, 200));
    QCOMPARE(w.link->segments.size(), 3);
}

// The signal carries the new absolute anchor. A change in x only lengthens the horizontal first
// segment; a change in y shifts it whole, and the middle segment gives way, here from 100 units
// long to 70. The second move starts from the result of the first.
void TestLink::destinationMovedAlone()
{
    Wire w;
    emit w.destination.onPosChange(QPointF(320, 100));
    QCOMPARE(w.lines()[0], QLineF(320, 100, 200, 100));
    QCOMPARE(w.lines()[1], QLineF(200, 100, 200, 200));
    QVERIFY(w.joined());
    emit w.destination.onPosChange(QPointF(320, 130));
    QCOMPARE(w.lines()[0], QLineF(320, 130, 200, 130));
    QCOMPARE(w.lines()[1], QLineF(200, 130, 200, 200));
}

void TestLink::sourceMovedAlone()
{
    Wire w;
    emit w.source.onPosChange(QPointF(80, 230));
    QCOMPARE(w.lines()[2], QLineF(200, 230, 80, 230));
    QCOMPARE(w.lines()[1], QLineF(200, 100, 200, 230));
    QVERIFY(w.joined());
}

// Both ports report the same shift of (30, -10), and it must be held once, not summed to (60,
// -20). applyMove then shifts the whole wire without changing its shape and clears both the offset
// and the flag.
void TestLink::bothMovedTogether()
{
    Wire w;
    w.link->movedWithBlocks = true;
    emit w.destination.onPosChange(QPointF(330, 90));
    emit w.source.onPosChange(QPointF(130, 190));
    QCOMPARE(w.link->pendingOffset, QPointF(30, -10));
    w.link->applyMove();
    QCOMPARE(w.lines(), (QList<QLineF>{QLineF(330, 90, 230, 90), QLineF(230, 90, 230, 190), QLineF(230, 190, 130, 190)}));
    QCOMPARE(w.link->pendingOffset, QPointF());
    QVERIFY(!w.link->movedWithBlocks);
}

// A single horizontal line cannot reach an anchor moved 50 down and stay straight, so a second
// segment is added. Only the start point and the joints are checked, not the route.
void TestLink::oneSegmentGrowsOnPortMove()
{
    Port s(0, 0), d(0, 0);
    QGraphicsScene scene;
    Link link(&s, &d);
    link.scene = &scene;
    link.addPoint({300, 100});
    link.addPoint({100, 100});
    emit d.onPosChange(QPointF(300, 150));
    QCOMPARE(link.segments.size(), 2);
    QCOMPARE(link.segments.first()->line().p1(), QPointF(300, 150));
    for (int i = 0; i + 1 < link.segments.size(); ++i)
        QCOMPARE(link.segments[i]->line().p2(), link.segments[i + 1]->line().p1());
}

// An analog wire keeps its colour while its value stays off zero; a segment
// added meanwhile starts grey and still takes the colour at the next change.
void TestLink::segmentAddedWhileRedTurnsRed()
{
    Port s(1, 0), d(1, 0);
    QGraphicsScene scene;
    Link link(&s, &d);
    link.scene = &scene;
    link.addPoint({300, 100});
    link.addPoint({100, 100});
    s.setValue(0.5);
    emit d.onPosChange(QPointF(300, 150));
    QCOMPARE(link.segments.size(), 2);
    // 0.5 and 0.75 are both nonzero, so the wire's colour does not change here. Recolouring only
    // on a switch between zero and nonzero would leave the new segment grey.
    s.setValue(0.75);
    for (GraphicsLink *segment : qAsConst(link.segments)) {
        QCOMPARE(segment->pen().color(), QColor(200, 0, 0));
        QCOMPARE(segment->toolTip(), QString("0.75"));
    }
}

void TestLink::deleteFromSegmentSignal()
{
    auto *w = new Wire;
    QSignalSpy gone(w->link, qOverload<Link *>(&Link::onDeleted));
    QPointer<GraphicsLink> clicked = w->link->segments[1];
    // The owner drops the link from inside the link's own signal, as the editor does.
    connect(w->link, qOverload<Link *>(&Link::onDeleted), w->link, &QObject::deleteLater);
    QPointer<Link> link = w->link;
    // The emitting segment belongs to the link being taken apart, so both must outlive this call.
    // Scene and ports are released at once, the objects themselves only with the deferred deletes
    // below.
    emit clicked->onDelete();
    QCOMPARE(gone.count(), 1);
    QVERIFY(w->scene.items().isEmpty());
    QVERIFY(!w->source.isConnected());
    QVERIFY(!w->destination.isConnected());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(clicked.isNull());
    QVERIFY(link.isNull());
    // The link is already destroyed; without this, ~Wire would delete it a second time.
    w->link = nullptr;
    w->source.setValue(true); // nothing listens any more
    delete w;
}

// Nothing is connected here that deletes the link, so it only detaches from both ports and ~Wire
// still frees it.
void TestLink::deleteFromPort()
{
    Wire w;
    QSignalSpy gone(w.link, qOverload<Link *>(&Link::onDeleted));
    emit w.source.onDeleted(); // the block item going away
    QCOMPARE(gone.count(), 1);
    QVERIFY(w.link->segments.isEmpty());
    QVERIFY(!w.destination.isConnected());
    emit w.destination.onDeleted(); // already detached: nothing happens
    QCOMPARE(gone.count(), 1);
    // The link has no segments left, so a late position signal must not reach it.
    emit w.source.onPosChange(QPointF(0, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Graphics items and scene events need a full QApplication, so the variant without a GUI would not
// do.
QTEST_MAIN(TestLink)
#include "tst_link.moc"
