/*
 * Tests how items are written to and read from the component elements of a project document. Most
 * tests make an item by its kind number, load a hand-built component or set fields on the item's
 * frame, save through saveItem and compare elements, fields or the list of pictures to pack.
 * Picture files are created in the fixture's folder before the load or save that looks for them. A
 * new fixture is built before every test function and data row, so files and modules do not carry
 * over.
 */
#include "frames.h"
#include "pagemodelfixture.h"
#include "xmlutil.h"

#include <QLineEdit>
#include <QtTest>

namespace {

QDomDocument parse(const QString &text)
{
    QDomDocument doc;
    doc.setContent(text);
    return doc;
}

// Saves an item into a fresh component element.
QDomElement saveItem(Item *item, QDomDocument &doc, QStringList *files)
{
    QDomElement root = doc.createElement("components");
    doc.appendChild(root);
    // The null text leaves the element without a text node, so its children are exactly those that
    // save() writes. files may be null when a test does not care about pictures.
    QDomElement component = appendElement(doc, root, "component", QString());
    item->save(doc, component, files);
    return component;
}

// Lists the children in document order. An element with text gives "x=10", one holding an empty
// text node gives "port=", and one without any child node gives just "page_id", which keeps null
// and empty values apart.
QStringList childTexts(const QDomElement &element)
{
    QStringList list;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QDomElement e = n.toElement();
        list << e.tagName() + (e.hasChildNodes() ? "=" + e.text() : QString());
    }
    return list;
}

} // namespace

class TestComponentXml : public QObject
{
    Q_OBJECT
private slots:
    void init() { fx.reset(new PageModelFixture); }
    void cleanup() { fx.reset(); }

    void newPictureItem();
    void positionsTruncated();
    void emptyComponent();
    void flagsOnlyForOne_data();
    void flagsOnlyForOne();
    void roundTrip_data();
    void roundTrip();
    void anyElementOrder();
    void picturesFound();
    void usedPictures();
    void hostileNames_data();
    void hostileNames();

private:
    QScopedPointer<PageModelFixture> fx;
};

void TestComponentXml::newPictureItem()
{
    QScopedPointer<Item> item(fx->make(1));
    item->setPosition(10, 20);
    QDomDocument doc;
    QStringList files;
    // The expected list fixes the order of the elements as well as their values. 16777215 is
    // 0xFFFFFF, the white a new frame starts with.
    const QDomElement component = saveItem(item.data(), doc, &files);
    // Never-set texts have no text node; set-but-empty values have an empty one.
    QCOMPARE(childTexts(component),
             QStringList({"x=10", "y=20", "w=50", "h=50", "image_active=", "image_inactive=", "image_unknown=",
                          "text_active", "text_inactive", "text_error", "text_bold=0", "text_italic=0",
                          "text_color=16777215", "font_size=12", "page_id", "port=", "type=Picture"}));
    // No picture name is set, so there is nothing to pack.
    QVERIFY(files.isEmpty());
}

void TestComponentXml::positionsTruncated()
{
    QScopedPointer<Item> item(fx->make(1));
    // The fraction is cut towards zero: 12.7 becomes 12, and -3.5 becomes -3 where rounding down
    // would give -4.
    item->setPos(12.7, -3.5);
    QDomDocument doc;
    const QDomElement component = saveItem(item.data(), doc, nullptr);
    QCOMPARE(component.firstChildElement("x").text(), QString("12"));
    QCOMPARE(component.firstChildElement("y").text(), QString("-3"));

    item->setPos(12.5, 0);
    // The form shows the real position with its fraction, while the document holds whole numbers.
    // An item at 12.5 therefore shows 12 after being saved and loaded.
    item->refreshFrame();
    auto *x = item->frame()->findChild<QLineEdit *>("lineEditX");
    QCOMPARE(x->text(), QString("12.5"));
    QDomDocument again;
    const QDomElement saved = saveItem(item.data(), again, nullptr);
    QScopedPointer<Item> copy(fx->make(1));
    copy->load(saved);
    QCOMPARE(copy->frame()->findChild<QLineEdit *>("lineEditX")->text(), QString("12"));
}

void TestComponentXml::emptyComponent()
{
    QScopedPointer<Item> item(fx->make(4));
    // These values are set first so that the test proves load() clears what the component does not
    // mention, instead of leaving it as it was.
    item->frame()->port = "ITM_IN1_OUT0";
    item->frame()->page_id = "X";
    item->frame()->bold = true;
    const QDomDocument doc = parse("<component/>");
    item->load(doc.documentElement());
    QCOMPARE(item->pos(), QPointF(0, 0));
    // A component without w and h still gives a size of one pixel, not zero.
    QCOMPARE(item->width(), 1);
    QCOMPARE(item->height(), 1);
    QVERIFY(samePicture(item->sourcePicture(), QIcon(":/images/noicon").pixmap(1024, 1024)));
    const FrameUpdater *f = item->frame();
    // Missing numbers load as 0. They do not fall back to the 12 and 0xFFFFFF of a new frame.
    QCOMPARE(f->fontSize, 0);
    QCOMPARE(f->color, 0);
    QVERIFY(f->port.isEmpty());
    QVERIFY(f->page_id.isEmpty());
    QVERIFY(!f->bold);
    QVERIFY(item->toolTip().isEmpty());
}

// A flag is set by the exact text "1" and nothing else: other spellings of true, a leading blank
// or a leading zero all read as false.
void TestComponentXml::flagsOnlyForOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("set");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("blank 1") << " 1" << false;
    QTest::newRow("01") << "01" << false;
    QTest::newRow("empty") << "" << false;
}

void TestComponentXml::flagsOnlyForOne()
{
    QFETCH(QString, text);
    QFETCH(bool, set);
    QScopedPointer<Item> item(fx->make(5));
    QDomDocument doc;
    QDomElement c = doc.createElement("component");
    doc.appendChild(c);
    appendElement(doc, c, "text_bold", text);
    appendElement(doc, c, "text_italic", text);
    item->load(c);
    QCOMPARE(item->frame()->bold, set);
    QCOMPARE(item->frame()->italic, set);
}

void TestComponentXml::roundTrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("type");
    // The order must match the kind numbers of PageModelFixture::make(). Each name also serves as
    // the expected text of the type element.
    const char *types[] = {"PageChange", "Picture", "StatePicture", "Button",
                           "StateButton", "Text", "StateText", "ADCText"};
    for (int kind = 0; kind < 8; ++kind)
        QTest::newRow(types[kind]) << kind << types[kind];
}

void TestComponentXml::roundTrip()
{
    QFETCH(int, kind);
    QFETCH(QString, type);
    fx->picture("icons/project/a.png", Qt::red);
    fx->picture("icons/project/b.png", Qt::blue);
    QScopedPointer<Item> item(fx->make(kind));
    FrameUpdater *f = item->frame();
    // Only the names are set here, no icons are read. Both files exist in the project folder, so
    // save() can list them for packing.
    f->image_active.file = "a.png";
    f->image_inactive.file = "b.png";
    // The literal is split before the last letter because a hex escape takes in every hex digit
    // that follows; unsplit, the e would become part of \x9f.
    f->text_active = QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e");
    f->text_inactive = ""; // empty, not null
    f->text_error = "E";
    f->bold = true;
    f->color = 0xFF8000;
    f->fontSize = 17;
    f->page_id = "ABCDEFGHIJKLMNOP";
    f->port = "ITM_B7_IN3";
    item->setPosition(33, 44);
    // Text items (kinds 5 to 7) take their size from the drawn text, so a size is set just for the
    // picture kinds.
    if (kind < 5)
        item->setSize(70, 20);
    item->refreshFrame(); // text items draw their text

    QDomDocument doc;
    QStringList files;
    const QDomElement saved = saveItem(item.data(), doc, &files);
    QCOMPARE(saved.lastChildElement().tagName(), QString("type"));
    QCOMPARE(saved.lastChildElement().text(), type);
    // x, y, w, h, three images, three texts, bold, italic, colour, font size, page, port and type
    // make 17 elements, the same for every kind, whether it uses them or not.
    QCOMPARE(saved.childNodes().count(), 17);
    QCOMPARE(files, QStringList({"icons/project/a.png", "icons/project/b.png"}));
    // Empty but not null, so an empty text node is written.
    QVERIFY(saved.firstChildElement("text_inactive").hasChildNodes());

    // Through the document's text, as the project file and the clipboard carry it.
    const QDomDocument reread = parse(doc.toString(1));
    QScopedPointer<Item> copy(fx->make(kind));
    // saveItem() wraps the component in a root element, so it has to be looked up one level down.
    copy->load(reread.documentElement().firstChildElement("component"));
    const FrameUpdater *g = copy->frame();
    QCOMPARE(g->image_active.file, QString("a.png"));
    // The element stores the bare name; that the picture lies in the project folder is found out
    // again on loading.
    QVERIFY(g->image_active.fromProject);
    QCOMPARE(g->image_inactive.file, QString("b.png"));
    QVERIFY(g->image_unknown.file.isEmpty());
    QCOMPARE(g->text_active, f->text_active);
    QVERIFY(g->text_inactive.isEmpty());
    QCOMPARE(g->text_error, QString("E"));
    QVERIFY(g->bold);
    QVERIFY(!g->italic);
    QCOMPARE(g->color, 0xFF8000);
    QCOMPARE(g->page_id, QString("ABCDEFGHIJKLMNOP"));
    // Loading also puts the page id into the tool tip; emptyComponent shows the other case, where
    // it ends up empty.
    QCOMPARE(copy->toolTip(), QString("ABCDEFGHIJKLMNOP"));
    QCOMPARE(g->port, QString("ITM_B7_IN3"));
    QCOMPARE(copy->pos(), QPointF(33, 44));
    if (kind < 5) {
        QCOMPARE(copy->width(), 70);
        QCOMPARE(copy->height(), 20);
        QCOMPARE(centreColor(copy->sourcePicture()), QColor(Qt::red));
        QCOMPARE(g->fontSize, 17);
    } else {
        QCOMPARE(QSize(copy->width(), copy->height()), copy->pixmap().size()); // text items follow their text
    }

    // Writing the copy gives the same document.
    QDomDocument second;
    // Comparing the whole text catches a field that load() drops or changes even if no check above
    // names it.
    saveItem(copy.data(), second, nullptr);
    QCOMPARE(second.toString(1), doc.toString(1));
}

void TestComponentXml::anyElementOrder()
{
    // Elements are found by tag and not by place: the port comes first, the type is in the middle
    // and h precedes w. The second x with 99 is passed over and the unknown element does no harm.
    const QDomDocument doc = parse("<component><port>ITM_IN3_OUT0</port><type>StateButton</type>"
                                   "<h>30</h><font_size>9</font_size><x>5</x><w>40</w><y>6</y>"
                                   "<text_color>255</text_color><x>99</x><other/></component>");
    QScopedPointer<Item> item(fx->make(4));
    item->load(doc.documentElement());
    QCOMPARE(item->pos(), QPointF(5, 6)); // the first element of a tag counts
    QCOMPARE(item->width(), 40);
    QCOMPARE(item->height(), 30);
    QCOMPARE(item->frame()->port, QString("ITM_IN3_OUT0"));
    QCOMPARE(item->frame()->color, 255);
    QCOMPARE(item->frame()->fontSize, 9);
}

void TestComponentXml::picturesFound()
{
    // p.png exists in both folders in different colours, so the colour tells which file was read:
    // red for the project folder, which wins, blue for the general one. q.png exists only in the
    // general folder.
    fx->picture("icons/project/p.png", Qt::red);
    fx->picture("icons/p.png", Qt::blue);
    fx->picture("icons/q.png", Qt::green);
    const QDomDocument doc = parse("<component><image_active>p.png</image_active>"
                                   "<image_inactive>q.png</image_inactive>"
                                   "<image_unknown>missing.png</image_unknown><w>10</w><h>10</h></component>");
    QScopedPointer<Item> item(fx->make(2));
    item->load(doc.documentElement());
    const FrameUpdater *f = item->frame();
    QVERIFY(f->image_active.fromProject);
    QCOMPARE(centreColor(f->image_active.icon.pixmap(20, 20)), QColor(Qt::red));
    QVERIFY(!f->image_inactive.fromProject);
    QCOMPARE(centreColor(f->image_inactive.icon.pixmap(20, 20)), QColor(Qt::green));
    // A picture that cannot be found keeps its name and shows the no-icon picture.
    QCOMPARE(f->image_unknown.file, QString("missing.png"));
    QCOMPARE(f->image_unknown.icon.pixmap(40, 40).toImage(), QIcon(":/images/noicon").pixmap(40, 40).toImage());
    // The item itself draws the active picture.
    QCOMPARE(centreColor(item->pixmap()), QColor(Qt::red));

    // Saving lists every picture that can be packed from the project folder: the
    // one only in the picture folder is copied there, the missing one is left out.
    QDomDocument out;
    QStringList files;
    const QDomElement saved = saveItem(item.data(), out, &files);
    QCOMPARE(files, QStringList({"icons/project/p.png", "icons/project/q.png"}));
    QVERIFY(QFileInfo::exists(fx->path("icons/project/q.png")));
    // The name survives saving although the file is missing, so the reference is not lost when a
    // project is opened without its pictures.
    QCOMPARE(saved.firstChildElement("image_unknown").text(), QString("missing.png"));
}

void TestComponentXml::usedPictures()
{
    fx->picture("icons/project/same.png", Qt::red);
    // Three fields in two items name the same picture. Both saves append to one list that already
    // has an entry; that entry stays first and the picture is added once.
    QScopedPointer<Item> a(fx->make(2)), b(fx->make(4));
    a->frame()->image_active.file = "same.png";
    a->frame()->image_inactive.file = "same.png";
    b->frame()->image_unknown.file = "same.png";
    QStringList files{"background/project/bg.png"};
    QDomDocument doc;
    QDomElement root = doc.createElement("r");
    doc.appendChild(root);
    a->save(doc, appendElement(doc, root, "component", QString()), &files);
    b->save(doc, appendElement(doc, root, "component", QString()), &files);
    QCOMPARE(files, QStringList({"background/project/bg.png", "icons/project/same.png"}));
}

// Values that are not plain file names: each holds a path separator or is the parent folder
// itself.
void TestComponentXml::hostileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../outside.png";
    QTest::newRow("deep parent") << "../../../../tmp/outside.png";
    QTest::newRow("sub folder") << "sub/outside.png";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("backslash") << "..\\outside.png";
    QTest::newRow("absolute") << "/etc/passwd";
    // The picture dialog offers project pictures under this prefix, so the row checks that a name
    // starting with it still cannot lead out of the folder.
    QTest::newRow("project prefix then parent") << "project/../outside.png";
}

void TestComponentXml::hostileNames()
{
    QFETCH(QString, name);
    // A real picture where a path would lead, which must not be shown or packed.
    fx->picture("outside.png", Qt::red);
    fx->picture("icons/sub/outside.png", Qt::red);
    QDomDocument doc;
    QDomElement c = doc.createElement("component");
    doc.appendChild(c);
    appendElement(doc, c, "image_active", name);
    appendElement(doc, c, "w", 10);
    appendElement(doc, c, "h", 10);
    QScopedPointer<Item> item(fx->make(1));
    item->load(c);
    // Loading falls back to the no-icon picture, as for a missing file.
    QCOMPARE(item->frame()->image_active.icon.pixmap(40, 40).toImage(),
             QIcon(":/images/noicon").pixmap(40, 40).toImage());
    QVERIFY(!item->frame()->image_active.fromProject);

    QDomDocument out;
    QStringList files;
    const QDomElement saved = saveItem(item.data(), out, &files);
    // Saving writes the text back unchanged, but lists no file for it.
    QCOMPARE(saved.firstChildElement("image_active").text(), name); // kept as text
    QVERIFY(files.isEmpty());
    // save() copies pictures into the project folder when they are missing there, as picturesFound
    // shows. Here the folder has to stay empty, subfolders included.
    QCOMPARE(QDir(fx->path("icons/project")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList());
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here for the test to link.
QTEST_MAIN(TestComponentXml)
#include "tst_componentxml.moc"
