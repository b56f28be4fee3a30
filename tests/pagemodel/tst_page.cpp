/*
 * Drives a Page through its public calls, key presses and modal dialogs, and reads the outcome
 * from item positions, the selection, the clipboard, saved XML and the background brush. init()
 * builds a new fixture and a page on its lists before each test, and cleanup() takes them down in
 * reverse. Tests that place items call setSceneSize() first, because positions are kept inside the
 * scene. addItem() leaves the new item as the sole selection, and copying, cutting, deleting and
 * aligning act on the selection, so a test that needs two items selected selects the earlier one
 * again.
 */
#include "brokentext.h"
#include "dialogselecticon.h"
#include "frames.h"
#include "modalhelper.h"
#include "page.h"
#include "pagemodelfixture.h"
#include "picturefiles.h"
#include "xmlutil.h"

#include <QClipboard>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

class TestPage : public QObject
{
    Q_OBJECT
private slots:
    // Without the registration QSignalSpy could not record the Item pointer that selected()
    // carries.
    void initTestCase() { qRegisterMetaType<Item *>(); }
    void init()
    {
        fx.reset(new PageModelFixture);
        page.reset(new Page(&fx->modules, &fx->pages));
        page->resize(800, 600);
    }
    void cleanup()
    {
        // The page was built on pointers to the fixture's lists, so it has to go before them.
        page.reset();
        fx.reset();
    }

    void newPage();
    void idsDiffer();
    void addItem();
    void addItemFromXml_data();
    void addItemFromXml();
    void arrowKeys_data();
    void arrowKeys();
    void keysDoNotScroll();
    void editingKeys();
    void align_data();
    void align();
    void keepInScene_data();
    void keepInScene();
    void copyAndPaste();
    void pasteWhatIsNoItem();
    void saveAndReadKeepStacking();
    void saveBackground();
    void portState();
    void lockAndLoaded();
    void selection();
    void background();
    void selectBackground();
    void viewSizeAndZoom();

private:
    // Adds an item as the sole selection and moves it with setPosition(), which pulls it back
    // inside the scene; the scene size must therefore be set before.
    Item *itemAt(int kind, int x, int y)
    {
        Item *item = page->addItem(kind);
        item->setPosition(x, y);
        return item;
    }
    QScopedPointer<PageModelFixture> fx;
    QScopedPointer<Page> page;
};

void TestPage::newPage()
{
    QCOMPARE(page->name(), QString("Neue Seite"));
    QVERIFY(QRegularExpression("^[A-Z0-9]{16}$").match(page->id()).hasMatch());
    QCOMPARE(page->toolTip(), page->id());
    QVERIFY(page->items().isEmpty());
    // Until setSceneSize() is called the scene is a single pixel.
    QCOMPARE(page->scene()->sceneRect(), QRectF(0, 0, 1, 1));
    QCOMPARE(page->scene()->parent(), page.data());
    QCOMPARE(page->view()->parentWidget(), page.data());
    QCOMPARE(page->view()->scene(), page->scene());
    QCOMPARE(page->view()->geometry(), QRect(0, 6, 500, 500));
    QCOMPARE(page->styleSheet(), QString("border: 1px solid #EEEEEE;"));
    QCOMPARE(page->view()->styleSheet(), QString("border: 1px solid #EEEEEE;"));
    QCOMPARE(page->view()->dragMode(), QGraphicsView::RubberBandDrag);
    QVERIFY(fx->pages.isEmpty()); // the page does not add itself
    QVERIFY(page->backgroundFile().isEmpty());
}

void TestPage::idsDiffer()
{
    // The C library's generator starts alike in every run of a program; the
    // ids must not follow it.
    std::srand(1);
    Page a(&fx->modules, &fx->pages);
    std::srand(1);
    Page b(&fx->modules, &fx->pages);
    QVERIFY(a.id() != b.id());
}

void TestPage::addItem()
{
    QSignalSpy selected(page.data(), &Page::selected);
    Item *first = page->addItem(1);
    QVERIFY(first->isSelected());
    // A kind outside the known range yields null but still clears the selection, so first is no
    // longer selected afterwards.
    QVERIFY(page->addItem(9) == nullptr);
    QVERIFY(page->scene()->selectedItems().isEmpty());
    QVERIFY(page->addItem(-1) == nullptr);

    selected.clear();
    Item *button = page->addItem(4);
    QVERIFY(dynamic_cast<ItemStateButton *>(button));
    QVERIFY(button->isSelected());
    QCOMPARE(button->pos(), QPointF(10, 10));
    QCOMPARE(page->scene()->selectedItems().size(), 1);
    QVERIFY(!selected.isEmpty());
    // Changing the selection may emit more than once, so only the last signal is compared.
    QCOMPARE(selected.last().at(0).value<Item *>(), button);
    QCOMPARE(page->items().size(), 2);
    QCOMPARE(page->items().first(), button); // the newest lies on top
}

void TestPage::addItemFromXml_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("kind"); // -1: no item
    QTest::addColumn<bool>("clearsSelection");
    // The index of each name is the kind number addItem() takes, for example 4 for StateButton.
    const char *types[] = {"PageChange", "Picture", "StatePicture", "Button",
                           "StateButton", "Text", "StateText", "ADCText"};
    for (int kind = 0; kind < 8; ++kind)
        QTest::newRow(types[kind]) << types[kind] << kind << true;
    // Link makes no item but drops the selection, while the names below leave the selection alone.
    QTest::newRow("Link") << "Link" << -1 << true;
    QTest::newRow("lower case") << "picture" << -1 << false;
    QTest::newRow("unknown") << "Slider" << -1 << false;
    // A null text makes the test leave out the type element altogether.
    QTest::newRow("no type") << QString() << -1 << false;
}

void TestPage::addItemFromXml()
{
    QFETCH(QString, type);
    QFETCH(int, kind);
    QFETCH(bool, clearsSelection);
    page->setSceneSize(1.0, 320, 240);
    Item *before = page->addItem(1);
    QDomDocument doc;
    QDomElement c = doc.createElement("component");
    doc.appendChild(c);
    appendElement(doc, c, "x", 40);
    appendElement(doc, c, "y", 30);
    if (!type.isNull())
        appendElement(doc, c, "type", type);
    Item *item = page->addItemFromXml(c);
    QCOMPARE(before->isSelected(), !clearsSelection);
    if (kind < 0) {
        QVERIFY(!item);
        QCOMPARE(page->items().size(), 1);
        return;
    }
    QVERIFY(item);
    // The expected frame class comes from a second item that the fixture builds for the same kind;
    // the scoped pointer deletes it.
    QScopedPointer<Item> fresh(PageModelFixture::make(kind, &fx->modules, &fx->pages));
    QCOMPARE(QString(item->frame()->metaObject()->className()),
             QString(fresh->frame()->metaObject()->className()));
    QCOMPARE(item->pos(), QPointF(40, 30)); // loaded from the component
}

void TestPage::arrowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    // A plain arrow key moves by 10 and drops both coordinates to the grid of 10: x goes from 23
    // over 33 to 30, and y falls from 47 to 40 although the key points along x.
    QTest::newRow("right") << int(Qt::Key_Right) << false << QPointF(23, 47) << QPointF(30, 40);
    // With Ctrl the step is 1 and the grid is ignored.
    QTest::newRow("ctrl right") << int(Qt::Key_Right) << true << QPointF(23, 47) << QPointF(24, 47);
    QTest::newRow("left") << int(Qt::Key_Left) << false << QPointF(23, 47) << QPointF(10, 40);
    QTest::newRow("up") << int(Qt::Key_Up) << false << QPointF(23, 47) << QPointF(20, 30);
    QTest::newRow("ctrl up") << int(Qt::Key_Up) << true << QPointF(23, 47) << QPointF(23, 46);
    QTest::newRow("down") << int(Qt::Key_Down) << false << QPointF(23, 47) << QPointF(20, 50);
    // Fractions are cut, not rounded: 23.6 becomes 23 even though the key moves along y.
    QTest::newRow("ctrl down") << int(Qt::Key_Down) << true << QPointF(23.6, 47) << QPointF(23, 48);
    QTest::newRow("other key") << int(Qt::Key_A) << false << QPointF(23, 47) << QPointF(23, 47);
    QTest::newRow("c without ctrl") << int(Qt::Key_C) << false << QPointF(23, 47) << QPointF(23, 47);
}

void TestPage::arrowKeys()
{
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    page->setSceneSize(1.0, 320, 240);
    Item *item = page->addItem(1);
    item->setPos(from);
    // Adding this item deselects the first, so the selection is swapped by hand below.
    Item *other = page->addItem(1);
    other->setPos(100, 100);
    other->setSelected(false);
    item->setSelected(true);
    QTest::keyClick(page->view(), Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(item->pos(), to);
    QCOMPARE(other->pos(), QPointF(100, 100));
}

void TestPage::keysDoNotScroll()
{
    page->setSceneSize(1.0, 2000, 2000);
    // The view must be smaller than the scene, or the scroll bars would have no range and could
    // not hold the value 100.
    page->view()->setFixedSize(200, 200);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.data()));
    page->view()->horizontalScrollBar()->setValue(100);
    page->view()->verticalScrollBar()->setValue(100);
    Item *item = itemAt(1, 300, 300);
    page->scene()->setFocusItem(item);
    // Right and Down each move the item by one grid step, from 300 to 310; Page Down and End are
    // keys that a plain scroll area would scroll on.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End})
        QTest::keyClick(page->view(), key);
    QCOMPARE(page->view()->horizontalScrollBar()->value(), 100);
    QCOMPARE(page->view()->verticalScrollBar()->value(), 100);
    QCOMPARE(item->pos(), QPointF(310, 310)); // moved by the page, not by the scene
}

void TestPage::editingKeys()
{
    page->setSceneSize(1.0, 320, 240);
    Item *item = itemAt(1, 40, 50);
    QTest::keyClick(page->view(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->text().contains("KalvoVantDesignerProject"));
    QTest::keyClick(page->view(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(page->items().size(), 2);
    // Pasting moves the selection to the copy, so the following cut and delete hit copies and the
    // item count runs 1, 2, 1, 2, 1.
    QVERIFY(!item->isSelected());
    QTest::keyClick(page->view(), Qt::Key_X, Qt::ControlModifier); // cut the pasted copy
    QCOMPARE(page->items().size(), 1);
    QTest::keyClick(page->view(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(page->items().size(), 2);
    QTest::keyClick(page->view(), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(page->items(), QList<Item *>{item});
}

void TestPage::align_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPointF>("second");
    // Mode 0 takes over x from the reference at (15, 31), mode 1 takes y, and mode 5 drops both
    // items to the grid of 10, so (52, 77) becomes (50, 70).
    QTest::newRow("x") << 0 << QPointF(15, 77);
    QTest::newRow("y") << 1 << QPointF(52, 31);
    QTest::newRow("grid") << 5 << QPointF(50, 70);
    QTest::newRow("other") << 3 << QPointF(52, 77);
}

void TestPage::align()
{
    QFETCH(int, mode);
    QFETCH(QPointF, second);
    page->setSceneSize(1.0, 320, 240);
    Item *a = itemAt(1, 0, 0);
    Item *b = itemAt(1, 0, 0);
    a->setPos(19.7, 31);
    b->setPos(52, 77);
    a->setSelected(true);
    b->setSelected(true);
    // QGraphicsScene gives selected items in no set order, so the test asks which of the two comes
    // first and places them accordingly.
    Item *first = dynamic_cast<Item *>(page->scene()->selectedItems().first());
    Item *other = first == a ? b : a;
    first->setPos(15, 31); // the reference is the first of the selection list
    other->setPos(52, 77);
    // The spy starts after the set-up moves; aligning must change the position without emitting
    // itemMoved.
    QSignalSpy moved(other, &Item::itemMoved);
    page->alignSelected(mode);
    QCOMPARE(other->pos(), second);
    QCOMPARE(moved.count(), 0);
    if (mode == 5)
        QCOMPARE(first->pos(), QPointF(10, 30));

    page->clearSelection();
    other->setPos(1, 2);
    page->alignSelected(0); // nothing selected: nothing happens
    QCOMPARE(other->pos(), QPointF(1, 2));
}

void TestPage::keepInScene_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("left of the scene") << QSize(50, 50) << QPoint(-5, 10) << QPoint(0, 10);
    // The largest allowed x is 320 + 1 - 50 = 271 and the largest y is 240 + 1 - 50 = 191, so an
    // item may stick out by one pixel.
    QTest::newRow("right edge") << QSize(50, 50) << QPoint(300, 10) << QPoint(271, 10);
    QTest::newRow("one pixel beyond fits") << QSize(50, 50) << QPoint(271, 191) << QPoint(271, 191);
    QTest::newRow("above and below") << QSize(50, 50) << QPoint(10, -8) << QPoint(10, 0);
    QTest::newRow("bottom edge") << QSize(50, 50) << QPoint(10, 230) << QPoint(10, 191);
    // Here 320 + 1 - 400 is negative, so the lower limit 0 wins over the upper one.
    QTest::newRow("wider than the scene") << QSize(400, 50) << QPoint(30, 10) << QPoint(0, 10);
    QTest::newRow("wider, left of the scene") << QSize(400, 50) << QPoint(-30, 10) << QPoint(0, 10);
    QTest::newRow("larger than the scene") << QSize(400, 300) << QPoint(30, 20) << QPoint(0, 0);
}

void TestPage::keepInScene()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    page->setSceneSize(1.0, 320, 240);
    Item *item = page->addItem(1);
    // The size goes first because the correction made by setPosition() depends on it.
    item->setSize(size.width(), size.height());
    item->setPosition(from.x(), from.y()); // every move runs the correction
    QCOMPARE(item->pos(), QPointF(to));
}

void TestPage::copyAndPaste()
{
    page->setSceneSize(1.0, 320, 240);
    Item *a = itemAt(2, 20, 30);
    Item *b = itemAt(6, 100, 120);
    a->frame()->port = "ITM_B7_OUT1";
    b->frame()->text_active = "Licht";
    a->setSelected(true);
    b->setSelected(true);
    page->copyItem();

    QDomDocument doc;
    QVERIFY(doc.setContent(QApplication::clipboard()->text()));
    QCOMPARE(doc.documentElement().tagName(), QString("KalvoVantDesignerProject"));
    QCOMPARE(doc.documentElement().elementsByTagName("item").count(), 2);
    // The text is indented by one space a level, and x is the first field of an item.
    QVERIFY(QApplication::clipboard()->text().startsWith("<KalvoVantDesignerProject>\n <item>\n  <x>"));

    page->pasteItem();
    QCOMPARE(page->items().size(), 4);
    QVERIFY(!a->isSelected() && !b->isSelected());
    QList<Item *> pasted;
    for (Item *item : page->items()) {
        if (item != a && item != b)
            pasted << item;
    }
    QCOMPARE(pasted.size(), 2);
    for (Item *item : pasted) {
        QVERIFY(item->isSelected());
        // The order of the copies is not relied on: the item type tells which original to compare
        // with. A copy lands exactly at the original's position, without an offset.
        if (dynamic_cast<ItemStatePicture *>(item)) {
            QCOMPARE(item->pos(), a->pos());
            QCOMPARE(item->frame()->port, QString("ITM_B7_OUT1"));
        } else {
            QVERIFY(dynamic_cast<ItemStateText *>(item));
            QCOMPARE(item->pos(), b->pos());
            QCOMPARE(item->frame()->text_active, QString("Licht"));
        }
    }
}

void TestPage::pasteWhatIsNoItem()
{
    QApplication::clipboard()->setText("no xml at all <");
    page->pasteItem();
    QVERIFY(page->items().isEmpty());
    QApplication::clipboard()->setText(deeplyNestedXml("KalvoVantDesignerProject"));
    page->pasteItem();
    QVERIFY(page->items().isEmpty());

    // The root tag is not checked, and the unknown type and the comment are passed over without
    // stopping, so just the button at (5, 6) arrives.
    QApplication::clipboard()->setText("<Other><item><type>Slider</type></item><!--x-->"
                                       "<item><type>Button</type><x>5</x><y>6</y></item></Other>");
    page->setSceneSize(1.0, 320, 240);
    page->pasteItem();
    QCOMPARE(page->items().size(), 1);
    QVERIFY(page->items().first()->isSelected());
    QCOMPARE(page->items().first()->pos(), QPointF(5, 6));
}

void TestPage::saveAndReadKeepStacking()
{
    page->setSceneSize(1.0, 320, 240);
    page->setName(QString::fromUtf8("K\xc3\xbc" "che"));
    Item *bottom = itemAt(1, 10, 10);
    Item *middle = itemAt(5, 20, 20);
    Item *top = itemAt(4, 30, 30);
    middle->frame()->text_active = "mitte";
    QCOMPARE(page->items(), QList<Item *>({top, middle, bottom}));

    QDomDocument doc;
    QDomElement root = doc.createElement("pages");
    doc.appendChild(root);
    QStringList files;
    page->save(doc, root, &files);
    const QDomElement element = root.firstChildElement("page");
    QStringList tags;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        tags << e.tagName() + "=" + (e.tagName() == "components" ? QString() : e.text());
    // w and h stay 0 although the scene is 320 by 240, so setSceneSize() does not fill them. The
    // components text is blanked above since it would hold the joined texts of the items.
    QCOMPARE(tags, QStringList({QString::fromUtf8("name=K\xc3\xbc" "che"), "id=" + page->id(), "w=0", "h=0",
                                "background=", "components="}));
    QStringList types;
    const QDomElement components = element.firstChildElement("components");
    for (QDomElement c = components.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        types << c.firstChildElement("type").text();
    QCOMPARE(types, QStringList({"StateButton", "Text", "Picture"})); // topmost first

    // Read back twice: the stacking order stays.
    for (int round = 0; round < 2; ++round) {
        Page copy(&fx->modules, &fx->pages);
        copy.setSceneSize(1.0, 320, 240);
        // The XML lists the topmost item first, while an added item goes on top, so plain adding
        // in document order would turn the stack upside down; the call must undo that and still
        // return the items in document order.
        const QList<Item *> made = copy.addItemsFromXml(components);
        QCOMPARE(made.size(), 3);
        const QList<Item *> order = copy.items();
        QVERIFY(dynamic_cast<ItemStateButton *>(order.at(0)));
        QVERIFY(dynamic_cast<ItemText *>(order.at(1)));
        QVERIFY(dynamic_cast<ItemPicture *>(order.at(2)));
        QCOMPARE(order.at(1)->frame()->text_active, QString("mitte"));
        QCOMPARE(made.first(), order.first()); // in document order
        QDomDocument again;
        QDomElement r = again.createElement("pages");
        again.appendChild(r);
        // A null file list is allowed when the caller needs no list of pictures.
        copy.save(again, r, nullptr);
        types.clear();
        for (QDomElement c = r.firstChildElement("page").firstChildElement("components").firstChildElement();
             !c.isNull(); c = c.nextSiblingElement())
            types << c.firstChildElement("type").text();
        QCOMPARE(types, QStringList({"StateButton", "Text", "Picture"}));
    }
}

void TestPage::saveBackground()
{
    QDomDocument doc;
    QDomElement root = doc.createElement("pages");
    doc.appendChild(root);
    QStringList files;
    page->save(doc, root, &files);
    QVERIFY(files.isEmpty());
    QVERIFY(root.firstChildElement("page").firstChildElement("background").hasChildNodes()); // empty text

    fx->picture("background/project/garten.png", Qt::green);
    page->setBackground("garten.png");
    // Two saves write two page elements but list the file once; the newest page is therefore read
    // with lastChildElement().
    page->save(doc, root, &files);
    page->save(doc, root, &files);
    QCOMPARE(files, QStringList{"background/project/garten.png"});
    QCOMPARE(root.lastChildElement("page").firstChildElement("background").text(), QString("garten.png"));

    // Only in the background folder: copied into the project folder when listed.
    fx->picture("background/wiese.png", Qt::green);
    page->setBackground("wiese.png");
    page->save(doc, root, &files);
    QVERIFY(files.contains("background/project/wiese.png"));
    QVERIFY(QFileInfo::exists(fx->path("background/project/wiese.png")));

    // In neither folder, or not a plain name: written, never listed.
    for (const QString &name : {QString("fehlt.png"), QString("../../x.png")}) {
        // A new list for each name keeps entries from the saves above out of the check.
        QStringList list;
        page->setBackground(name);
        page->save(doc, root, &list);
        QVERIFY(list.isEmpty());
        QCOMPARE(root.lastChildElement("page").firstChildElement("background").text(), name);
    }
}

void TestPage::portState()
{
    page->setSceneSize(1.0, 320, 240);
    Item *out = itemAt(6, 0, 0);
    Item *in = itemAt(6, 0, 0);
    Item *lower = itemAt(6, 0, 0);
    Item *none = itemAt(6, 0, 0);
    // All four start out showing the active text; refreshFrame() brings the new texts into the
    // item.
    for (Item *item : {out, in, lower, none}) {
        item->frame()->text_active = "AN";
        item->frame()->text_inactive = "AUS";
        item->refreshFrame();
    }
    out->frame()->port = "ITM_12_OUT3";
    in->frame()->port = "ITM_12_IN3";
    lower->frame()->port = "itm_12_out3";
    // The flag true addresses outputs and false inputs, so this call reaches ITM_12_OUT3 alone,
    // and state 0 shows the inactive text. The match minds case, so itm_12_out3 stays at AN.
    page->setPortState("12", 3, true, 0);
    QCOMPARE(out->text(), QString("AUS"));
    QCOMPARE(in->text(), QString("AN"));
    QCOMPARE(lower->text(), QString("AN"));
    QCOMPARE(none->text(), QString("AN"));
    page->setPortState("12", 3, false, 0);
    QCOMPARE(in->text(), QString("AUS"));
    page->setPortState("12", 3, true, 1);
    QCOMPARE(out->text(), QString("AN"));
}

void TestPage::lockAndLoaded()
{
    Item *a = page->addItem(3);
    Item *b = page->addItem(0);
    page->setItemsLoaded();
    QVERIFY(a->loaded() && b->loaded());
    // Locking strips the movable, focusable and selectable flags and leaves nothing selected; b
    // was selected until here.
    page->lockItems();
    for (Item *item : {a, b}) {
        QVERIFY(!item->isSelected());
        QVERIFY(!(item->flags() & QGraphicsItem::ItemIsMovable));
        QVERIFY(!(item->flags() & QGraphicsItem::ItemIsFocusable));
        QVERIFY(!(item->flags() & QGraphicsItem::ItemIsSelectable));
    }
    QCOMPARE(page->view()->dragMode(), QGraphicsView::NoDrag);
}

void TestPage::selection()
{
    QSignalSpy selected(page.data(), &Page::selected);
    Item *a = page->addItem(1);
    Item *b = page->addItem(1);
    QWidget host;
    b->showFrame(&host);
    // The host is never shown, so isVisible() would be false either way; isVisibleTo() tells
    // whether the frame itself is hidden.
    QVERIFY(b->frame()->isVisibleTo(&host));
    QCOMPARE(b->frame()->parentWidget(), &host);

    selected.clear();
    a->setSelected(true); // two selected: no single item, every frame hidden
    QCOMPARE(selected.last().at(0).value<Item *>(), nullptr);
    QVERIFY(!b->frame()->isVisibleTo(&host));

    // The double selection hid the frame, so it is shown again before deselectAll() is checked.
    b->showFrame(&host);
    page->deselectAll();
    QVERIFY(page->scene()->selectedItems().isEmpty());
    QVERIFY(!b->frame()->isVisibleTo(&host));

    a->setSelected(true);
    QCOMPARE(selected.last().at(0).value<Item *>(), a);
    page->deleteItem();
    QCOMPARE(page->items(), QList<Item *>{b});
    QVERIFY(page->scene()->selectedItems().isEmpty());
}

void TestPage::background()
{
    page->setSceneSize(1.0, 40, 30);
    // Opening a page without a background sets an empty name: nothing is drawn.
    page->setBackground("");
    QCOMPARE(page->scene()->backgroundBrush().style(), Qt::NoBrush);
    QVERIFY(page->backgroundIcon().isNull());
    QVERIFY(page->backgroundFile().isEmpty());

    fx->picture("background/project/bg.png", Qt::red, 20);
    page->setBackground("project/bg.png");
    // The project/ prefix is cut from the name and survives as the flag that
    // backgroundFromProject() returns.
    QCOMPARE(page->backgroundFile(), QString("bg.png"));
    QVERIFY(page->backgroundFromProject());
    QCOMPARE(centreColor(page->scene()->backgroundBrush().texture()), QColor(Qt::red));

    // The grid replaces the picture in the same brush with a 10 by 10 tile, matching the step of
    // the arrow keys; switching it off must bring the picture back.
    page->showGrid(true);
    const QImage grid = page->scene()->backgroundBrush().texture().toImage();
    QCOMPARE(grid.size(), QSize(10, 10));
    QCOMPARE(grid.pixelColor(9, 9), QColor(Qt::white));
    QCOMPARE(grid.pixelColor(0, 0), QColor(Qt::black));
    page->showGrid(false);
    QCOMPARE(centreColor(page->scene()->backgroundBrush().texture()), QColor(Qt::red));

    page->removeBackground();
    QCOMPARE(page->scene()->backgroundBrush().style(), Qt::NoBrush);
    QVERIFY(page->backgroundFile().isEmpty());
    QVERIFY(page->backgroundIcon().isNull());
    QVERIFY(!page->backgroundFromProject());

    page->setBackground("../outside.png"); // not a plain name: no file is read
    QCOMPARE(page->backgroundFile(), QString("../outside.png"));
}

void TestPage::selectBackground()
{
    fx->picture("background/wiese.png", Qt::green);
    page->setSceneSize(1.0, 40, 30);
    // selectBackground() blocks while its dialog is open, so the answer has to be set up before
    // the call.
    whenModal([](QDialog *d) {
        auto *dialog = qobject_cast<DialogSelectIcon *>(d);
        QTest::mouseClick(dialog->buttons.at(0), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonOkay"), Qt::LeftButton);
    });
    page->selectBackground();
    QCOMPARE(page->backgroundFile(), QString("wiese.png"));
    // The picked file is copied into the project folder, yet the flag still says where it was
    // picked.
    QVERIFY(!page->backgroundFromProject());
    QVERIFY(QFileInfo::exists(fx->path("background/project/wiese.png")));
    QCOMPARE(centreColor(page->scene()->backgroundBrush().texture()), QColor(Qt::green));

    whenModal([](QDialog *d) { d->reject(); });
    page->selectBackground();
    QCOMPARE(page->backgroundFile(), QString("wiese.png"));

    // A large picture is held as large as the page shows it, not as picked.
    QVERIFY(writeLargePicture(fx->path("background/project/big.png"), QSize(2000, 1000), Qt::red));
    whenModal([](QDialog *d) {
        auto *dialog = qobject_cast<DialogSelectIcon *>(d);
        // The dialog offers more than one picture now; buttons and entries() run in the same
        // order, so the index of the name finds its button.
        QTest::mouseClick(dialog->buttons.at(dialog->entries().indexOf("project/big.png")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonOkay"), Qt::LeftButton);
    });
    page->selectBackground();
    QCOMPARE(page->backgroundFile(), QString("big.png"));
    QVERIFY(page->backgroundFromProject());
    // Scaling keeps the proportions: the width limits at 40 / 2000 = 0.02, and 1000 * 0.02 gives a
    // height of 20, under the 30 available.
    QCOMPARE(page->backgroundIcon().availableSizes(), QList<QSize>{QSize(40, 20)});
}

void TestPage::viewSizeAndZoom()
{
    // The page is made large enough that its own size does not limit the view.
    page->resize(1000, 800);
    page->setSceneSize(1.0, 320, 240);
    // The view is the scaled scene plus 5 each way: 320 + 5 by 240 + 5, and at zoom 2 it is 640 +
    // 5 by 480 + 5.
    QCOMPARE(page->view()->size(), QSize(325, 245));
    page->setZoom(2.0);
    QCOMPARE(page->view()->transform().m11(), 2.0);
    QCOMPARE(page->view()->size(), QSize(645, 485));
    page->resize(400, 300);
    page->updateViewSize(2.0);
    // Zoom 2 would need 645 by 485, so both limits apply here: 400 wide and 300 - 8 = 292 high.
    QCOMPARE(page->view()->size(), QSize(400, 292)); // at most the page, less 8 in height
    page->setSceneSize(1.5, 100, 100);
    QCOMPARE(page->view()->transform().m11(), 2.0); // the scale is not changed
    // The factor passed in sizes the view, 100 * 1.5 + 5 = 155, while the transform keeps the 2.0
    // from setZoom().
    QCOMPARE(page->view()->size(), QSize(155, 155));
}

QTEST_MAIN(TestPage)
#include "tst_page.moc"
