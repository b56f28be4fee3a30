// The block palette, the drags it makes and what a view does with a drop.
#include "appdir.h"
#include "blockfactory.h"
#include "creatorapp.h"
#include "graphicsitem.h"
#include "graphicsscene.h"
#include "graphicsview.h"
#include "logicmodul.h"
#include "mainwindow.h"
#include "modalhelper.h"
#include "treewidget.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

TreeWidget *palette(MainWindow &w)
{
    return w.findChild<TreeWidget *>(QStringLiteral("treeWidget"));
}

// Looks in one category only, because texts can repeat: "Sprungmarke (IRCP)" is listed under both
// Gatter and Netzwerk. Returns null if nothing matches.
QTreeWidgetItem *entry(MainWindow &w, const QString &category, const QString &text)
{
    TreeWidget *tree = palette(w);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *c = tree->topLevelItem(i);
        if (c->text(0) != category)
            continue;
        for (int k = 0; k < c->childCount(); ++k) {
            if (c->child(k)->text(0) == text)
                return c->child(k);
        }
    }
    return nullptr;
}

// Lists each macro as label=file name, for example "Licht=Licht.Flur.kvom". The file name comes
// from the tooltip, which holds the full path, so two macros with the same label can be told
// apart.
QStringList makroEntries(MainWindow &w)
{
    QStringList result;
    for (int k = 0; k < w.itemMakro.childCount(); ++k)
        result << w.itemMakro.child(k)->text(0) + "=" +
                      QFileInfo(w.itemMakro.child(k)->toolTip(0)).fileName();
    return result;
}

// Creates the file or empties an existing one. A failed QVERIFY here marks the test as failed but
// leaves only this function, so the calling test runs on.
void touch(const QString &path, const QByteArray &content = QByteArray())
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A picture that can't be loaded gives an empty size, which dragData() rules out before it
// compares sizes.
QSize svgSize(const QString &name)
{
    return QSvgRenderer(appDir + "gfx/icon/" + name).defaultSize();
}

// A palette of its own with one selected entry, as the view sees the source
// of a drop.
struct Source
{
    TreeWidget tree;
    QTreeWidgetItem category;
    // The category text decides what kind of drag results: "Makro" makes the key a macro path,
    // while the default makes it a block type.
    explicit Source(const QString &key, const QString &categoryText = QStringLiteral("Gatter"))
    {
        category.setText(0, categoryText);
        tree.addTopLevelItem(&category);
        auto *e = new QTreeWidgetItem;
        // The key sits in the tooltip role, as it does in the window's palette, because that is
        // where the drag takes it from.
        e->setData(0, Qt::ToolTipRole, key);
        category.addChild(e);
        // Must come after the entry has joined the tree: an item outside a tree has no selection
        // to become part of.
        e->setSelected(true);
    }
    // A tree deletes the top-level items it still holds, but category is a member of this struct
    // and not on the heap, so it is taken back first.
    ~Source() { tree.takeTopLevelItem(0); }
    // Returns a copy that the caller owns. The QDrag owns its own mime data and deletes it with
    // itself, so every format is copied over before the drag goes.
    QMimeData *data()
    {
        QDrag *drag = tree.createDrag();
        QMimeData *d = new QMimeData;
        for (const QString &f : drag->mimeData()->formats())
            d->setData(f, drag->mimeData()->data(f));
        delete drag;
        return d;
    }
};

// Names in the order of view.items, which the macro test uses to see which block got which id.
QStringList ids(const GraphicsView &view)
{
    QStringList result;
    for (GraphicsItem *item : view.items)
        result << item->modul->name();
    return result;
}

// The caller chooses the id, so a test can leave gaps such as AND1, AND2, AND4 or start from an
// unusual number.
void addBlock(GraphicsView &view, const QString &type, const QString &id, int x = 0, int y = 0)
{
    view.createItem(createLogicModul(type, id, -1, -1), id, x, y);
}

} // namespace

// Follows an entry from the window's list through the drag made of it to the view that receives
// the drop. List and drag tests mostly use a real window, while drop tests pair a bare
// GraphicsView with a Source and need no window.
class TestPalette : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initCreatorResources();
        QStandardPaths::setTestModeEnabled(true);
    }

    void listsCategoriesAndEntriesInOrder()
    {
        MainWindow w;
        TreeWidget *tree = palette(w);
        QCOMPARE(tree->columnCount(), 1);
        QCOMPARE(tree->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(tree->dragEnabled());
        QStringList seen;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *c = tree->topLevelItem(i);
            // Enabled and nothing else: a category heading can be neither selected nor dragged, so
            // it can't become a drag by itself.
            QCOMPARE(c->flags(), Qt::ItemIsEnabled);
            QVERIFY(!c->isExpanded());
            // Macro entries come from a folder on disk, so they can't be part of a fixed list.
            if (c == &w.itemMakro)
                continue;
            for (int k = 0; k < c->childCount(); ++k) {
                QTreeWidgetItem *e = c->child(k);
                QVERIFY(e->flags() & Qt::ItemIsSelectable);
                QVERIFY(e->flags() & Qt::ItemIsDragEnabled);
                seen << c->text(0) + "|" + e->text(0) + "|" + e->toolTip(0);
            }
        }
        const QStringList expected = {
            "Gatter|UND|AND", "Gatter|Nicht UND|NAND", "Gatter|ODER|OR", "Gatter|Nicht ODER|NOR",
            "Gatter|Exclusive ODER|XOR", "Gatter|Inverter|INV", "Gatter|Boolesches Schaltwerk|BOOL",
            "Gatter|Input (Virtuell)|IN", "Gatter|Output (Virtuell)|OUT", "Gatter|High/Low|NUM",
            "Gatter|Sprungmarke (IRCP)|IRCP", "Gatter|Impulsgenerator|IMPULS",
            "Zeitgeber|Taktgenerator (1s)|TAKT", "Zeitgeber|Zeitgeber|TIMER", "Zeitgeber|Zähler|COUNT",
            "Zeitgeber|Ein-/Ausschaltverzögerung|DELAY", "Zeitgeber|Wochenzeitschalter|WEEKTIMER",
            "Hardware (Bus)|Impuls/Frequenz (2-Fach)|BUS-FREQ-II", "Hardware (Bus)|Input (2-Fach)|BUS-IN-II",
            "Hardware (Bus)|Input Relais (4-Fach)|BUS-IN-IV", "Hardware (Bus)|Input (8-Fach)|BUS-IN-VIII",
            "Hardware (Bus)|Multi UP (8-Fach)|BUS-MULTI-VIII", "Hardware (Bus)|Multi 644 (22-Fach)|BUS-MULTI-XXII",
            "Hardware (Bus)|Output (2-Fach)|BUS-OUT-II", "Hardware (Bus)|Output Relais (4-Fach)|BUS-OUT-IV",
            "Hardware (Bus)|Output (8-Fach)|BUS-OUT-VIII", "Hardware (Bus)|LED-Dimmer (2-Fach)|BUS-PWM-II",
            "Hardware (Bus)|A/D Temp. (2-Fach)|BUS-TEMP-II", "Hardware (Bus)|A/D Temp. (4-Fach)|BUS-TEMP-IV",
            "Hardware (Bus)|GPIO (B/B+) (21-Fach)|GPIO", "Analog|Festwert|NUM",
            "Analog|Festwerte Schaltbar|ASWITCH", "Analog|Berechnung|CALC", "Analog|Analog Umschalter|RELAY",
            "Analog|Schwelle|SCHWELLE", "Analog|Bereich|BEREICH", "Analog|Festwert (Einstellbar)|VALUE",
            "Analog|Mittelwertfilter|MWF", "Speicher|RS-FlipFlop|FF", "Speicher|Bistabile Kippstufe|BI",
            "Netzwerk|Sprungmarke (IRCP)|IRCP", "Netzwerk|Fritzbox|FRITZ", "Netzwerk|E-Mail versand|MAIL",
            "Netzwerk|E-Mail empfang|IMAP", "Logger|Universal Logger|LOGGER", "Sonstiges|Rollo|ROLLO",
            "Sonstiges|Sound Player|SOUND", "Sonstiges|Textbaustein|TXT"};
        QCOMPARE(seen, expected);

        // Every key but the one listed without a block makes a block, and
        // only three block types stay out of the palette.
        QStringList types = blockTypeNames();
        // Starts with every type the factory names and loses each one found in the palette; what
        // remains are the types a user can't drag in. NUM and IRCP are listed twice, and their
        // second removal simply finds nothing.
        for (const QString &line : seen) {
            // The third field is the key: "Gatter|UND|AND" gives "AND".
            const QString key = line.section('|', 2);
            if (key == "MWF")
                continue;
            std::unique_ptr<LogicModul> block(createLogicModul(key, key + "1", -1, -1));
            QVERIFY2(block, qPrintable(key));
            types.removeAll(key);
        }
        // Sorted so that the check doesn't depend on the order in which the factory names its
        // types.
        types.sort();
        QCOMPARE(types, QStringList({"HMRPC", "LCD", "WEBTIMER"}));
    }

    void macroEntries_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("name up to the first dot")
            << QStringList{"Licht.Flur.kvom"} << QStringList{"Licht=Licht.Flur.kvom"};
        // Both labels end at the first dot and read "a". The order follows the file names, where
        // "a.b" comes before "a.k".
        QTest::newRow("same text, own paths")
            << QStringList{"a.kvom", "a.b.kvom"} << QStringList{"a=a.b.kvom", "a=a.kvom"};
        // A case-sensitive sort would put C before b, and a case-sensitive suffix check would lose
        // C.KVOM.
        QTest::newRow("order and suffix ignore case")
            << QStringList{"b.kvom", "A.kvom", "C.KVOM"} << QStringList{"A=A.kvom", "b=b.kvom", "C=C.KVOM"};
        // The suffix has to end the name, so y.kvom.bak is left out although it contains .kvom.
        QTest::newRow("other files stay out")
            << QStringList{"x.kvox", "notes.txt", "y.kvom.bak", "y.kvom"} << QStringList{"y=y.kvom"};
    }

    void macroEntries()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        MainWindow w;
        // The folder needs its trailing slash, since file names are appended to it directly.
        w.makroDir = dir.path() + "/makro/";
        QVERIFY(QDir().mkpath(w.makroDir));
        for (const QString &f : files)
            touch(w.makroDir + f);
        w.updateMakros();
        QCOMPARE(makroEntries(w), expected);
        // makroEntries() compares bare file names only, so this checks that the tooltip really
        // begins with the folder.
        for (int k = 0; k < w.itemMakro.childCount(); ++k)
            QCOMPARE(w.itemMakro.child(k)->toolTip(0).left(w.makroDir.size()), w.makroDir);
    }

    void macroListFollowsTheFolder()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.makroDir = dir.path() + "/makro/";
        w.updateMakros(); // no folder yet
        // A missing folder is an ordinary case and gives an empty list.
        QCOMPARE(w.itemMakro.childCount(), 0);
        QVERIFY(QDir().mkpath(w.makroDir));
        touch(w.makroDir + "one.kvom");
        touch(w.makroDir + "two.kvom");
        w.updateMakros();
        QCOMPARE(makroEntries(w), QStringList({"one=one.kvom", "two=two.kvom"}));
        QFile::remove(w.makroDir + "one.kvom");
        w.updateMakros();
        // An update that only appended would still show "one" and list "two" twice; the entries
        // must mirror the folder each time.
        QCOMPARE(makroEntries(w), QStringList({"two=two.kvom"}));
    }

    void dragData_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("picture");
        QTest::newRow("block") << "Gatter" << "UND" << "kalvo/object" << QByteArray("AND") << "AND.svg";
        QTest::newRow("bus block") << "Hardware (Bus)" << "Input (2-Fach)" << "kalvo/object"
                                   << QByteArray("BUS-IN-II") << "BUS-IN-II.svg";
        // The same key stands in two categories under different texts, and both entries must give
        // the same drag.
        QTest::newRow("value under Gatter") << "Gatter" << "High/Low" << "kalvo/object" << QByteArray("NUM")
                                            << "NUM.svg";
        QTest::newRow("value under Analog") << "Analog" << "Festwert" << "kalvo/object" << QByteArray("NUM")
                                            << "NUM.svg";
        // The palette lets this entry be dragged, with the fallback picture. It is the drop that
        // refuses it, see unknownTypeIsRefused().
        QTest::newRow("no picture, no block") << "Analog" << "Mittelwertfilter" << "kalvo/object"
                                              << QByteArray("MWF") << "EMPTY.svg";
    }

    void dragData()
    {
        QFETCH(QString, category);
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QByteArray, payload);
        QFETCH(QString, picture);
        MainWindow w;
        QTreeWidgetItem *e = entry(w, category, text);
        QVERIFY(e);
        e->setSelected(true);
        // The drag is also a child of the palette, so it must be destroyed before the window or it
        // would be deleted twice. Declaring it after w ensures that.
        std::unique_ptr<QDrag> drag(palette(w)->createDrag());
        QVERIFY(drag);
        QCOMPARE(drag->parent(), static_cast<QObject *>(palette(w)));
        QCOMPARE(drag->mimeData()->formats(), QStringList{format});
        QCOMPARE(drag->mimeData()->data(format), payload);
        // Without this, a missing picture would make the size comparison below meaningless.
        QVERIFY(!svgSize(picture).isEmpty());
        QCOMPARE(drag->pixmap().size(), svgSize(picture));
    }

    void macroDragCarriesItsPath()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.makroDir = dir.path() + "/makro/";
        QVERIFY(QDir().mkpath(w.makroDir));
        // Outside Latin-1: the path must still arrive whole.
        const QString name = QString::fromUtf8("Küche→Licht.kvom");
        touch(w.makroDir + name);
        w.updateMakros();
        QCOMPARE(w.itemMakro.childCount(), 1);
        w.itemMakro.child(0)->setSelected(true);
        std::unique_ptr<QDrag> drag(palette(w)->createDrag());
        QCOMPARE(drag->mimeData()->formats(), QStringList{"kalvo/makro"});
        QCOMPARE(QString::fromUtf8(drag->mimeData()->data("kalvo/makro")), w.makroDir + name);
        QCOMPARE(drag->pixmap().size(), svgSize("MAKRO.svg"));
    }

    void onlyMacroEntriesMakeMacroDrags()
    {
        // A block entry whose key happens to name an existing file.
        QTemporaryDir dir;
        const QString path = dir.filePath("AND");
        touch(path);
        Source source(path);
        std::unique_ptr<QDrag> drag(source.tree.createDrag());
        // The file exists, yet the result is a block drag: the category decides, not whether the
        // key is a path.
        QCOMPARE(drag->mimeData()->formats(), QStringList{"kalvo/object"});
        // No picture is named after such a key, so the fallback is used.
        QCOMPARE(drag->pixmap().size(), svgSize("EMPTY.svg"));
    }

    void noSelectionNoDrag()
    {
        MainWindow w;
        // Nothing is selected in a fresh window, and the answer is null rather than an empty drag.
        QVERIFY(!palette(w)->createDrag());
    }

    void dropTakesTheSmallestFreeId_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("dropped");
        // 3 is the first free number. After that, 1 to 4 are taken and the next drop gets 5.
        QTest::newRow("gap") << QStringList{"AND1", "AND2", "AND4"} << QStringList{"AND3", "AND5"};
        QTest::newRow("empty view") << QStringList{} << QStringList{"AND1", "AND2"};
        // "and1" differs in case and "AND11" merely begins with AND1, so neither blocks AND1.
        QTest::newRow("exact match only") << QStringList{"and1", "AND11"} << QStringList{"AND1", "AND2"};
    }

    void dropTakesTheSmallestFreeId()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, dropped);
        GraphicsView view;
        for (const QString &id : existing)
            addBlock(view, "AND", id);
        Source source("AND");
        for (const QString &id : dropped) {
            std::unique_ptr<QMimeData> data(source.data());
            QVERIFY(view.dropFromPalette(&source.tree, data.get(), QPointF(30, 30)));
            // A new block is appended, so the last item is the one just dropped.
            QCOMPARE(view.items.last()->modul->name(), id);
            QCOMPARE(view.items.last()->modul->typeName(), QStringLiteral("AND"));
        }
        QCOMPARE(view.items.size(), existing.size() + dropped.size());
    }

    void droppedBlockLandsOnTheGridUnderThePointer_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("scenePoint");
        QTest::addColumn<QPointF>("placed");
        // Rounding to the nearest ten would give 130 here and 810 in the last row, so these points
        // tell the two ways of snapping apart.
        QTest::newRow("plain") << 1.0 << QPointF(127.9, 43.2) << QPointF(120, 40);
        QTest::newRow("zoomed in") << 2.0 << QPointF(127.9, 43.2) << QPointF(120, 40);
        QTest::newRow("zoomed out, further on") << 0.5 << QPointF(809.99, 1200.0) << QPointF(800, 1200);
    }

    void droppedBlockLandsOnTheGridUnderThePointer()
    {
        QFETCH(double, zoom);
        QFETCH(QPointF, scenePoint);
        QFETCH(QPointF, placed);
        GraphicsView view;
        view.resize(800, 600);
        view.show();
        view.scale(zoom, zoom);
        // Scrolls the point into the middle, which needs the size and zoom set above. It also has
        // to happen before the point is mapped, since the mapping includes the scroll position.
        view.centerOn(scenePoint);
        // No pointer has moved over the view: the drop alone says where.
        const QPointF at = view.viewportTransform().map(scenePoint);
        Source source("OR");
        std::unique_ptr<QMimeData> data(source.data());
        // The drop position is in viewport pixels, as in a real drop event, so the view must undo
        // both zoom and scrolling to arrive at the scene point.
        QVERIFY(view.dropFromPalette(&source.tree, data.get(), at));
        QCOMPARE(view.items.size(), 1);
        QCOMPARE(view.items.first()->pos(), placed);
    }

    void unknownTypeIsRefused()
    {
        GraphicsView view;
        ModalHelper modal;
        Source source("MWF");
        std::unique_ptr<QMimeData> data(source.data());
        // The palette offers MWF but the factory has no block for it, so the view shows one box,
        // adds nothing and reports failure.
        QVERIFY(!view.dropFromPalette(&source.tree, data.get(), QPointF(10, 10)));
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().text, QStringLiteral("Baustein nicht in dieser Version vohanden!"));
        QVERIFY(!modal.last().hasParent);
        QVERIFY(view.items.isEmpty());
        // No id was used up.
        Source other("AND");
        std::unique_ptr<QMimeData> more(other.data());
        QVERIFY(view.dropFromPalette(&other.tree, more.get(), QPointF(10, 10)));
        QCOMPARE(ids(view), QStringList{"AND1"});
    }

    void dropsFromElsewhereChangeNothing()
    {
        // The toolkit hands drops only to the target of a running drag, so
        // the handler is called directly.
        struct DropView : GraphicsView
        {
            using GraphicsView::dropEvent;
        } view;
        // The content is that of a valid block drop, so only the source can be the reason for
        // refusing it.
        QMimeData data;
        data.setData("kalvo/object", "AND");
        // No source (another program), or a tree that is not the palette.
        QVERIFY(!view.dropFromPalette(nullptr, &data, QPointF(10, 10)));
        // Same key, same role and selected, but a plain QTreeWidget: looking like the palette is
        // not enough.
        QTreeWidget plainTree;
        auto *e = new QTreeWidgetItem(&plainTree);
        e->setData(0, Qt::ToolTipRole, QStringLiteral("AND"));
        e->setSelected(true);
        QVERIFY(!view.dropFromPalette(&plainTree, &data, QPointF(10, 10)));
        QVERIFY(view.items.isEmpty());

        // The real handler: a synthesized event has no source, like a file
        // dragged from the desktop; the view is interactive afterwards.
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile("/tmp/some.kvox")});
        // Switched off on purpose, so that the check below proves the handler turns it on again
        // even when it takes nothing from the drop.
        view.setInteractive(false);
        QDropEvent event(QPointF(10, 10), Qt::MoveAction | Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        // dropEvent() is protected in the base class; the using line in DropView makes it callable
        // here.
        view.dropEvent(&event);
        QVERIFY(!event.isAccepted());
        QVERIFY(view.isInteractive());
        QVERIFY(view.items.isEmpty());
    }

    void macroDropMergesWithFreshIds()
    {
        QTemporaryDir dir;
        // The macro: an AND wired into an OR, saved from a selection.
        const QString makro = dir.filePath("Licht.kvom");
        {
            GraphicsView source;
            addBlock(source, "AND", "AND1", 100, 100);
            addBlock(source, "OR", "OR1", 200, 100);
            // Left unselected below, so it must not reach the macro; the block counts at the end
            // would show it.
            addBlock(source, "XOR", "XOR1", 300, 300);
            // A wire is made in two clicks, first on the output and then on the input.
            source.onPortOutputClicked(source.items.at(0), 0);
            source.onPortInputClicked(source.items.at(1), 0);
            QCOMPARE(source.links.size(), 1);
            source.items.at(0)->setSelected(true);
            source.items.at(1)->setSelected(true);
            source.save(makro, true, true);
        }

        GraphicsView view;
        addBlock(view, "AND", "AND7", 0, 0);
        Source source(makro, QStringLiteral("Makro"));
        ModalHelper modal;
        // The second round merges the same macro into a view that already contains its ids, so
        // fresh ones are needed again.
        for (int round = 1; round <= 2; ++round) {
            std::unique_ptr<QMimeData> data(source.data());
            QVERIFY(data->hasFormat("kalvo/makro"));
            QVERIFY(view.dropFromPalette(&source.tree, data.get(), QPointF(500, 500)));
        }
        // Blocks already in the view are renumbered too: AND7 becomes AND1. The first macro then
        // brings AND2 and OR1, the second AND3 and OR2.
        QCOMPARE(ids(view), QStringList({"AND1", "AND2", "OR1", "AND3", "OR2"}));
        // One wire per round: the link is copied along with its two blocks and joins the new
        // copies.
        QCOMPARE(view.links.size(), 2);
        // The stored positions count, not the drop point.
        QCOMPARE(view.items.at(4)->pos(), QPointF(200, 100));
        // Each round shows two boxes, first the warning about changed ids and then the total. One
        // block plus two from the macro makes 3, and two more make 5.
        const QStringList expectedBoxes = {
            "Baustein ID's wurden angepasst. Bitte Designer verknüpfungen überprüfen nach dem nächstem upload!",
            "Anzahl Bausteine: 3",
            "Baustein ID's wurden angepasst. Bitte Designer verknüpfungen überprüfen nach dem nächstem upload!",
            "Anzahl Bausteine: 5"};
        QStringList texts;
        for (const ModalHelper::Seen &s : modal.seen())
            texts << s.text;
        QCOMPARE(texts, expectedBoxes);
    }
};

QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
