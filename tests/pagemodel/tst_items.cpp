/*
 * Checks the page items, kinds 0 to 7, that the fixture's make() creates: their starting look, how
 * a value given to setState becomes a picture or a text, the limits on size and font, the signals
 * sent by a click and the lookup of port names. Pictures, texts and bindings are set directly on
 * an item's frame; setState or refreshFrame then carries the pictures and texts over to the item.
 * QtTest runs init and cleanup around each test function and each data row, so nothing is carried
 * from one row to the next.
 */
#include "frames.h"
#include "pagemodelfixture.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>

class TestItems : public QObject
{
    Q_OBJECT
private slots:
    // Items point at the fixture's modules and pages, so a test's items must not outlive it. The
    // scoped pointers, and the scene in pressEmitsBindings, are local and die when the test
    // function returns, before cleanup runs.
    void init() { fx.reset(new PageModelFixture); }
    void cleanup() { fx.reset(); }

    void newItems_data();
    void newItems();
    void statePictures_data();
    void statePictures();
    void stateWithoutPictures();
    void stateTexts_data();
    void stateTexts();
    void sizes();
    void renderText();
    void textItemsDrawAtFirstRefresh();
    void pressEmitsBindings();
    void portDisplayName();

private:
    QScopedPointer<PageModelFixture> fx;
};

void TestItems::newItems_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("frameClass");
    QTest::newRow("PageChange") << 0 << ":/images/newLink" << "ItemPageChangeFrame";
    QTest::newRow("Picture") << 1 << ":/images/newPicture" << "ItemPictureFrame";
    QTest::newRow("StatePicture") << 2 << ":/images/newPictureState" << "ItemStatePictureFrame";
    QTest::newRow("Button") << 3 << ":/images/newButton" << "ItemButtonFrame";
    QTest::newRow("StateButton") << 4 << ":/images/newButtonState" << "ItemStateButtonFrame";
    QTest::newRow("Text") << 5 << ":/images/noicon" << "ItemTextFrame";
    QTest::newRow("StateText") << 6 << ":/images/noicon" << "ItemStateTextFrame";
    QTest::newRow("ADCText") << 7 << ":/images/noicon" << "ItemADCTextFrame";
}

void TestItems::newItems()
{
    QFETCH(int, kind);
    QFETCH(QString, picture);
    QFETCH(QString, frameClass);
    QScopedPointer<Item> item(fx->make(kind));
    QVERIFY(!QPixmap(picture).isNull());
    QVERIFY(samePicture(item->sourcePicture(), QPixmap(picture)));
    QCOMPARE(item->width(), 50);
    QCOMPARE(item->height(), 50);
    QCOMPARE(item->pixmap().size(), QSize(50, 50));
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(item->flags() & QGraphicsItem::ItemIsFocusable);
    QVERIFY(item->flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(!item->loaded());
    QCOMPARE(item->fontSize(), 10);
    QCOMPARE(QString(item->frame()->metaObject()->className()), frameClass);
    QVERIFY(item->frame()->isHidden());
    QCOMPARE(item->frame()->item(), item.data());
    QCOMPARE(item->text(), kind == 7 ? QString("???.?") : QString());
    // Compared by address: the item works on the fixture's own list, so a module added to it later
    // is found, as portDisplayName needs.
    QCOMPARE(item->modules(), &fx->modules);
    QCOMPARE(item->pages(), &fx->pages);
    // Clickable items show the arrow here; the viewer's build gives buttons a hand.
    QVERIFY(!item->hasCursor());
}

// Of these values only zero selects the inactive picture. A check for value > 0 would fail the
// rows for -1 and NaN, and a cast to int would fail 0.5, which becomes 0. Minus zero equals zero
// in floating point, so it is blue as well.
void TestItems::statePictures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QColor>("shown");
    for (int kind : {2, 4}) {
        const char *name = kind == 2 ? "state picture" : "state button";
        QTest::addRow("%s NaN", name) << kind << std::nan("") << QColor(Qt::red);
        QTest::addRow("%s 0", name) << kind << 0.0 << QColor(Qt::blue);
        QTest::addRow("%s -0", name) << kind << -0.0 << QColor(Qt::blue);
        QTest::addRow("%s -1", name) << kind << -1.0 << QColor(Qt::red);
        QTest::addRow("%s 0.5", name) << kind << 0.5 << QColor(Qt::red);
        QTest::addRow("%s 1", name) << kind << 1.0 << QColor(Qt::red);
    }
    // The other kinds keep the base, which does nothing.
    for (int kind : {0, 1, 3})
        QTest::addRow("kind %d", kind) << kind << 0.0 << QColor();
}

void TestItems::statePictures()
{
    QFETCH(int, kind);
    QFETCH(double, value);
    QFETCH(QColor, shown);
    fx->picture("icons/project/on.png", Qt::red);
    fx->picture("icons/project/off.png", Qt::blue);
    // No row expects green: this picture is set so that a state wrongly taken as unknown, NaN for
    // instance, is noticed.
    fx->picture("icons/project/err.png", Qt::green);
    QScopedPointer<Item> item(fx->make(kind));
    FrameUpdater *f = item->frame();
    f->image_active = {"on.png", QIcon(fx->path("icons/project/on.png")), true};
    f->image_inactive = {"off.png", QIcon(fx->path("icons/project/off.png")), true};
    f->image_unknown = {"err.png", QIcon(fx->path("icons/project/err.png")), true};
    item->setSize(70, 30);
    const QPixmap before = item->sourcePicture();

    item->setState(value);
    if (!shown.isValid()) {
        QVERIFY(samePicture(item->sourcePicture(), before));
        return;
    }
    QCOMPARE(centreColor(item->pixmap()), shown);
    QCOMPARE(item->pixmap().size(), QSize(70, 30)); // the displayed size stays
}

void TestItems::stateWithoutPictures()
{
    fx->picture("icons/project/on.png", Qt::red);
    QScopedPointer<Item> item(fx->make(2));
    item->setSize(60, 40);
    item->setState(1);
    QVERIFY(samePicture(item->sourcePicture(), QIcon(":/images/noicon").pixmap(1024, 1024)));
    QCOMPARE(item->pixmap().size(), QSize(60, 40));

    // No inactive picture: a 0 shows the active one; unknown falls back as well.
    item->frame()->image_active = {"on.png", QIcon(fx->path("icons/project/on.png")), true};
    item->setState(0);
    QCOMPARE(centreColor(item->pixmap()), QColor(Qt::red));
    QCOMPARE(centreColor(item->frame()->stateIcon(1).pixmap(20, 20)), QColor(Qt::red));
    QCOMPARE(centreColor(item->frame()->stateIcon(5).pixmap(20, 20)), QColor(Qt::red));
}

// The texts follow the rule of the pictures: zero gives the inactive text, the other values the
// active one. ADC texts have one decimal place, so 21.26 is rounded to 21.3 and 7 gets a zero
// added.
void TestItems::stateTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("state text 0") << 6 << 0.0 << "AUS";
    QTest::newRow("state text 1") << 6 << 1.0 << "AN";
    QTest::newRow("state text 2.5") << 6 << 2.5 << "AN";
    QTest::newRow("state text -1") << 6 << -1.0 << "AN";
    QTest::newRow("state text NaN") << 6 << std::nan("") << "AN";
    QTest::newRow("adc 21.26") << 7 << 21.26 << "21.3";
    QTest::newRow("adc 7") << 7 << 7.0 << "7.0";
    QTest::newRow("adc -3") << 7 << -3.0 << "-3.0";
    QTest::newRow("plain text ignores values") << 5 << 0.0 << "Hallo Welt!";
}

void TestItems::stateTexts()
{
    QFETCH(int, kind);
    QFETCH(double, value);
    QFETCH(QString, text);
    QScopedPointer<Item> item(fx->make(kind));
    item->frame()->text_active = kind == 5 ? QString("Hallo Welt!") : QString("AN");
    item->frame()->text_inactive = "AUS";
    // Brings the texts set on the frame to the item. Kind 5 gets its drawing here, since setState
    // does nothing for it.
    item->refreshFrame();
    item->setState(value);
    QCOMPARE(item->text(), text);
    QCOMPARE(QSize(item->width(), item->height()), item->pixmap().size()); // the size follows the text

    // An empty inactive text is not drawn: the active text stays.
    if (kind == 6) {
        item->frame()->text_inactive = "";
        item->setState(0);
        QCOMPARE(item->text(), QString("AN"));
    }
}

void TestItems::sizes()
{
    QScopedPointer<Item> item(fx->make(1));
    QSignalSpy moved(item.data(), &Item::itemMoved);
    // Each side is raised to at least 1, so 0 x -5 becomes 1 x 1.
    item->setSize(0, -5);
    QCOMPARE(item->pixmap().size(), QSize(1, 1));
    QCOMPARE(item->width(), 1);
    item->setSize(120, 40);
    QCOMPARE(item->pixmap().size(), QSize(120, 40));
    // Each setSize emits itemMoved once, also when the size was corrected. Two more sizes and one
    // setPosition bring the count to 5 at the end.
    QCOMPARE(moved.count(), 2);
    // Scaled from the source every time, not from the last display.
    item->setSize(2, 2);
    item->setSize(50, 50);
    QVERIFY(samePicture(item->pixmap(), QPixmap(":/images/newPicture")));
    item->setPosition(7, 8);
    QCOMPARE(item->pos(), QPointF(7, 8));
    QCOMPARE(moved.count(), 5);
}

void TestItems::renderText()
{
    QScopedPointer<Item> item(fx->make(5));
    item->renderText("Wert", false, false, 3, 255);
    QCOMPARE(item->fontSize(), 5);
    QCOMPARE(item->text(), QString("Wert"));
    // The expected size is measured with the same font and not written as numbers, because font
    // metrics differ between systems. The size is 5 since the 3 passed above is below the minimum.
    QFont font("Arial", 5);
    font.setWeight(0);
    const QRect bounds = QFontMetrics(font).boundingRect(QRect(), Qt::AlignCenter, "Wert");
    QCOMPARE(QSize(item->width(), item->height()), bounds.size());

    // The last argument is a packed RGB colour: 255 is 0x0000FF, pure blue.
    item->renderText("Blau", true, true, 40, 255);
    const QImage image = item->sourcePicture().toImage();
    bool blue = false, other = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed edge pixels have an alpha below 255 and are passed over; a fully opaque
            // pixel with some red or green counts as a wrong colour.
            if (c.alpha() == 255 && c.rgb() == qRgb(0, 0, 255))
                blue = true;
            else if (c.alpha() == 255 && (c.red() || c.green()))
                other = true;
        }
    }
    QVERIFY(blue);
    QVERIFY(!other);
    QCOMPARE(item->fontSize(), 40);

    const QSize size = QSize(item->width(), item->height());
    // An empty text makes the whole call do nothing: the font size stays 40 although 8 is passed.
    item->renderText("", true, false, 8, 0);
    QCOMPARE(item->text(), QString("Blau"));
    QCOMPARE(QSize(item->width(), item->height()), size);
    QCOMPARE(item->fontSize(), 40);

    // A text longer than the largest item is cut there, not drawn whole.
    item->renderText(QString(300, QLatin1Char('W')), false, false, 100, 0);
    // The width stops at 10000, while the height stays that of one line. It depends on the font,
    // so it is only checked to lie between 100 and 400.
    QCOMPARE(item->width(), 10000);
    QCOMPARE(item->sourcePicture().width(), 10000);
    QVERIFY(item->height() > 100 && item->height() < 400);
}

void TestItems::textItemsDrawAtFirstRefresh()
{
    QScopedPointer<Item> item(fx->make(5));
    QVERIFY(item->text().isEmpty());
    item->refreshFrame();
    QCOMPARE(item->text(), QString("Hallo Welt!"));
    QCOMPARE(item->fontSize(), 12);
    // White text on transparent.
    bool white = false;
    const QImage image = item->sourcePicture().toImage();
    for (int y = 0; y < image.height() && !white; ++y)
        for (int x = 0; x < image.width() && !white; ++x)
            white = image.pixelColor(x, y) == QColor(Qt::white);
    QVERIFY(white);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);

    // Emptying the text keeps the last drawing.
    item->frame()->text_active = "";
    item->refreshFrame();
    QCOMPARE(item->text(), QString("Hallo Welt!"));
}

// A click sends changePort first for the port and then for the page; a binding that is not set
// sends nothing. The spies see press and release together, so the counts cover the whole click.
void TestItems::pressEmitsBindings()
{
    QGraphicsScene scene(0, 0, 300, 300);
    QGraphicsView view(&scene);
    view.resize(400, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Plain pointers, because addItem hands the items to the scene, which deletes them.
    Item *both = fx->make(3);
    Item *none = fx->make(1);
    both->frame()->port = "ITM_IN2_OUT0";
    both->frame()->page_id = "PAGE1234";
    both->setPos(10, 10);
    none->setPos(100, 100);
    scene.addItem(both);
    scene.addItem(none);

    QSignalSpy bothSpy(both, &Item::changePort);
    QSignalSpy noneSpy(none, &Item::changePort);
    // Items are 50 x 50, so the one at 10, 10 has its centre at 35, 35 and the one at 100, 100 at
    // 125, 125.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(35, 35));
    QCOMPARE(bothSpy.count(), 2);
    QCOMPARE(bothSpy.at(0).at(0).toString(), QString("ITM_IN2_OUT0"));
    QCOMPARE(bothSpy.at(1).at(0).toString(), QString("PAGE_PAGE1234"));

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(125, 125));
    QCOMPARE(noneSpy.count(), 0);
    QVERIFY(none->isSelected());
    QVERIFY(!both->isSelected());
}

// ITM_B1_OUT0 is resolved as port OUT0 of the module with the id B1 and shown as module name, dot,
// port name. Case matters, and an address that is not found gives the fixed German text.
void TestItems::portDisplayName()
{
    QScopedPointer<Item> item(fx->make(4));
    const QString notAvailable = QString::fromUtf8("Port nicht Verf\xc3\xbcgbar");
    QCOMPARE(item->portDisplayName("ITM_B1_OUT0"), notAvailable); // no modules at all

    auto *first = new Module("Erstes", "B1", "T", 1, "R");
    first->addPort("Alpha", 1, 1, "");
    first->addPort("Beta", 0, 0, "");
    // The first module in the list wins; otherwise OUT0 would give Zweites.Gamma.
    auto *second = new Module("Zweites", "B1", "T", 2, "R"); // the same id again
    second->addPort("Gamma", 0, 0, "");
    fx->modules << first << second;
    QCOMPARE(item->portDisplayName("ITM_B1_OUT0"), QString("Erstes.Beta"));
    QCOMPARE(item->portDisplayName("ITM_B1_IN1"), QString("Erstes.Alpha"));
    QCOMPARE(item->portDisplayName("itm_b1_out0"), notAvailable);
}

QTEST_MAIN(TestItems)
#include "tst_items.moc"
