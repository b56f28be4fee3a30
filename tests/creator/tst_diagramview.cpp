/*
 * Drives the diagram editor's view as a user would: blocks are created, wired by port clicks,
 * moved, zoomed and deleted, then the view's lists, positions and wire corners are compared with
 * worked numbers. The Diagram helper holds a fresh view and turns two port clicks into one wire.
 * Events are sent straight to the scene or the viewport, so their handlers have run when the send
 * returns. Menus and message boxes block until answered, so a ModalHelper with its answer must be
 * in place before the step that opens one. Removed wires are freed only once events are processed.
 */
#include "creatorapp.h"
#include "graphicsitem.h"
#include "graphicslink.h"
#include "graphicsscene.h"
#include "graphicsview.h"
#include "link.h"
#include "modalhelper.h"
#include "testblocks.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QGraphicsSceneMouseEvent>
#include <QPointer>
#include <QtTest>

namespace {

// Sends the event to the scene directly, without a view in between, so no press has to come before
// a release and no widget has to be shown.
void sceneMouse(QGraphicsScene *scene, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setButtonDownScenePos(button, at);
    // As in Qt's own events, a move names no button but reports it as held, while a release names
    // the button and reports none as held.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    event.setLastScenePos(at);
    QApplication::sendEvent(scene, &event);
}

void viewMove(GraphicsView &view, QPoint at)
{
    QMouseEvent event(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    // The viewport is the target because a scroll area receives its mouse events there and hands
    // them on to the view's handlers.
    QApplication::sendEvent(view.viewport(), &event);
}

// Right click on the view at a scene point; the helper answers the menu.
void contextMenuAt(GraphicsView &view, QPointF scenePoint)
{
    // The result is rounded to whole pixels, so the point should lie well inside its target rather
    // than on an edge.
    const QPoint at = view.mapFromScene(scenePoint);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
}

struct Diagram
{
    GraphicsView view;
    GraphicsItem *add(const QString &id, int inputs, int outputs, int x, int y)
    {
        // The id goes to the block and to the item alike, so both names start out equal; tests
        // that want them to differ rename one of them later.
        return view.createItem(new TestBlock(id, inputs, outputs), id, x, y);
    }
    // Clicks the output first and the input second. Success is read from the growth of the list,
    // so a refused wire gives nullptr even when older wires exist. A refusal also opens a message
    // box, so a caller expecting one needs a ModalHelper in place.
    Link *wire(GraphicsItem *from, int output, GraphicsItem *to, int input)
    {
        const int before = view.links.size();
        view.onPortOutputClicked(from, output);
        view.onPortInputClicked(to, input);
        return view.links.size() > before ? view.links.last() : nullptr;
    }
    // Context menu tests call this first, so that the view has its final size before scene points
    // are mapped to pixels. The result must be checked, as the window may not get exposed in time.
    bool showOnScreen()
    {
        view.resize(600, 400);
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }
};

// Start of the first segment, then the end of each one, so three segments give four points. This
// describes the wire fully only because a segment begins where the one before it ended.
QList<QPointF> corners(const Link *link)
{
    QList<QPointF> result;
    if (link->segments.isEmpty())
        return result;
    result << link->segments.first()->line().p1();
    for (const GraphicsLink *s : link->segments)
        result << s->line().p2();
    return result;
}

} // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class TestDiagramView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Has to come before the first view is built, as the resources are compiled into the
        // program and are registered here.
        initCreatorResources();
        // Redirects the standard paths to test locations, so a run neither reads nor overwrites
        // the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
    }

    void freshView()
    {
        GraphicsView view;
        QCOMPARE(view.projectFileName, QStringLiteral("Neues Projekt"));
        QCOMPARE(view.scene()->sceneRect(), QRectF(0, 0, 10000, 10000));
        QCOMPARE(view.scene()->backgroundBrush().color(), QColor(Qt::black));
        QCOMPARE(view.simulationState(), 2);
        // The line is part of the scene from the start and merely hidden; wiring shows and hides
        // it instead of adding and removing it.
        QVERIFY(view.pendingLine.scene() == view.scene());
        QVERIFY(!view.pendingLine.isVisible());
        QCOMPARE(view.config.host, QStringLiteral("192.168.0.91"));
        QCOMPARE(int(view.config.port), 80);
        QVERIFY(!view.config.username.isEmpty());
        QCOMPARE(view.config.password, view.config.username);
    }

    void createItemTruncatesToTheGrid()
    {
        Diagram d;
        GraphicsItem *item = d.add("T1", 1, 1, 47, -47);
        // Truncation goes towards zero in steps of 10: 47 becomes 40 and -47 becomes -40. Rounding
        // would give 50 and -50, and rounding down would give -50 for the second.
        QCOMPARE(item->pos(), QPointF(40, -40));
        QCOMPARE(d.view.items.size(), 1);
        QVERIFY(d.view.findItem("T1") == item);
        QVERIFY(d.view.findModul("T1") == item->modul);
        QVERIFY(!d.view.findItem("t1"));
        QVERIFY(!d.view.isIdFree("T1"));
        QVERIFY(d.view.isIdFree("T2"));
        QVERIFY(d.view.findItemByPort(item->output(0)) == item);
        QVERIFY(d.view.findItemByPort(item->input(0)) == item);
        // This block has ports but was never added to the view, so the lookup must answer null for
        // it instead of some other item.
        TestBlock stranger("X", 1, 1);
        QVERIFY(!d.view.findItemByPort(stranger.output(0)));
    }

    // Lookups by id and by port stay right however the block list and the
    // ids change: renames, renumbering, equal ids, blocks taken out.
    void lookupsFollowTheList()
    {
        Diagram d;
        GraphicsItem *first = d.add("A1", 1, 1, 0, 0);
        GraphicsItem *twin = d.add("A1", 1, 1, 100, 0);
        GraphicsItem *other = d.add("B1", 1, 1, 200, 0);
        QVERIFY(d.view.findItem("A1") == first); // of equal ids the first in the list
        QVERIFY(d.view.findItemByPort(twin->input(0)) == twin);

        other->setName("C7");
        QVERIFY(d.view.isIdFree("B1"));
        QVERIFY(d.view.findItem("C7") == other);

        // Changes the public list behind the view's back. The item itself is not deleted, so its
        // ports can still be asked for below.
        d.view.items.removeOne(first);
        QVERIFY(d.view.findItem("A1") == twin);
        QVERIFY(!d.view.findItemByPort(first->output(0)));
        d.view.items.append(first);
        // Appending put the old first block at the end: the list now reads twin, other, first, and
        // twin is the earliest one called A1.
        QVERIFY(d.view.findItem("A1") == twin);
        QVERIFY(d.view.findItemByPort(first->output(0)) == first);

        other->modul->setName("D2"); // the block renamed, not its item
        QVERIFY(!d.view.findItem("C7"));
        QVERIFY(d.view.findItem("D2") == other);

        // Numbers follow the place in the list, not the order of creation: twin is first and gets
        // 1, other is second, first is third and gets 3.
        d.view.renumberBlocks();
        QVERIFY(d.view.findItem("TESTBLOCK1") == twin);
        QVERIFY(d.view.findItem("TESTBLOCK3") == first);
        QVERIFY(d.view.isIdFree("A1"));
        QVERIFY(d.view.findItemByPort(other->input(0)) == other);
    }

    void zoomFactors_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("scale");
        QTest::newRow("in") << 1.15 << 1.15;
        // The sign picks the direction and the size is the factor, so -1.15 divides by 1.15 and
        // leaves a scale of about 0.87; it does not mirror the view.
        QTest::newRow("out") << -1.15 << 1 / 1.15;
        QTest::newRow("zero does nothing") << 0.0 << 1.0;
    }
    void zoomFactors()
    {
        QFETCH(double, factor);
        QFETCH(double, scale);
        GraphicsView view;
        view.zoom(factor);
        // Compared with a tolerance since 1 / 1.15 has no exact double; the relative comparison
        // works because no expected scale is zero.
        QVERIFY(qFuzzyCompare(view.transform().m11(), scale));
        QVERIFY(qFuzzyCompare(view.transform().m22(), scale));
    }

    void wireCorners()
    {
        Diagram d;
        GraphicsItem *a = d.add("A1", 1, 2, 10, 0);
        GraphicsItem *b = d.add("B1", 1, 1, 200, 100);
        Link *link = d.wire(a, 1, b, 0);
        QVERIFY(link);
        // Corners run from the input back to the output. Input 0 of B sits at (200, 100 + 10),
        // output 1 of A at (10 + 50, 0 + 20), and the upright part stands halfway between them:
        // (200 + 60) / 2 = 130.
        QCOMPARE(corners(link), QList<QPointF>({{200, 110}, {130, 110}, {130, 20}, {60, 20}}));
        QVERIFY(link->source == a->output(1));
        QVERIFY(link->destination == b->input(0));
        // With the view as QObject parent, a wire still in place is deleted together with the
        // view.
        QVERIFY(link->parent() == &d.view);
        QVERIFY(!d.view.pendingItem);
    }

    void wiringStartsFromEitherEnd()
    {
        Diagram d;
        GraphicsItem *a = d.add("A1", 1, 1, 0, 0);
        // Input first, then output; and a block wired to itself.
        d.view.onPortInputClicked(a, 0);
        QVERIFY(d.view.pendingItem == a);
        // The line starts slightly outside the block: 2.5 to the left of its edge at x 0, and 10
        // down for the first port.
        QCOMPARE(d.view.pendingStart, QPointF(-2.5, 10));
        QVERIFY(d.view.pendingLine.isVisible());
        d.view.onPortOutputClicked(a, 0);
        QCOMPARE(d.view.links.size(), 1);
        // Source and destination follow the kind of port, not the order of the clicks: the input
        // was clicked first and the output is still the source.
        QVERIFY(d.view.links.first()->source == a->output(0));
        QVERIFY(!d.view.pendingLine.isVisible());
    }

    void wiringRefusals()
    {
        Diagram d;
        GraphicsItem *a = d.add("A1", 2, 1, 0, 0);
        GraphicsItem *b = d.add("B1", 1, 1, 200, 0);
        ModalHelper modal;

        d.view.onPortInputClicked(a, 0);
        // Two inputs cannot make a wire. The second click reports that and also drops the pending
        // start, so the next click begins anew.
        d.view.onPortInputClicked(a, 0);
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().text, QStringLiteral("Das ist nicht möglich!"));
        QVERIFY(modal.last().title.isEmpty());
        QVERIFY(!modal.last().hasParent);
        QVERIFY(!d.view.pendingItem);

        d.view.onPortOutputClicked(a, 0);
        d.view.onPortOutputClicked(b, 0);
        QCOMPARE(modal.count(), 2);
        QCOMPARE(modal.last().text, QStringLiteral("Das ist nicht möglich!"));

        QVERIFY(d.wire(a, 0, b, 0));
        // Refused because input 0 of B was taken by the line above, not because the block is wired
        // to itself; wiringStartsFromEitherEnd() shows that such a wire is accepted on a free
        // input.
        QVERIFY(!d.wire(b, 0, b, 0));
        QCOMPARE(modal.count(), 3);
        QCOMPARE(modal.last().text,
                 QStringLiteral("Port ist bereits verbunden. Zu jedem Input kann nur eine Verbindung gebaut werden."));
        QVERIFY(!d.view.pendingItem);
        // One output feeds many inputs.
        QVERIFY(d.wire(b, 0, a, 1));
        QCOMPARE(d.view.links.size(), 2);
    }

    void rightPressCancelsAPendingWire()
    {
        Diagram d;
        GraphicsItem *a = d.add("A1", 1, 1, 0, 0);
        d.view.onPortOutputClicked(a, 0);
        QVERIFY(d.view.pendingItem);
        // QTest delivers a bare press to the widget and no context menu event, so no menu opens
        // and no ModalHelper is needed.
        QTest::mousePress(d.view.viewport(), Qt::RightButton, {}, QPoint(300, 300));
        QVERIFY(!d.view.pendingItem);
        QVERIFY(!d.view.pendingLine.isVisible());
    }

    void mouseTracking()
    {
        Diagram d;
        d.view.resize(400, 300);
        d.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d.view));
        GraphicsItem *a = d.add("A1", 1, 1, 0, 0);
        d.view.onPortOutputClicked(a, 0);

        viewMove(d.view, QPoint(100, 80));
        // Kept as a copy, since the view overwrites its own value with the next move it records.
        const QPointF scenePos = d.view.lastScenePos;
        QCOMPARE(d.view.lastViewPos, QPointF(100, 80));
        QCOMPARE(scenePos, d.view.mapToScene(QPoint(100, 80)));
        QCOMPARE(d.view.pendingLine.line().p2(), scenePos);

        // Straight down: nothing recorded, the pending line stays.
        viewMove(d.view, QPoint(100, 150));
        QCOMPARE(d.view.lastViewPos, QPointF(100, 80));
        QCOMPARE(d.view.pendingLine.line().p2(), scenePos);

        // Measured against the last recorded position (100, 80), not the skipped one: x went from
        // 100 to 140, so this move counts again.
        viewMove(d.view, QPoint(140, 150));
        QCOMPARE(d.view.lastViewPos, QPointF(140, 150));
        QVERIFY(qFuzzyCompare(d.view.mapScale, 1.0));
    }

    void releaseSnapsSelectedBlocks_data()
    {
        QTest::addColumn<QPointF>("dropped");
        QTest::addColumn<QPointF>("snapped");
        // Positions go to the nearest multiple of 10, halves upwards, and then not below 0: 14.9
        // gives 10 and 25 gives 30, while -6 would round to -10 and is held at 0.
        QTest::newRow("down") << QPointF(14.9, 25) << QPointF(10, 30);
        QTest::newRow("half up") << QPointF(15, 24.9) << QPointF(20, 20);
        QTest::newRow("small negatives") << QPointF(-4, -6) << QPointF(0, 0);
        QTest::newRow("negative x clamped") << QPointF(-16, 7) << QPointF(0, 10);
    }
    void releaseSnapsSelectedBlocks()
    {
        QFETCH(QPointF, dropped);
        QFETCH(QPointF, snapped);
        Diagram d;
        GraphicsItem *a = d.add("A1", 1, 1, 0, 0);
        GraphicsItem *other = d.add("B1", 1, 1, 0, 0);
        a->setSelected(true);
        a->setPos(dropped);
        // Off the grid on purpose: had the release snapped this block too, it would have ended at
        // (0, 0).
        other->setPos(3, 3);
        // The mouse is released far from both blocks, so the selection decides what gets snapped,
        // not the block under the pointer.
        sceneMouse(d.view.scene(), QEvent::GraphicsSceneMouseRelease, QPointF(500, 500));
        QCOMPARE(a->pos(), snapped);
        QCOMPARE(other->pos(), QPointF(3, 3)); // not selected: untouched
    }

    void movingSelectedBlocksMovesTheirWires()
    {
        Diagram d;
        GraphicsItem *a = d.add("A1", 1, 1, 100, 100);
        GraphicsItem *b = d.add("B1", 1, 1, 300, 200);
        GraphicsItem *c = d.add("C1", 1, 1, 500, 100);
        Link *between = d.wire(a, 0, b, 0);
        Link *outward = d.wire(b, 0, c, 0);
        const QList<QPointF> before = corners(between);
        const QList<QPointF> outwardBefore = corners(outward);

        a->setSelected(true);
        b->setSelected(true);
        // The steps are multiples of 10 and the blocks started on the grid, so snapping changes
        // nothing and the wires must show exactly this shift.
        a->moveBy(40, 30);
        b->moveBy(40, 30);
        sceneMouse(d.view.scene(), QEvent::GraphicsSceneMouseRelease, QPointF(0, 0));

        QList<QPointF> shifted;
        for (QPointF p : before)
            shifted << p + QPointF(40, 30);
        QCOMPARE(corners(between), shifted);
        // The mark on a wire carried along with both of its blocks must be off again after the
        // drop, or it would still be set when the next drop begins.
        QVERIFY(!between->movedWithBlocks);
        // The wire to the unselected block keeps its far end at C's input.
        QCOMPARE(corners(outward).first(), outwardBefore.first());
        // B's output after the move: 300 + 40 + 50 = 390 across and 200 + 30 + 10 = 240 down.
        QCOMPARE(corners(outward).last(), QPointF(390, 240));
    }

    // The editor logs each drop, not each block and wire it moves: a drop of
    // thousands of blocks formatted a debug line for every one of them.
    void dropLogsOncePerDrop()
    {
        const auto debugLinesOfDrop = [](int blocks) {
            Diagram d;
            QList<GraphicsItem *> row;
            for (int i = 0; i < blocks; ++i) {
                row << d.add(QStringLiteral("B%1").arg(i + 1), 1, 1, 100 * i, 100);
                row.last()->setSelected(true);
                if (i > 0)
                    d.wire(row.at(i - 1), 0, row.at(i), 0);
            }
            for (GraphicsItem *item : qAsConst(row))
                item->moveBy(20, 10);
            // Static because a message handler is a plain function pointer: a lambda converts to
            // one only without captures, and a static can be used without capturing it. It
            // outlives the call, hence the reset below.
            static int lines;
            lines = 0;
            // Installed only around the release, so lines logged while the blocks are built and
            // wired do not count.
            const QtMessageHandler previous = qInstallMessageHandler(
                [](QtMsgType type, const QMessageLogContext &, const QString &) { lines += type == QtDebugMsg; });
            sceneMouse(d.view.scene(), QEvent::GraphicsSceneMouseRelease, QPointF(0, 0));
            qInstallMessageHandler(previous);
            return lines;
        };
        // Compares 6 blocks with 5 wires against 2 blocks with 1 wire; equal counts mean the size
        // of the drop has no influence, whatever the number is.
        QCOMPARE(debugLinesOfDrop(6), debugLinesOfDrop(2));
    }

    void contextMenuEntries()
    {
        Diagram d;
        QVERIFY(d.showOnScreen());
        GraphicsItem *a = d.add("A1", 1, 1, 100, 100);
        GraphicsItem *b = d.add("B1", 1, 1, 300, 100);
        Link *link = d.wire(a, 0, b, 0);
        ModalHelper modal;

        contextMenuAt(d.view, QPointF(120, 125)); // on the block's picture
        QCOMPARE(modal.last().buttons, QStringList({"A1", "Bearbeiten", "Löschen"}));

        // Both blocks are in one row, so this middle segment shrinks to the point (225, 110),
        // halfway between x 150 and x 300. The two level segments meet there, so the click hits
        // the wire in any case.
        contextMenuAt(d.view, link->segments.at(1)->line().center());
        QCOMPARE(modal.last().buttons, QStringList({"Verknüpfung", "Löschen"}));

        contextMenuAt(d.view, QPointF(1000, 1000)); // empty
        // Still the two menus from above: a click on empty ground with nothing selected opens
        // none.
        QCOMPARE(modal.count(), 2);

        a->setSelected(true);
        b->setSelected(true);
        contextMenuAt(d.view, QPointF(1000, 1000)); // anywhere, with two selected
        QCOMPARE(modal.last().buttons, QStringList({"Multi Baustein", "Löschen"}));
        // No button was chosen in the menu, so opening it alone has deleted nothing.
        QCOMPARE(d.view.items.size(), 2);
    }

    void deletingFromTheContextMenu()
    {
        Diagram d;
        QVERIFY(d.showOnScreen());
        GraphicsItem *a = d.add("A1", 1, 1, 100, 100);
        GraphicsItem *b = d.add("B1", 1, 1, 300, 100);
        GraphicsItem *c = d.add("C1", 1, 1, 500, 100);
        Link *ab = d.wire(a, 0, b, 0);
        d.wire(b, 0, c, 0);
        ModalHelper modal;

        // A wire, from its segment.
        modal.pressButtonText("Löschen");
        contextMenuAt(d.view, ab->segments.at(1)->line().center());
        QCOMPARE(d.view.links.size(), 1);
        // The wire is already out of the list but its object is read once more, so this has to
        // stand before processEvents(), which may free it.
        QVERIFY(ab->segments.isEmpty());
        QVERIFY(!b->input(0)->isConnected());
        QApplication::processEvents();

        // A block with a wire: the wire goes from the list too.
        QPointer<GraphicsItem> gone = b;
        // The guarded pointer turns null when the block is destroyed, so the check below never
        // touches freed memory; no events need to run in between for a block.
        modal.pressButtonText("Löschen");
        contextMenuAt(d.view, QPointF(320, 125));
        QVERIFY(gone.isNull());
        QCOMPARE(d.view.items, QList<GraphicsItem *>({a, c}));
        QVERIFY(d.view.links.isEmpty());
        QVERIFY(!c->input(0)->isConnected());

        // Two selected blocks at once.
        a->setSelected(true);
        c->setSelected(true);
        modal.pressButtonText("Löschen");
        contextMenuAt(d.view, QPointF(1000, 1000));
        QVERIFY(d.view.items.isEmpty());
        QApplication::processEvents();
    }

    // Which blocks and wires a multiple delete leaves, for selections of
    // blocks alone and of blocks with a wire segment. A-B stands for the wire
    // from A1's output to B1's input; "seg C-D" selects a segment of it.
    void deletingASelectionLeavesTheRest_data()
    {
        // Five wires join the blocks: A-B, B-C, C-D, A-C and B-D. A wire goes when either of its
        // blocks goes, so without A1 and D1 only B-C remains. The lists are compared in order, so
        // surviving wires are named in the order they were made.
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QStringList>("blocksLeft");
        QTest::addColumn<QStringList>("wiresLeft");
        QTest::newRow("both ends of a chain") << QStringList{"A1", "D1"} << QStringList{"B1", "C1"}
                                              << QStringList{"B-C"};
        QTest::newRow("every other block") << QStringList{"B1", "D1"} << QStringList{"A1", "C1"}
                                           << QStringList{"A-C"};
        QTest::newRow("all") << QStringList{"A1", "B1", "C1", "D1"} << QStringList{} << QStringList{};
        // The selected segment does not doom its wire: C-D stays because both of its blocks do,
        // and only B1 with its three wires is removed.
        QTest::newRow("a block and a far segment")
            << QStringList{"B1", "seg C-D"} << QStringList{"A1", "C1", "D1"} << QStringList{"C-D", "A-C"};
        QTest::newRow("blocks and a segment of their wire")
            << QStringList{"A1", "B1", "seg A-B"} << QStringList{"C1", "D1"} << QStringList{"C-D"};
    }
    void deletingASelectionLeavesTheRest()
    {
        QFETCH(QStringList, selection);
        QFETCH(QStringList, blocksLeft);
        QFETCH(QStringList, wiresLeft);
        Diagram d;
        QVERIFY(d.showOnScreen());
        QMap<QString, GraphicsItem *> block;
        block["A1"] = d.add("A1", 0, 1, 0, 0);
        block["B1"] = d.add("B1", 2, 1, 100, 100);
        block["C1"] = d.add("C1", 2, 1, 200, 0);
        block["D1"] = d.add("D1", 2, 0, 300, 100);
        QMap<QString, Link *> wire;
        wire["A-B"] = d.wire(block["A1"], 0, block["B1"], 0);
        wire["B-C"] = d.wire(block["B1"], 0, block["C1"], 0);
        wire["C-D"] = d.wire(block["C1"], 0, block["D1"], 0);
        wire["A-C"] = d.wire(block["A1"], 0, block["C1"], 1);
        wire["B-D"] = d.wire(block["B1"], 0, block["D1"], 1);
        for (const QString &name : selection) {
            if (name.startsWith(QLatin1String("seg "))) {
                // Skips the four characters of "seg " to get the name of the wire.
                GraphicsLink *segment = wire[name.mid(4)]->segments.first();
                // Qt ignores setSelected() on an item that is not selectable, so the flag has to
                // be set first.
                segment->setFlag(QGraphicsItem::ItemIsSelectable, true);
                segment->setSelected(true);
            } else {
                block[name]->setSelected(true);
            }
        }
        // The raw pointers in the wire map go stale with the delete, so guarded copies must be
        // taken before it to tell freed wires from living ones.
        QMap<QString, QPointer<Link>> watched;
        for (auto it = wire.cbegin(); it != wire.cend(); ++it)
            watched[it.key()] = it.value();
        ModalHelper modal;
        modal.pressButtonText("Löschen");
        contextMenuAt(d.view, QPointF(2000, 2000));
        QApplication::processEvents();

        // The wires that went are freed, the others are all still there.
        for (auto it = watched.cbegin(); it != watched.cend(); ++it)
            QCOMPARE(it.value().isNull(), !wiresLeft.contains(it.key()));
        QStringList blocks;
        for (const GraphicsItem *item : qAsConst(d.view.items))
            blocks << item->modul->name();
        QCOMPARE(blocks, blocksLeft);
        QStringList wires;
        int segmentsLeft = 0;
        for (const Link *link : qAsConst(d.view.links)) {
            // Finds the name by comparing pointers, without following those of freed wires; the
            // cast is needed because the map holds non-const pointers.
            wires << wire.key(const_cast<Link *>(link));
            segmentsLeft += link->segments.size();
        }
        QCOMPARE(wires, wiresLeft);
        int segmentsInScene = 0;
        for (QGraphicsItem *item : d.view.scene()->items())
            segmentsInScene += dynamic_cast<GraphicsLink *>(item) ? 1 : 0;
        // A segment left behind by a deleted wire would make the scene hold more than the
        // surviving wires account for.
        QCOMPARE(segmentsInScene, segmentsLeft);
        QVERIFY(d.view.scene()->selectedItems().isEmpty());
        // A port whose wires all went is free again.
        for (const GraphicsItem *item : qAsConst(d.view.items)) {
            // Relies on input(k) answering null past the last port, which ends the loop and copes
            // with blocks without inputs.
            for (int k = 0; item->input(k); ++k) {
                bool wired = false;
                for (const Link *link : qAsConst(d.view.links))
                    wired = wired || link->destination == item->input(k);
                QCOMPARE(item->input(k)->isConnected(), wired);
            }
        }
    }

    void debugBox()
    {
        Diagram d;
        ModalHelper modal;
        d.view.showDebugInfo();
        QCOMPARE(modal.last().text, QStringLiteral("Bausteine: 0\nVerknüpfungen: 0"));
        GraphicsItem *a = d.add("A1", 1, 1, 0, 0);
        d.add("B1", 1, 1, 100, 0);
        d.wire(a, 0, d.view.items.last(), 0);
        d.view.showDebugInfo();
        QCOMPARE(modal.last().text, QStringLiteral("Bausteine: 2\nVerknüpfungen: 1"));
        QVERIFY(!modal.last().hasParent);
    }

    void recalculateClampsAndDropsEmptySegments()
    {
        Diagram d;
        GraphicsItem *a = d.add("A1", 1, 1, 0, 0);
        GraphicsItem *b = d.add("B1", 1, 1, 100, 0); // same row: the middle segment has no length
        Link *link = d.wire(a, 0, b, 0);
        // A new wire keeps its middle segment even without length; it takes recalculate() to drop
        // it.
        QCOMPARE(link->segments.size(), 3);
        // Set directly and so not clamped. Back at (0, 0) the block shares a row with B1 again,
        // which leaves the middle segment empty.
        a->setPos(-30, -20);
        d.view.recalculate();
        QCOMPARE(a->pos(), QPointF(0, 0));
        QVERIFY(link->segments.size() < 3);
        for (const GraphicsLink *s : link->segments)
            QVERIFY(!s->isZeroLength());
    }

    void dragEnterSwitchesSceneInteractionOff_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("interactive");
        QTest::newRow("block") << "kalvo/object" << false;
        QTest::newRow("macro") << "kalvo/makro" << false;
        QTest::newRow("other") << "text/plain" << true;
    }
    void dragEnterSwitchesSceneInteractionOff()
    {
        QFETCH(QString, format);
        QFETCH(bool, interactive);
        GraphicsView view;
        QMimeData data;
        data.setData(format, "AND");
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        // Even a foreign format is accepted on entry; only the two block formats switch the
        // interaction off.
        QVERIFY(enter.isAccepted());
        QCOMPARE(view.isInteractive(), interactive);
        QDragLeaveEvent leave;
        QApplication::sendEvent(view.viewport(), &leave);
        QVERIFY(view.isInteractive());
    }

    void closingAViewWithWiresIsSafe()
    {
        // On the heap so that the delete is a step of the test. Nothing is compared: getting
        // through it with one finished wire and one still pending is the result.
        auto *view = new GraphicsView;
        auto *a = view->createItem(new TestBlock("A1", 1, 1), "A1", 0, 0);
        auto *b = view->createItem(new TestBlock("B1", 1, 1), "B1", 100, 50);
        view->onPortOutputClicked(a, 0);
        view->onPortInputClicked(b, 0);
        view->onPortOutputClicked(b, 0); // left pending
        delete view;
    }
};

// Supplies a main() that creates the QApplication the widgets need before the slots run.
QTEST_MAIN(TestDiagramView)
#include "tst_diagramview.moc"
