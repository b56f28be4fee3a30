/*
 * Checks how blocks are drawn, clicked, moved and deleted in a GraphicsView, together with the
 * wires between them. Most tests put a block into a view with createItem, send mouse events
 * straight to the scene or call the item directly, and then compare geometry, signals and the
 * view's lists. Pictures are compared by rendering them into images of equal size. The picture and
 * help files are looked up below appDir, so initTestCase has to prepare the resources first.
 */
#include "appdir.h"
#include "blockfactory.h"
#include "creatorapp.h"
#include "graphicsellipseitem.h"
#include "graphicsitem.h"
#include "graphicslink.h"
#include "graphicsscene.h"
#include "graphicsview.h"
#include "link.h"
#include "logicmodul.h"
#include "modalhelper.h"
#include "testblocks.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// Sends one mouse event directly to the scene, so no window has to be shown and positions need no
// mapping from a view. downAt is the point of the press, from which Qt's own item dragging works
// out the distance moved. As in real Qt events, a move names no single button, and buttons holds
// those still down after the event.
void sceneMouse(QGraphicsScene *scene, QEvent::Type type, QPointF at, QPointF downAt, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setLastScenePos(at);
    event.setButtonDownScenePos(Qt::LeftButton, downAt);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(buttons);
    QApplication::sendEvent(scene, &event);
}

// Press, move and release with the left button, as a user's drag.
void drag(QGraphicsScene *scene, QPointF from, QPointF to)
{
    // All three events carry the same press point, and a single move covers the whole distance.
    // The release reports no button as held, which lets the scene end the mouse grab of the
    // pressed item.
    sceneMouse(scene, QEvent::GraphicsSceneMousePress, from, from, Qt::LeftButton);
    sceneMouse(scene, QEvent::GraphicsSceneMouseMove, to, from, Qt::LeftButton);
    sceneMouse(scene, QEvent::GraphicsSceneMouseRelease, to, from, Qt::NoButton);
}

void click(QGraphicsScene *scene, QPointF at)
{
    sceneMouse(scene, QEvent::GraphicsSceneMousePress, at, at, Qt::LeftButton);
    sceneMouse(scene, QEvent::GraphicsSceneMouseRelease, at, at, Qt::NoButton);
}

// Draws a picture into a 50 by 40 image so that two pictures can be compared pixel by pixel. The
// fill is needed because a new QImage holds undefined pixels, which would show through wherever
// the picture is transparent.
QImage rendered(QSvgRenderer &renderer)
{
    QImage image(50, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, 50, 40));
    return image;
}

QImage renderedFile(const QString &name)
{
    QSvgRenderer renderer(appDir + "gfx/icon/" + name);
    return rendered(renderer);
}

// Lists a wire's corner points: the start of the first segment, then the end of every segment, so
// three segments give four points. The wire needs at least one segment. The list runs from the
// input anchor to the output anchor, as the drag tests below show.
QList<QPointF> corners(const Link *link)
{
    QList<QPointF> result{link->segments.first()->line().p1()};
    for (const GraphicsLink *s : link->segments)
        result << s->line().p2();
    return result;
}

} // namespace

class TestBlockItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QtTest runs this before the other slots and skips them if it fails. Test mode moves the
        // standard paths away from the user's own settings, and the check for EMPTY.svg reports a
        // wrong appDir here once instead of in many later tests.
        initCreatorResources();
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(QFile::exists(appDir + "gfx/icon/EMPTY.svg"), qPrintable(appDir));
    }

    // Every block type has its picture, 50 wide (the output anchor) and tall
    // enough for its port circles, and its help page.
    void everyTypeHasAPicture_data()
    {
        QTest::addColumn<QString>("type");
        for (const QString &t : blockTypeNames())
            QTest::newRow(qPrintable(t)) << t;
    }
    void everyTypeHasAPicture()
    {
        QFETCH(QString, type);
        // Checked before the early return, so TXT needs its help page too.
        QVERIFY(QFile::exists(appDir + "gfx/info/" + type + ".html"));
        if (type == "TXT")
            return; // drawn from its text
        QSvgRenderer renderer(appDir + "gfx/icon/" + type + ".svg");
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox().width(), 50);
        // No item is made for this block, so the test frees it itself.
        std::unique_ptr<LogicModul> block(createLogicModul(type, type + "1", -1, -1));
        QVERIFY(block);
        int ports = 0;
        // Counts until neither side has a port at that index, which gives the larger of the two
        // numbers: a block with 3 inputs and 1 output counts 3.
        while (block->input(ports) || block->output(ports))
            ++ports;
        // Circle i covers 6 + 10 * i to 13 + 10 * i from the top, so the last one ends at 10 *
        // ports + 3. With two ports that is 23.
        QVERIFY2(renderer.viewBox().height() >= 10 * ports + 3, qPrintable(QString::number(ports)));
    }

    void pictureAndCircles()
    {
        GraphicsView view;
        auto *block = new TestBlock("T1", 2, 1, "AND");
        // Type 1 is what makes the second circle blue below; the first input stays type 0 and is
        // green.
        block->input(1)->setType(1);
        GraphicsItem *item = view.createItem(block, "T1", 100, 100);
        QCOMPARE(item->type(), 65535);
        QCOMPARE(item->zValue(), 200.0);
        QCOMPARE(item->boundingRect(), QRectF(0, 0, 50, 50));
        QCOMPARE(item->label->toPlainText(), QStringLiteral("T1"));
        QVERIFY(item->label->isVisible());
        QCOMPARE(item->label->zValue(), 500.0);
        QCOMPARE(item->inputCircles.size(), 2);
        QCOMPARE(item->outputCircles.size(), 1);
        // Circles are 7 wide and 10 apart, and they reach over the block's edge: inputs by 2 on
        // the left, outputs by 2 beyond the right edge at 50.
        QCOMPARE(item->inputCircles[0]->rect(), QRectF(-2, 6, 7, 7));
        QCOMPARE(item->inputCircles[1]->rect(), QRectF(-2, 16, 7, 7));
        QCOMPARE(item->outputCircles[0]->rect(), QRectF(45, 6, 7, 7));
        QCOMPARE(item->inputCircles[0]->brush().color(), QColor(Qt::green));
        QCOMPARE(item->inputCircles[1]->brush().color(), QColor(Qt::blue));
        QCOMPARE(item->outputCircles[0]->brush().color(), QColor(Qt::red));
        QCOMPARE(item->inputCircles[0]->cursor().shape(), Qt::CrossCursor);
        QVERIFY(item->flags() & QGraphicsItem::ItemIsSelectable);

        // A type without picture gets the fallback's size.
        GraphicsItem *unknown = view.createItem(new TestBlock("U1", 0, 1, "NOPICTURE"), "U1", 0, 0);
        QCOMPARE(unknown->boundingRect(), QRectF(0, 0, 50, 30));
        QVERIFY(unknown->renderer.isValid());
    }

    // A TXT block has no label and no circles; its picture is generated from the TEXT option. A
    // new item starts with a placeholder width although the text is already set, and updateToolTip
    // is the call that draws the text and sets the real width.
    void textBlock()
    {
        GraphicsView view;
        LogicModul *block = createLogicModul("TXT", "TXT1", -1, -1);
        QVERIFY(block);
        block->setOption("TEXT", "Licht <Flur> & Bad");
        GraphicsItem *item = view.createItem(block, "TXT1", 0, 0);
        QVERIFY(!item->label->isVisible());
        QVERIFY(item->inputCircles.isEmpty() && item->outputCircles.isEmpty());
        // Markup in the text shows as text: the generated picture stays valid.
        QVERIFY(item->renderer.isValid());
        const double placeholderWidth = item->width;
        item->updateToolTip();
        QVERIFY(item->renderer.isValid());
        QVERIFY(item->width > placeholderWidth);

        // An empty text must still give a valid picture, now narrower than the placeholder.
        block->setOption("TEXT", "");
        item->updateToolTip();
        QVERIFY(item->renderer.isValid());
        QVERIFY(item->width < placeholderWidth);
    }

    // Option values and the block's name go into a rich text tooltip and must be escaped there.
    // The block and the label keep the raw text, since the label shows it as plain text.
    void tooltipEscapesMarkup()
    {
        GraphicsView view;
        auto *block = new TestBlock("T1", 1, 1);
        block->addOption("NAME", "", 0, "Bezeichnung");
        block->setOption("NAME", "<b>Küche</b> & Bad");
        GraphicsItem *item = view.createItem(block, "T1", 0, 0);
        item->updateToolTip();
        QCOMPARE(item->toolTip(), QStringLiteral("<p><b>T1</b></p><b>Einstellungen:</b><br />"
                                                 "Bezeichnung: &lt;b&gt;Küche&lt;/b&gt; &amp; Bad<br />"));
        // Renaming through the item has to reach the block, the label and the tooltip together,
        // without a further updateToolTip.
        item->setName("T<7>");
        QCOMPARE(block->name(), QStringLiteral("T<7>"));
        QCOMPARE(item->label->toPlainText(), QStringLiteral("T<7>"));
        QVERIFY(item->toolTip().startsWith("<p><b>T&lt;7&gt;</b></p>"));
    }

    // A hover shows the beginning of a long note; the block keeps all of it.
    void hoverShowsTheBeginningOfALongNote()
    {
        GraphicsView view;
        view.resize(400, 300);
        view.show();
        LogicModul *block = createLogicModul("TXT", "TXT1", -1, -1);
        // Over a million characters, with markup at the start so that the same text checks both
        // the shortening and the escaping.
        const QString note = QStringLiteral("<i>Flur</i> & Bad ") + QString(1024 * 1024, QLatin1Char('x'));
        block->setOption("TEXT", note);
        GraphicsItem *item = view.createItem(block, "TXT1", 0, 0);
        item->updateToolTip();

        // The help event wants viewport coordinates, so the block's centre is mapped from the
        // scene. The view has been resized and shown first to give that mapping a real viewport.
        const QPoint at = view.mapFromScene(item->sceneBoundingRect().center());
        QHelpEvent hover(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &hover);
        const QString shown = QToolTip::text();
        // The beginning has to arrive with its escapes intact, so shortening may not cut into them
        // or undo them.
        QVERIFY(shown.contains("Anzeigetext: &lt;i&gt;Flur&lt;/i&gt; &amp; Bad xxx"));
        QVERIFY2(shown.size() < 1000, qPrintable(QString::number(shown.size())));
        // The tooltip belongs to the whole application and would otherwise stay up into the next
        // test.
        QToolTip::hideText();
        QCOMPARE(block->option("TEXT"), note);
    }

    void setSizeKeepsTheMinimum()
    {
        GraphicsView view;
        GraphicsItem *item = view.createItem(new TestBlock("T1", 0, 0), "T1", 0, 0);
        // Width and height each have a lower limit of 10: a height of 5 is raised to 10, exactly
        // 10 is kept, and 0 by 0 becomes 10 by 10.
        item->setSize(40, 5);
        QCOMPARE(item->boundingRect(), QRectF(0, 0, 40, 10));
        item->setSize(40, 10);
        QCOMPARE(item->boundingRect(), QRectF(0, 0, 40, 10));
        item->setSize(0, 0);
        QCOMPARE(item->boundingRect(), QRectF(0, 0, 10, 10));
    }

    // The picture follows the port by itself: writing a value is enough to switch it. An IN
    // block's file name is built from the type, the TYPE option if set, and _1 while the value is
    // 1, so TYPE 10 with value 1 shows IN_10_1.svg.
    void inputAndOutputPictures()
    {
        GraphicsView view;
        LogicModul *in = createLogicModul("IN", "IN1", -1, -1);
        LogicModul *out = createLogicModul("OUT", "OUT1", -1, -1);
        QVERIFY(in && out);
        GraphicsItem *inItem = view.createItem(in, "IN1", 0, 0);
        GraphicsItem *outItem = view.createItem(out, "OUT1", 200, 0);
        QCOMPARE(rendered(inItem->renderer), renderedFile("IN.svg"));

        in->output(0)->setValue(1.0);
        QCOMPARE(rendered(inItem->renderer), renderedFile("IN_1.svg"));
        in->setOption("TYPE", "10");
        // The port still holds 1 from above, so this write is a real change, and the picture drawn
        // for it already uses the new TYPE.
        in->output(0)->setValue(0.0);
        QCOMPARE(rendered(inItem->renderer), renderedFile("IN_10.svg"));
        in->output(0)->setValue(1.0);
        QCOMPARE(rendered(inItem->renderer), renderedFile("IN_10_1.svg"));
        // Goes back to the picture for 0 but keeps the TYPE part of the name.
        inItem->resetIcon();
        QCOMPARE(rendered(inItem->renderer), renderedFile("IN_10.svg"));

        // An OUT block takes its picture from its input, where an IN block uses its output.
        out->input(0)->setValue(1.0);
        QCOMPARE(rendered(outItem->renderer), renderedFile("OUT_1.svg"));
        outItem->resetIcon();
        QCOMPARE(rendered(outItem->renderer), renderedFile("OUT.svg"));
        QCOMPARE(outItem->boundingRect().size(), QSizeF(50, 40));
    }

    // A circle's shape and bounds are the toolkit's stroked outline, also
    // after its rect, pen or span change and for circles sharing an earlier
    // stroke.
    void circleBoundsFollowRectAndPen()
    {
        GraphicsEllipseItem circle;
        QGraphicsEllipseItem plain;
        // Copies rect, pen and span to a plain Qt ellipse and compares bounds and shape. It is
        // called after every single change, so a stroke kept from the earlier state would be
        // noticed.
        const auto same = [&] {
            plain.setRect(circle.rect());
            plain.setPen(circle.pen());
            plain.setSpanAngle(circle.spanAngle());
            return circle.boundingRect() == plain.boundingRect() && circle.shape() == plain.shape();
        };
        circle.setRect(-2, 6, 7, 7);
        QVERIFY(same());
        circle.setRect(-2, 16, 7, 7);
        QVERIFY(same());
        circle.setPen(QPen(Qt::red, 3.5));
        QVERIFY(same());
        // Qt counts span angles in sixteenths of a degree, so this is a quarter circle.
        circle.setSpanAngle(90 * 16);
        QVERIFY(same());
        circle.setPen(QPen(Qt::NoPen));
        QVERIFY(same());
        // Has the rect that the first circle started with, and the default pen. The first circle
        // has since changed its rect, pen and span, and none of that may show up in an outline the
        // two share. The plain ellipse is set by hand here because the helper copies from the
        // first circle.
        GraphicsEllipseItem second;
        second.setRect(-2, 6, 7, 7);
        plain.setRect(-2, 6, 7, 7);
        plain.setPen(QPen());
        plain.setSpanAngle(360 * 16);
        QCOMPARE(second.boundingRect(), plain.boundingRect());
        QVERIFY(second.shape() == plain.shape());
    }

    void circleClicksReachTheView()
    {
        GraphicsView view;
        GraphicsItem *item = view.createItem(new TestBlock("T1", 2, 1), "T1", 100, 100);
        QSignalSpy inputs(item, &GraphicsItem::onPortInputClicked);
        QSignalSpy outputs(item, &GraphicsItem::onPortOutputClicked);
        // The block stands at (100, 100), so this is (1, 19) inside it, within the second input
        // circle, which runs from 16 to 23. The next click is at (49, 9), inside the output
        // circle.
        click(view.scene(), QPointF(101, 119)); // input 1
        QCOMPARE(inputs.size(), 1);
        QCOMPARE(inputs.first().at(1).toInt(), 1);
        QVERIFY(!item->isSelected()); // the circle took the press
        click(view.scene(), QPointF(149, 109));
        QCOMPARE(outputs.size(), 1);
        QCOMPARE(outputs.first().at(1).toInt(), 0);
        QVERIFY(view.pendingItem == nullptr); // input then output: a wire
        QCOMPARE(view.links.size(), 1);

        // Locked: no clicks, no selection, no drag; the arrow cursor.
        item->setMovable(false);
        // The lock has to reach the circles as well as the block, and each gets its own cursor: an
        // arrow on the circles, a pointing hand on the block.
        QCOMPARE(item->inputCircles[0]->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(item->cursor().shape(), Qt::PointingHandCursor);
        // This hits the first input circle and the drag starts in the middle of the block; the
        // input count stays at 1 and the block stays where it was.
        click(view.scene(), QPointF(101, 109));
        drag(view.scene(), QPointF(125, 125), QPointF(225, 225));
        QCOMPARE(inputs.size(), 1);
        QCOMPARE(item->pos(), QPointF(100, 100));
        QVERIFY(!item->isSelected());
    }

    // A click on a block becomes portChange only when the block is locked and its type name is IN.
    // Both blocks here are of the same class, so the name alone makes the difference.
    void lockedInputBlockReportsClicks()
    {
        GraphicsView view;
        GraphicsItem *in = view.createItem(new TestBlock("IN1", 0, 1, "IN"), "IN1", 0, 0);
        GraphicsItem *other = view.createItem(new TestBlock("T1", 1, 1), "T1", 200, 0);
        QSignalSpy inChanges(in, &GraphicsItem::portChange);
        QSignalSpy otherChanges(other, &GraphicsItem::portChange);
        click(view.scene(), QPointF(20, 20));
        QCOMPARE(inChanges.size(), 0); // editing: a plain selection
        in->setMovable(false);
        other->setMovable(false);
        // The view answers a click on an IN block with a box: no run is active.
        ModalHelper modal;
        click(view.scene(), QPointF(20, 20));
        click(view.scene(), QPointF(220, 20));
        QCOMPARE(inChanges.size(), 1);
        QCOMPARE(inChanges.first().at(0).toString(), QStringLiteral("IN1"));
        QCOMPARE(inChanges.first().at(1).toInt(), 0);
        QCOMPARE(otherChanges.size(), 0);
    }

    // On release a block left of the scene's edge is moved back to x = 0, and only then do the
    // ports report their anchors, inputs first. An anchor lies 10 below the block's top plus 10
    // per port, so with the block at y = 30 the outputs report 40, 50 and 60. Outputs stay at x =
    // 50 although the block has been made 60 wide.
    void releaseReportsClampedAnchors()
    {
        GraphicsView view;
        GraphicsItem *item = view.createItem(new TestBlock("T1", 1, 3), "T1", 0, 0);
        item->setSize(60, 40);
        QList<QPointF> reported;
        for (int i = 0; i < 1; ++i)
            connect(item->input(i), &Port::onPosChange, [&](QPointF p) { reported << p; });
        for (int i = 0; i < 3; ++i)
            connect(item->output(i), &Port::onPosChange, [&](QPointF p) { reported << p; });
        item->setPos(-20, 30);
        item->doMouseRelease();
        QCOMPARE(item->pos(), QPointF(0, 30));
        QCOMPARE(reported, QList<QPointF>({{0, 40}, {50, 40}, {50, 50}, {50, 60}}));

        // A locked block reports nothing on release, so the list must stay empty after being
        // cleared.
        reported.clear();
        item->setMovable(false);
        item->doMouseRelease();
        QVERIFY(reported.isEmpty());
    }

    void destructionReportsEveryPort()
    {
        GraphicsView view;
        auto *block = new TestBlock("T1", 2, 1);
        GraphicsItem *item = view.createItem(block, "T1", 0, 0);
        QStringList order;
        connect(block->input(0), &Port::onDeleted, [&] { order << "in0"; });
        connect(block->input(1), &Port::onDeleted, [&] { order << "in1"; });
        connect(block->output(0), &Port::onDeleted, [&] { order << "out0"; });
        // removeItem hands the item back to the caller, and the view's own list has to let go of
        // it too before the delete, or it would keep a dangling pointer.
        view.scene()->removeItem(item);
        view.items.removeOne(item);
        delete item;
        QCOMPARE(order, QStringList({"in0", "in1", "out0"}));
    }

    void draggingABlockBendsItsWire()
    {
        GraphicsView view;
        GraphicsItem *a = view.createItem(new TestBlock("A1", 1, 1), "A1", 100, 100);
        GraphicsItem *b = view.createItem(new TestBlock("B1", 1, 1), "B1", 300, 100);
        view.onPortOutputClicked(a, 0);
        view.onPortInputClicked(b, 0);
        Link *link = view.links.first();

        // The grab point is inside B and clear of its circles. B would land on (323, 133) and
        // snaps to the grid of 10 at (320, 130), which puts its input anchor 10 lower at (320,
        // 140).
        drag(view.scene(), QPointF(320, 125), QPointF(343, 158)); // B by (23, 33)
        QCOMPARE(b->pos(), QPointF(320, 130));
        const QList<QPointF> c = corners(link);
        QCOMPARE(c.first(), QPointF(320, 140)); // B's input anchor
        QCOMPARE(c.last(), QPointF(150, 110));  // A's output anchor stays
        for (const GraphicsLink *s : link->segments) {
            const QLineF l = s->line();
            QVERIFY(l.x1() == l.x2() || l.y1() == l.y2()); // axis-parallel
        }
    }

    // The view passes a drag of a wire's segment on, snapped to the grid
    // (where the grid's edges lie is the wire's own test).
    void segmentDragSnaps()
    {
        // Dragging the segment from y = 100 by 25 gives 125, which the grid takes to 130.
        const double dy = 25;
        const double y = 130;
        GraphicsView view;
        // Output anchor (150, 100), input anchor (400, 210): the last
        // segment runs at y = 100 from the middle to the output.
        GraphicsItem *a = view.createItem(new TestBlock("A1", 1, 1), "A1", 100, 90);
        GraphicsItem *b = view.createItem(new TestBlock("B1", 1, 1), "B1", 400, 200);
        view.onPortOutputClicked(a, 0);
        view.onPortInputClicked(b, 0);
        Link *link = view.links.first();
        GraphicsLink *last = link->segments.last();
        // The middle between the anchors is at x = 275, which lies on the grid as 280.
        QCOMPARE(last->line(), QLineF(QPointF(280, 100), QPointF(150, 100)));

        QSignalSpy moved(last, &GraphicsLink::onPosChange);
        const QPointF grab(200, 100);
        drag(view.scene(), grab, grab + QPointF(7, dy)); // sideways moves are ignored
        QCOMPARE(moved.size(), 1);
        // The segment item itself stays at the origin; the drag is reported as new end points, and
        // the wire draws itself from those.
        QCOMPARE(last->pos(), QPointF(0, 0));
        QCOMPARE(moved.first().at(0).toPointF(), QPointF(280, y));
        QCOMPARE(moved.first().at(1).toPointF(), QPointF(150, y));
        // The wire stays on both anchors.
        QCOMPARE(corners(link).first(), QPointF(400, 210));
        QCOMPARE(corners(link).last(), QPointF(150, 100));
    }

    void deletingWiresAndBlocksTouchesNoFreedMemory()
    {
        GraphicsView view;
        GraphicsItem *a = view.createItem(new TestBlock("A1", 1, 2), "A1", 100, 100);
        GraphicsItem *b = view.createItem(new TestBlock("B1", 2, 1), "B1", 300, 100);
        // Two wires lead from A to B and one leads back, so B has both incoming and outgoing wires
        // when it is deleted.
        for (auto [from, out, to, in] : {std::tuple{a, 0, b, 0}, {a, 1, b, 1}, {b, 0, a, 0}}) {
            view.onPortOutputClicked(from, out);
            view.onPortInputClicked(to, in);
        }
        QCOMPARE(view.links.size(), 3);
        Link *first = view.links.first();
        // The signal comes from a segment of the very wire it removes, so that segment must
        // survive until the emit has returned.
        emit first->segments.at(1)->onDelete(); // the context menu's request
        QCOMPARE(view.links.size(), 2);
        // Runs queued events while the view still exists, so that one still meant for the removed
        // wire would show up here.
        QApplication::processEvents();
        // The block goes: its remaining wires go with it.
        view.scene()->removeItem(b);
        view.items.removeOne(b);
        delete b;
        QVERIFY(view.links.isEmpty());
        // A's ends of the two wires must be free again, one as an input and one as an output.
        QVERIFY(!a->input(0)->isConnected());
        QVERIFY(!a->output(1)->isConnected());
        QApplication::processEvents();
        // Moving the survivor reports to no wire.
        a->setPos(200, 200);
        // Makes A's ports report their anchors once more, which would reach a deleted wire if one
        // were still connected.
        a->doMouseRelease();
    }
};

QTEST_MAIN(TestBlockItem)
#include "tst_blockitem.moc"
