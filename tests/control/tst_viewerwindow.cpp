/*
 * Runs the viewer's main window against packages that each test builds in temporary folders, and
 * against a fake message server on a local port. A test fills the fixture with pages, items and
 * pictures, saves them as a package and opens it in a fresh window, then looks at the widgets, the
 * unpacked files, the error texts or the lines the server received. The fixture and the window are
 * members shared by the helpers, and both are made anew for every test and data row. Settings such
 * as the message port must be on the window before open() is called, because open() creates the
 * message client.
 */
#include "brokentext.h"
#include "droppingport.h"
#include "fakecontroller.h"
#include "frameupdater.h"
#include "kalvomsgclient.h"
#include "mainwindow.h"
#include "projectdocument.h"
#include "modalhelper.h"
#include "picturefiles.h"
#include "viewerfixture.h"

#include <QGraphicsView>
#include <QImageReader>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>
#include <algorithm>
#include <cmath>

// The viewer's window: opening a package saved like the designer saves it,
// and the link between its items and the controller's message server.
class TestViewerWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensPagesLocked();
    void unpacksPictures();
    void versionNote_data();
    void versionNote();
    void packageThatDoesNotOpen_data();
    void packageThatDoesNotOpen();
    void documentThatDoesNotRead_data();
    void documentThatDoesNotRead();
    void sizesBeyondTheBounds();
    void entriesThatAreNotPlainNames();
    void picturesNoLargerThanShown_data();
    void picturesNoLargerThanShown();
    void stretchedPicturesLookTheSame();
    void handMadePictures_data();
    void handMadePictures();
    void oneDecodeForEachSizeShown();
    void drawingsAsSharpAsShown_data();
    void drawingsAsSharpAsShown();
    void projectWithoutPages();
    void oneRefusedEntry();
    void documentSizeBound_data();
    void documentSizeBound();
    void pageIdsMadeUnique();
    void exitButtonInTheCorner();
    void valuesReachEveryPage();
    void clickSendsTheOpposite();
    void clickKeys_data();
    void clickKeys();
    void pageLinks();
    void refusedLoginToldOnce();
    void exitWhileAttemptsGoUnanswered();

private:
    // The standard project: three pages, the first with a background.
    void buildProject();
    // The default is the version the viewer gives as its own in the version note, so a project
    // saved without an argument opens without that note.
    QString saveProject(const QString &version = "2.01c");
    // The returned pointer stays owned by the window member and dangles after the next reset.
    MainWindow *openWindow(const QString &file);
    Item *itemBoundTo(Page *page, const QString &port) const;
    static QColor shown(Item *item);
    // A window whose message client is logged in to the fake server.
    MainWindow *connectedWindow(FakeMessageServer &server);

    // Declared before the window so that member destruction, which runs in reverse order, also
    // takes the window first, as cleanup() does.
    QScopedPointer<ViewerFixture> fx;
    QScopedPointer<MainWindow> window;
};

// Qt Test calls this before every test function and every data row, so no pages, files or settings
// of the fixture carry over. If the check fails, the test function is not run. The window stays
// null until a test opens one.
void TestViewerWindow::init()
{
    fx.reset(new ViewerFixture);
    QVERIFY(fx->dir.isValid());
}

void TestViewerWindow::cleanup()
{
    // The window goes first, since it works on files in folders that belong to the fixture.
    window.reset();
    fx.reset();
}

// Each picture has one plain colour, so a test can tell from a single pixel which one is shown:
// red for on, blue for off, green for the background. The page ids and ports used here are
// repeated literally in the tests and must change together with them.
void TestViewerWindow::buildProject()
{
    fx->designerPicture("icons/project/on.png", Qt::red);
    fx->designerPicture("icons/project/off.png", Qt::blue);
    fx->designerPicture("background/project/hall.png", Qt::green);

    Page *first = fx->addPage(QString::fromUtf8("Übersicht"), "AAAAAAAAAAAAAAA1");
    // The program folder is a static setting. hall.png exists in the designer's tree, so the
    // setting points there just while the background is set, and then returns to the viewer's
    // tree, where the window will unpack.
    PictureFolders::setProgramDir(fx->designerDir());
    first->setBackground("hall.png");
    PictureFolders::setProgramDir(fx->viewerDir());
    Item *lamp = fx->addItem(first, 4, "ITM_IN3_OUT0", 10, 10);
    lamp->frame()->image_active.file = "on.png";
    lamp->frame()->image_inactive.file = "off.png";
    // Without resource pictures an item shows only its own picture, and only
    // that can be clicked.
    fx->addItem(first, 0, QString(), 100, 10, "BBBBBBBBBBBBBBB2")->frame()->image_active.file = "off.png";
    // Bound to no port and no page, this item makes up the four that opensPagesLocked() counts on
    // the first page.
    fx->addItem(first, 1, QString(), 200, 10);
    fx->addItem(first, 7, "ITM_TEMP1_OUT0", 300, 10);

    Page *second = fx->addPage(QString::fromUtf8("Küche"), "BBBBBBBBBBBBBBB2");
    // Bound to the same port as the lamp on the first page but of another kind, so that a test can
    // see one report reach an item on a hidden page too.
    Item *other = fx->addItem(second, 2, "ITM_IN3_OUT0", 20, 20);
    other->frame()->image_active.file = "on.png";
    other->frame()->image_inactive.file = "off.png";
    fx->addItem(second, 0, QString(), 100, 100, "AAAAAAAAAAAAAAA1");

    Page *third = fx->addPage("Garten", "CCCCCCCCCCCCCCC3");
    fx->addItem(third, 3, "ITM_AND1_IN2", 30, 30);
}

// Gives an empty string when saving fails. The file name is fixed, so a test can open the same
// package again by its path, as exitButtonInTheCorner() does for its second window.
QString TestViewerWindow::saveProject(const QString &version)
{
    const QString file = fx->path("Haus.kvod");
    if (!fx->save(file, version))
        return QString();
    return file;
}

// Drops the result of open(), so it serves packages that fail as well as those that open. Tests
// that need the result, or another port, set up the window themselves. A window opened before is
// destroyed here.
MainWindow *TestViewerWindow::openWindow(const QString &file)
{
    window.reset(new MainWindow);
    window->messagePort = 1; // nothing listens: the client's attempts fail quietly
    window->open(file);
    return window.data();
}

// Gives the first item whose port matches exactly, or null. The callers use the result at once, so
// the port must be one that buildProject() put on that page.
Item *TestViewerWindow::itemBoundTo(Page *page, const QString &port) const
{
    for (Item *item : page->items()) {
        if (item->frame()->port == port)
            return item;
    }
    return nullptr;
}

// Takes the middle pixel, which is far from edges that scaling could have smoothed. An item
// without a picture gives an invalid colour, which equals none of the colours the tests expect.
QColor TestViewerWindow::shown(Item *item)
{
    const QImage image = item->pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

void TestViewerWindow::opensPagesLocked()
{
    buildProject();
    const QString file = saveProject();
    QVERIFY(!file.isEmpty());
    openWindow(file);
    // The saved version equals the viewer's, so not even the version note may appear.
    QCOMPARE(ViewerFixture::errorTexts(), QStringList());

    const QList<Page *> pages = window->pageList();
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages.at(0)->name(), QString::fromUtf8("Übersicht"));
    QCOMPARE(pages.at(1)->name(), QString::fromUtf8("Küche"));
    // The id is found both as the page's tool tip and through id(); pageIdsMadeUnique() relies on
    // the two being equal as well.
    QCOMPARE(pages.at(2)->toolTip(), QString("CCCCCCCCCCCCCCC3"));
    QCOMPARE(pages.at(2)->id(), QString("CCCCCCCCCCCCCCC3"));
    // The window is not shown here, so isVisible() would be false for all three pages. isHidden()
    // tells the page meant to be seen from those hidden explicitly.
    QVERIFY(!pages.at(0)->isHidden());
    QVERIFY(pages.at(1)->isHidden() && pages.at(2)->isHidden());
    QCOMPARE(pages.at(0)->items().size(), 4);

    for (Page *page : pages) {
        QCOMPARE(page->geometry(), QRect(0, 0, 640, 400));
        QCOMPARE(page->parentWidget(), window->centralWidget());
        QCOMPARE(page->styleSheet(), QString());
        QCOMPARE(page->view()->dragMode(), QGraphicsView::NoDrag);
        QCOMPARE(page->scene()->sceneRect(), QRectF(0, 0, 640, 400));
        for (Item *item : page->items()) {
            // None of the three flags may be left: an item that could be moved, selected or
            // focused would behave as it does in an editor.
            QVERIFY(!(item->flags() & (QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                       | QGraphicsItem::ItemIsFocusable)));
            QVERIFY(!item->isSelected());
            QVERIFY(item->loaded());
            // The comparison below works both ways: the two button classes must have the pointing
            // hand, and items of other classes must not.
            const bool button = qobject_cast<QObject *>(item) && (dynamic_cast<ItemButton *>(item)
                                                                   || dynamic_cast<ItemStateButton *>(item));
            QCOMPARE(item->hasCursor() && item->cursor().shape() == Qt::PointingHandCursor, button);
        }
    }
    // Items stand where the designer put them.
    QCOMPARE(itemBoundTo(pages.at(0), "ITM_IN3_OUT0")->pos(), QPointF(10, 10));
    // Equal minimum and maximum sizes fix the window to the page's 640 x 400.
    QCOMPARE(window->minimumSize(), QSize(640, 400));
    QCOMPARE(window->maximumSize(), QSize(640, 400));
    QCOMPARE(window->hostName(), QString("127.0.0.1"));
    QCOMPARE(window->userName(), QString("admin"));
    QVERIFY(window->messageClient());
    // As the window's child, the client is destroyed with it, so resetting the window also ends
    // the connection.
    QCOMPARE(window->messageClient()->parent(), window.data());
}

void TestViewerWindow::unpacksPictures()
{
    // Pictures of a project opened before are gone afterwards.
    QDir(fx->viewerDir()).mkpath("icons/project");
    QDir(fx->viewerDir()).mkpath("background/project");
    // Opening the temporary file for writing creates it empty, and its destructor closes it at the
    // end of the statement.
    QFile(fx->viewerDir() + "/icons/project/stale.png").open(QIODevice::WriteOnly);
    QFile(fx->viewerDir() + "/background/project/stale.png").open(QIODevice::WriteOnly);

    buildProject();
    openWindow(saveProject());
    // entryList() sorts by name, so off.png comes before on.png whatever the order in the package.
    // Comparing the whole list proves both that the new pictures arrived and that stale.png went.
    QCOMPARE(QDir(fx->viewerDir() + "/icons/project").entryList(QDir::Files), QStringList({"off.png", "on.png"}));
    QCOMPARE(QDir(fx->viewerDir() + "/background/project").entryList(QDir::Files), QStringList({"hall.png"}));
    // The item shows its unpacked picture: inactive until a value comes.
    Item *lamp = itemBoundTo(window->pageList().at(0), "ITM_IN3_OUT0");
    // Red is on.png, the lamp's image_active, and no report has come in yet. After a report of 0
    // the lamp turns blue, as valuesReachEveryPage() checks.
    QCOMPARE(shown(lamp), QColor(Qt::red));
    QVERIFY(window->pageList().at(0)->backgroundFile() == "hall.png");
}

// The versions are compared as exact text: another case, 2.01C for 2.01c, is enough to bring the
// note. For the missing version the note has nothing between its first quotes.
void TestViewerWindow::versionNote_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("note");
    const QString note = QString::fromUtf8("Hinweis:\n Diese Datei wurde mit der Version \"%1\" erstellt.\n\n"
                                           " Dies ist die Version \"2.01c\"\n\n"
                                           "Einige Funktionen können sich verändert haben!");
    QTest::newRow("same") << "2.01c" << QString();
    QTest::newRow("older") << "2.00" << note.arg("2.00");
    QTest::newRow("other case") << "2.01C" << note.arg("2.01C");
    QTest::newRow("missing") << QString() << note.arg("");
}

// The note is information, not a refusal. simplified() turns the line breaks and double spaces of
// the expected text into single spaces, to match what can be read back from the rich text.
void TestViewerWindow::versionNote()
{
    QFETCH(QString, version);
    QFETCH(QString, note);
    buildProject();
    openWindow(saveProject(version));
    // The error window shows the text as rich text, so only its words are compared.
    QCOMPARE(ViewerFixture::errorTexts(), note.isEmpty() ? QStringList() : QStringList({note.simplified()}));
    QCOMPARE(window->pageList().size(), 3); // opening goes on
}

void TestViewerWindow::packageThatDoesNotOpen_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a package") << QByteArray("<html>no package</html>\n");
    // A complete head whose table lists no entry. It has the form of a package, yet it must fail
    // like the other two rows.
    QTest::newRow("head only") << QByteArray("SOH\nVersion:2.01c\nSOFAT\nEOFAT\nEOH\n");
}

// A failed open must leave everything as it was: no pages, no message client and, above all, the
// pictures already unpacked. The window is made here rather than by openWindow() because the
// result of open() matters.
void TestViewerWindow::packageThatDoesNotOpen()
{
    QFETCH(QByteArray, bytes);
    const QString file = fx->path("broken.kvod");
    if (!bytes.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // This file stands for pictures of an earlier project. It would vanish if the folder were
    // cleared before the package is known to open.
    QDir(fx->viewerDir()).mkpath("icons/project");
    QFile(fx->viewerDir() + "/icons/project/keep.png").open(QIODevice::WriteOnly);
    window.reset(new MainWindow);
    QVERIFY(!window->open(file));
    QCOMPARE(ViewerFixture::errorTexts(), QStringList({QString::fromUtf8("Datei kann nicht geöffnet werden!")}));
    QVERIFY(window->pageList().isEmpty());
    QVERIFY(!window->messageClient());
    QVERIFY(QFile::exists(fx->viewerDir() + "/icons/project/keep.png"));
}

void TestViewerWindow::documentThatDoesNotRead_data()
{
    QTest::addColumn<QByteArray>("project"); // empty: the package has no document
    QTest::newRow("random bytes") << randomText(28);
    QTest::newRow("not XML") << QByteArray("pagex=640\npagey=400\n");
    QTest::newRow("cut off") << QByteArray("<KalvoVantDesignerProject><pagex>640</pagex><Pages><page>");
    // Well-formed, with a page size and a host in the usual places. A reader that did not check
    // the root's name would take them over, which the checks of hostName() and size() would show.
    QTest::newRow("another root") << QByteArray("<html><pagex>640</pagex><Connections><Connection><host>127.0.0.1"
                                                "</host></Connection></Connections></html>");
    // The root has the right name, so the depth is what must make this one fail.
    QTest::newRow("nested too deep") << deeplyNestedXml("KalvoVantDesignerProject").toLatin1();
    // The package still holds its picture entry, so its table is not empty, unlike the head-only
    // row of packageThatDoesNotOpen_data().
    QTest::newRow("no document") << QByteArray();
}

void TestViewerWindow::documentThatDoesNotRead()
{
    // The package itself opens; its document does not read. The viewer says
    // so, unpacks nothing and starts no message client.
    QFETCH(QByteArray, project);
    const QString file = fx->path("garbage.kvod");
    fx->designerPicture("icons/project/new.png", Qt::red);
    {
        // The block ends the writer's life before the window reads the file. waitForWriter() comes
        // after write(), so that the package is on disk in full by then.
        KVOFat fat(nullptr);
        QVERIFY(fat.open(file, true));
        fat.setHeader("Version", "2.01c");
        if (!project.isEmpty())
            fat.addString(QString::fromLatin1(project), "project");
        QVERIFY(fat.addFile(fx->designerDir() + "/icons/project/new.png", "icons/new.png"));
        fat.write();
        QVERIFY(ViewerFixture::waitForWriter(fat));
    }
    QDir(fx->viewerDir()).mkpath("icons/project");
    QFile(fx->viewerDir() + "/icons/project/keep.png").open(QIODevice::WriteOnly);
    window.reset(new MainWindow);
    // Taken before open() so that the check below can show that a refused document does not resize
    // the window, not even by the page width that some rows contain.
    const QSize sizeBefore = window->size();
    QVERIFY(!window->open(file));
    QCOMPARE(ViewerFixture::errorTexts(), QStringList({QString::fromUtf8("Datei kann nicht geöffnet werden!")}));
    QVERIFY(window->pageList().isEmpty());
    QVERIFY(!window->messageClient());
    QCOMPARE(window->hostName(), QString());
    QCOMPARE(window->size(), sizeBefore);
    QVERIFY(QFile::exists(fx->viewerDir() + "/icons/project/keep.png"));
    // The order is what counts here: the document has to be read before the folders are emptied
    // and filled. Otherwise keep.png would be gone or new.png would be there.
    QVERIFY(!QFile::exists(fx->viewerDir() + "/icons/project/new.png"));
}

void TestViewerWindow::sizesBeyondTheBounds()
{
    // A small package that asks for a page of two billion pixels each way and
    // for items of absurd sizes: everything is kept to the largest page.
    const QString file = fx->path("huge.kvod");
    QString components;
    // These end up as 1, 10000, 120 and 1: the negative one is raised to the smallest size, the
    // second is cut to the largest page, 120 is kept, and the last does not fit an int and reads
    // as 0.
    const QStringList widths{"-2147483648", "2000000000", "120", "99999999999"};
    for (const QString &w : widths) {
        components += "<component><x>2147483647</x><y>-2147483648</y><w>" + w
                      + "</w><h>2000000000</h><font_size>2000000000</font_size><type>Picture</type></component>";
    }
    const QString document = "<KalvoVantDesignerProject><pagex>2000000000</pagex><pagey>2000000000</pagey>"
                             "<Pages><page><name>Eins</name><id>AAAAAAAAAAAAAAA1</id><components>"
                             + components + "</components></page></Pages></KalvoVantDesignerProject>";
    {
        KVOFat fat(nullptr);
        QVERIFY(fat.open(file, true));
        fat.setHeader("Version", "2.01c");
        fat.addString(document, "project");
        fat.write();
        QVERIFY(ViewerFixture::waitForWriter(fat));
    }
    // The huge sizes are mere numbers in the text, so the file's own length gives no hint of them
    // and cannot serve as the bound.
    QVERIFY(QFileInfo(file).size() < 4096);
    openWindow(file);
    QCOMPARE(window->pageWidth(), 10000);
    QCOMPARE(window->pageHeight(), 10000);
    QCOMPARE(window->maximumSize(), QSize(10000, 10000));
    QCOMPARE(window->size(), QSize(10000, 10000));
    QCOMPARE(window->pageList().size(), 1);
    Page *page = window->pageList().first();
    QCOMPARE(page->scene()->sceneRect(), QRectF(0, 0, 10000, 10000));
    QList<int> itemWidths;
    for (Item *item : page->items()) {
        itemWidths << item->width();
        QCOMPARE(item->height(), 10000);
        QCOMPARE(item->frame()->fontSize, 1000);
        // QRectF::contains() counts the edges as inside, so an item moved back to exactly 10000 or
        // 0 passes.
        QVERIFY(page->scene()->sceneRect().contains(item->pos()));
    }
    // Sorted, so the check does not depend on the order in which the page hands out its items.
    std::sort(itemWidths.begin(), itemWidths.end());
    // A width that is no number reads as 0 and becomes the smallest size.
    QCOMPARE(itemWidths, QList<int>({1, 1, 120, 10000}));
}

void TestViewerWindow::entriesThatAreNotPlainNames()
{
    const QString file = fx->path("odd.kvod");
    // The three bytes are no real picture. Whether an entry is unpacked depends on its name here,
    // not on whether its content can be decoded.
    QFile picture(fx->path("p.png"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("png");
    picture.close();
    {
        KVOFat fat(nullptr);
        QVERIFY(fat.open(file, true));
        fat.setHeader("Version", "2.01c");
        // The document type names something other than the root element. The document must still
        // be accepted, since open() is expected to succeed below.
        fat.addString("<!DOCTYPE KalvoVantDesignerFile><KalvoVantDesignerProject/>", "project");
        fat.addFile(picture.fileName(), "icons/sub/lamp.png");
        // Joined to a folder's path, this name would mean the folder above it. It must be refused
        // just like the entry with a subfolder.
        fat.addFile(picture.fileName(), "icons/..");
        fat.addFile(picture.fileName(), "icons/lamp.png");
        fat.addFile(picture.fileName(), "background/hall.png");
        // Belongs to neither picture folder. It is passed over without a word: the box does not
        // list it, and no folder named other appears in the viewer's tree.
        fat.addFile(picture.fileName(), "other/x.png");
        fat.write();
        QVERIFY(ViewerFixture::waitForWriter(fat));
    }
    // Must exist before open(), because the box comes up during that call.
    ModalHelper modal;
    window.reset(new MainWindow);
    window->messagePort = 1;
    QVERIFY(window->open(file));
    // One box names them all, before the window shows.
    QCOMPARE(modal.count(), 1);
    QCOMPARE(modal.seen().at(0).text, QString::fromUtf8("Diese Dateien können nicht aus dem Package entpackt werden:\n"
                                                        "icons/sub/lamp.png\nicons/.."));
    // At this time the window is not shown yet, so the box has no parent.
    QVERIFY(!modal.seen().at(0).hasParent);
    QCOMPARE(QDir(fx->viewerDir() + "/icons/project").entryList(QDir::Files), QStringList({"lamp.png"}));
    QCOMPARE(QDir(fx->viewerDir() + "/background/project").entryList(QDir::Files), QStringList({"hall.png"}));
    QCOMPARE(QDir(fx->viewerDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"background", "icons"}));
}

void TestViewerWindow::picturesNoLargerThanShown_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("itemSize");
    QTest::addColumn<QSize>("source"); // what the item keeps to scale from
    QTest::addColumn<QSize>("kept");   // what it keeps to draw
    QTest::addColumn<QSize>("background");

    // The page is 640 x 400; an empty size is no picture at all.
    QTest::newRow("small in small") << QSize(8, 8) << QSize(40, 40) << QSize(8, 8) << QSize(40, 40) << QSize(8, 8);
    QTest::newRow("small stretched") << QSize(8, 8) << QSize(2000, 1500) << QSize(8, 8) << QSize(8, 8)
                                     << QSize(8, 8);
    // Traced: 2000 x 1000 shrunk to a twentieth is 100 x 50, the smallest size in proportion that
    // still covers 50 x 50, and from it the 50 x 50 to draw is made. The background has to fit
    // inside 640 x 400, so the width decides: factor 0.32 gives 640 x 320.
    QTest::newRow("large in small") << QSize(2000, 1000) << QSize(50, 50) << QSize(100, 50) << QSize(50, 50)
                                    << QSize(640, 320);
    // 72 million pixels, too many to decode at all: the item and the page both end up without a
    // picture, even though the item is small.
    QTest::newRow("over the budget") << QSize(9000, 8000) << QSize(40, 40) << QSize() << QSize() << QSize();
}

// Checks the sizes of what stays in memory, not how it looks. In the stretched row the item covers
// 2000 x 1500 but keeps 8 x 8 pixels, so the stretching is left to the painting.
void TestViewerWindow::picturesNoLargerThanShown()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, itemSize);
    QFETCH(QSize, source);
    QFETCH(QSize, kept);
    QFETCH(QSize, background);
    QVERIFY(writeLargePicture(fx->designerDir() + "/icons/project/pic.png", picture, Qt::red));
    QVERIFY(writeLargePicture(fx->designerDir() + "/background/project/pic.png", picture, Qt::green));
    // The test wrote these two files itself, so it names them for the fixture to put into the
    // package.
    fx->alsoPacked = QStringList{"icons/project/pic.png", "background/project/pic.png"};
    Page *page = fx->addPage("Eins", "AAAAAAAAAAAAAAA1");
    PictureFolders::setProgramDir(fx->designerDir());
    page->setBackground("pic.png");
    PictureFolders::setProgramDir(fx->viewerDir());
    Item *item = fx->addItem(page, 1, QString(), 5, 5);
    item->frame()->image_active.file = "pic.png";
    item->setSize(itemSize.width(), itemSize.height());
    openWindow(saveProject());

    // value(0) gives null for an empty list, where first() or at(0) would stop the program. The
    // check on the next line then reports the failure properly.
    const Page *shownPage = window->pageList().value(0);
    QVERIFY(shownPage);
    Item *shownItem = shownPage->items().value(0);
    QVERIFY(shownItem);
    // The area covered follows the item's size and not the kept pixmap, otherwise a stretched item
    // would shrink to its small picture. Without a picture the area is empty.
    QCOMPARE(shownItem->boundingRect(), QRectF(QPointF(), kept.isEmpty() ? QSizeF(0, 0) : QSizeF(itemSize)));
    // A null pixmap reports a size of 0 x 0, while a default QSize is -1 x -1, so an empty
    // expectation has to be translated before comparing. The list of background sizes needs the
    // opposite, since value(0) of an empty list is a default QSize.
    QCOMPARE(shownItem->sourcePicture().size(), source.isEmpty() ? QSize(0, 0) : source);
    QCOMPARE(shownItem->pixmap().size(), kept.isEmpty() ? QSize(0, 0) : kept);
    const QList<QSize> decoded = shownPage->backgroundIcon().availableSizes();
    QCOMPARE(decoded.value(0), background.isEmpty() ? QSize() : background);
    if (background.isEmpty())
        QCOMPARE(shownPage->scene()->backgroundBrush().style(), Qt::NoBrush);
}

void TestViewerWindow::handMadePictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("item");       // as the item decodes it; empty: none (the no-icon picture)
    QTest::addColumn<QSize>("background"); // on the 640 x 400 page; empty: none

    // The screen is square, so it becomes 40 x 40 in the item and, limited by the page's height,
    // 400 x 400 as the background.
    QTest::newRow("gif screen beyond its frame")
        << "pic.gif" << gifWithScreen(QSize(2048, 2048)) << QSize(40, 40) << QSize(400, 400);
    // The chunk's length field says 2147483647 bytes. The 16 x 16 picture itself is tiny, but it
    // is expected to be refused as a whole.
    QTest::newRow("png claiming a 2 GB text")
        << "pic.png" << pngWithChunk(largePng(QSize(16, 16)), "tEXt", 0x7fffffff, 2000) << QSize() << QSize();
    // The icon's directory says 16 x 16 while the picture inside is 2048 x 2048. A size taken from
    // the directory would be wrong, and no picture is the expected result.
    QTest::newRow("icon holding a larger png")
        << "pic.ico" << iconHolding(largePng(QSize(2048, 2048)), QSize(16, 16)) << QSize() << QSize();
    // The drawing's own size of 64 x 64 is harmless to look at; the cost sits in the embedded
    // picture of 72 million pixels.
    QTest::newRow("drawing holding a png over the budget")
        << "pic.svg" << drawingWith(QSize(64, 64), largePng(QSize(9000, 8000))) << QSize() << QSize();
}

// Puts the same bytes in both folders, so items and background are checked in one go, and uses
// three kinds of item because each must treat the file alike.
void TestViewerWindow::handMadePictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, item);
    QFETCH(QSize, background);
    for (const QString &folder : {QString("/icons/project/"), QString("/background/project/")}) {
        QFile file(fx->designerDir() + folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    fx->alsoPacked = QStringList{"icons/project/" + name, "background/project/" + name};
    Page *page = fx->addPage("Eins", "AAAAAAAAAAAAAAA1");
    PictureFolders::setProgramDir(fx->designerDir());
    page->setBackground(name);
    PictureFolders::setProgramDir(fx->viewerDir());
    for (int kind : {1, 2, 4}) {
        Item *added = fx->addItem(page, kind, QString(), 5, 5);
        added->frame()->image_active.file = name;
        added->setSize(40, 40);
    }
    openWindow(saveProject());

    const Page *shownPage = window->pageList().value(0);
    QVERIFY(shownPage);
    QCOMPARE(shownPage->items().size(), 3);
    // The viewer has no no-icon picture of its own: a missing one is none.
    for (Item *shown : shownPage->items())
        QCOMPARE(shown->frame()->image_active.icon.availableSizes(), item.isEmpty() ? QList<QSize>() : QList<QSize>{item});
    QCOMPARE(shownPage->backgroundIcon().availableSizes().value(0), background);
}

// Builds 20 items with two states each, 40 records of one file: the ten even items are 60 wide,
// the ten odd ones 40. Without sharing, the 2000 x 2000 picture would be decoded for each record.
void TestViewerWindow::oneDecodeForEachSizeShown()
{
    QVERIFY(writeLargePicture(fx->designerDir() + "/icons/project/pic.png", QSize(2000, 2000), Qt::red));
    fx->alsoPacked = QStringList{"icons/project/pic.png"};
    Page *page = fx->addPage("Eins", "AAAAAAAAAAAAAAA1");
    for (int i = 0; i < 20; ++i) {
        Item *item = fx->addItem(page, 2, QString(), 5 + i, 5);
        for (PictureRecord *record : {&item->frame()->image_active, &item->frame()->image_inactive})
            record->file = "pic.png";
        item->setSize(i % 2 ? 40 : 60, 40);
    }
    openWindow(saveProject());

    // The items of one size share one decoded picture, for every state.
    QHash<int, QSet<qint64>> decodes;
    // Pixmaps that share their data have the same cacheKey(), so a set with one key means one
    // decoded picture. The request of 1024 is larger than any item, and an icon does not scale up,
    // so it hands out the pixmap it holds instead of a scaled copy with a key of its own.
    for (Item *item : window->pageList().value(0)->items()) {
        for (const PictureRecord *record : {&item->frame()->image_active, &item->frame()->image_inactive})
            decodes[item->width()].insert(record->icon.pixmap(QSize(1024, 1024)).cacheKey());
    }
    // Two widths must be found at all, or the counts below would say nothing about sharing between
    // sizes.
    QCOMPARE(decodes.keys().size(), 2);
    QCOMPARE(decodes.value(40).size(), 1);
    QCOMPARE(decodes.value(60).size(), 1);
}

void TestViewerWindow::drawingsAsSharpAsShown_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("twice its size") << 128;
    QTest::newRow("beyond the kept size") << 600;
}

void TestViewerWindow::drawingsAsSharpAsShown()
{
    QFETCH(int, side);
    // Thin lines, which a stretched raster blurs.
    const QString path = fx->designerDir() + "/icons/project/pic.svg";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
               "<circle cx=\"32\" cy=\"32\" r=\"28\" fill=\"none\" stroke=\"black\" stroke-width=\"0.7\"/>"
               "<path d=\"M2 2 L62 60 M2 60 L62 2\" stroke=\"blue\" stroke-width=\"0.5\"/></svg>");
    file.close();
    fx->alsoPacked = QStringList{"icons/project/pic.svg"};
    // Larger than the usual page, so that the item of 600 x 600 fits on it.
    fx->pagex = 700;
    fx->pagey = 650;
    Page *page = fx->addPage("Eins", "AAAAAAAAAAAAAAA1");
    Item *item = fx->addItem(page, 1, QString(), 0, 0);
    item->frame()->image_active.file = "pic.svg";
    item->setSize(side, side);
    openWindow(saveProject());

    // The reference is the drawing rendered straight at the item's size. The scaled size has to be
    // set before read(), otherwise the reader would give 64 x 64 pixels.
    QImageReader direct(path);
    direct.setScaledSize(QSize(side, side));
    const QImage expected = direct.read().convertToFormat(QImage::Format_ARGB32);
    const QImage shown = window->pageList().value(0)->items().value(0)->pixmap().toImage().convertToFormat(
        QImage::Format_ARGB32);
    QCOMPARE(shown.size(), expected.size());
    // Keeps the greatest difference of any channel, alpha included, over all pixels. Up to 2 of
    // 255 levels pass as rounding; a raster stretched from 64 pixels would differ far more along
    // the thin lines. The number is printed on failure.
    int largest = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    QVERIFY2(largest <= 2, qPrintable(QString::number(largest)));
}

void TestViewerWindow::stretchedPicturesLookTheSame()
{
    // A pattern that each way of scaling smooths in its own way.
    QImage pattern(8, 8, QImage::Format_ARGB32);
    // The factors and the remainder by 256 make neighbours differ strongly, and the alpha runs
    // from 128 to 240, so blending is tested too. Pixel (7, 7), for example, gets 259, 371 and
    // 539, which become 3, 115 and 27.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            pattern.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y * 11) % 256, 128 + x * 16));
    }
    QVERIFY(pattern.save(fx->designerDir() + "/icons/project/pattern.png", "PNG"));
    fx->pagex = 700;
    fx->pagey = 650;
    Page *page = fx->addPage("Eins", "AAAAAAAAAAAAAAA1");
    // One item far larger than the 8 x 8 pattern and one moderately larger. They do not overlap
    // and both lie within the 700 x 650 page, so each area can be compared on its own.
    const QList<QRect> places = {{10, 10, 600, 620}, {620, 10, 60, 90}};
    for (const QRect &place : places) {
        Item *item = fx->addItem(page, 1, QString(), place.x(), place.y());
        item->frame()->image_active.file = "pattern.png";
        item->setSize(place.width(), place.height());
    }
    openWindow(saveProject());

    QImage shown(700, 650, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::white);
    // Copied before anything is painted, so both images start from the same white; the first
    // drawing on either one separates them.
    QImage expected = shown;
    {
        // The blocks end each painter before its image is read. Source and target rectangles are
        // equal, so the scene is rendered one to one.
        QPainter painter(&shown);
        window->pageList().value(0)->scene()->render(&painter, QRectF(shown.rect()), QRectF(shown.rect()));
    }
    {
        // Each item as the picture scaled to its size beforehand.
        QPainter painter(&expected);
        const QPixmap picture = QPixmap::fromImage(pattern);
        for (const QRect &place : places)
            painter.drawPixmap(place.topLeft(), picture.scaled(place.size(), Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation));
    }
    // The painter's smoothing and the scaler's round apart by a few levels.
    int largest = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor a = shown.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            largest = std::max({largest, qAbs(a.red() - b.red()), qAbs(a.green() - b.green()),
                            qAbs(a.blue() - b.blue())});
        }
    }
    QVERIFY2(largest <= 3, qPrintable(QString::number(largest)));
    // The small item is drawn as it was scaled: exactly.
    const QRect small = places.at(1);
    // No tolerance here: this item must come from a pixmap already scaled to 60 x 90, by the same
    // smooth scaling as the reference.
    QCOMPARE(shown.copy(small), expected.copy(small));
}

void TestViewerWindow::oneRefusedEntry()
{
    const QString file = fx->path("one.kvod");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Written by hand, byte for byte: the table gives name and size, and the data follows in table
    // order without separators. The document takes 27 bytes, and the x is the one byte of the
    // picture. A change to the document must change the 27 as well.
    out.write("SOH\nVersion:2.01c\nSOFAT\nproject|27\nicons/sub/a.png|1\nEOFAT\nEOH\n<KalvoVantDesignerProject/>x");
    out.close();
    ModalHelper modal;
    openWindow(file);
    QCOMPARE(modal.count(), 1);
    // A single refused entry gets a sentence of its own, unlike the list in
    // entriesThatAreNotPlainNames().
    QCOMPARE(modal.seen().at(0).text, QString("Die Datei \"icons/sub/a.png\" kann nicht aus dem Package entpackt werden!"));
}

void TestViewerWindow::documentSizeBound_data()
{
    // The document's data is small; only the table's sizes vary.
    QTest::addColumn<QList<qint64>>("sizes"); // of the "project" entries
    QTest::addColumn<bool>("opens");
    // Taken from the class, so the rows move along when the bound changes.
    const qint64 bound = ProjectDocument::maxDocumentBytes;
    QTest::newRow("at the bound") << QList<qint64>{bound} << true;
    QTest::newRow("one byte over") << QList<qint64>{bound + 1} << false;
    // Each entry alone is within the bound; it is their sum, one byte over, that must be refused.
    QTest::newRow("two entries over together") << QList<qint64>{bound, 1} << false;
}

void TestViewerWindow::documentSizeBound()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(bool, opens);
    const QString file = fx->path("big.kvod");
    // The picture entry comes first in the table, so its three bytes, new, stand first in the data
    // below. The document entries then claim far more bytes than the file has.
    QByteArray head = "SOH\nVersion:2.01c\nSOFAT\nicons/new.png|3\n";
    for (qint64 size : sizes)
        head += "project|" + QByteArray::number(size) + '\n';
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(head + "EOFAT\nEOH\nnew<KalvoVantDesignerProject><pagex>320</pagex></KalvoVantDesignerProject>");
    out.close();
    QDir(fx->viewerDir()).mkpath("icons/project");
    QFile(fx->viewerDir() + "/icons/project/keep.png").open(QIODevice::WriteOnly);

    window.reset(new MainWindow);
    window->messagePort = 1;
    QCOMPARE(window->open(file), opens);
    // 320 can only come from the document, so it proves that the few bytes present were read
    // although the table claims more. A refused package leaves the width at 0.
    QCOMPARE(window->pageWidth(), opens ? 320 : 0);
    QCOMPARE(window->messageClient() != nullptr, opens);
    // The old picture goes exactly when the package opens; a refused size must be noticed before
    // the folders are emptied.
    QCOMPARE(QFile::exists(fx->viewerDir() + "/icons/project/keep.png"), !opens);
    QCOMPARE(ViewerFixture::errorTexts(),
             opens ? QStringList() : QStringList({QString::fromUtf8("Datei kann nicht geöffnet werden!")}));
}

void TestViewerWindow::pageIdsMadeUnique()
{
    // Two pages of one id and two without: a link to the id shows one page,
    // the first of that id.
    fx->addPage("Eins", "SAME");
    // The link stands on the second page and names the id that this page shared. It must lead to
    // the first page, not back to its own.
    fx->addItem(fx->addPage("Zwei", "SAME"), 0, QString(), 10, 10, "SAME");
    fx->addPage("Drei", "");
    fx->addPage("Vier", "");
    openWindow(saveProject());
    const QList<Page *> pages = window->pageList();
    QCOMPARE(pages.size(), 4);
    QStringList ids;
    for (Page *page : pages) {
        ids << page->toolTip();
        QCOMPARE(page->id(), page->toolTip());
    }
    QCOMPARE(ids.first(), QString("SAME"));
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 4);
    // The first page keeps SAME, so links to it stay valid. The later ones, doubled or empty, get
    // a new id of 16 capital letters or digits.
    for (const QString &id : ids.mid(1))
        QVERIFY2(QRegularExpression("^[A-Z0-9]{16}$").match(id).hasMatch(), qPrintable(id));

    window->onChangePort("PAGE_" + pages.at(1)->items().at(0)->frame()->page_id);
    QList<bool> visible;
    for (Page *page : pages)
        visible << !page->isHidden();
    QCOMPARE(visible, QList<bool>({true, false, false, false}));
    // An empty id would fit pages three and four if theirs had been left empty. Since both got new
    // ids, neither may appear.
    window->onChangePort("PAGE_");
    QCOMPARE(pages.at(2)->isHidden(), true);
    QCOMPARE(pages.at(3)->isHidden(), true);
}

void TestViewerWindow::projectWithoutPages()
{
    // A document without pages and connection: nothing to show; the window still works.
    const QString file = fx->path("empty.kvod");
    {
        KVOFat fat(nullptr);
        QVERIFY(fat.open(file, true));
        fat.setHeader("Version", "2.01c");
        fat.addString("<KalvoVantDesignerProject/>", "project");
        fat.write();
        QVERIFY(ViewerFixture::waitForWriter(fat));
    }
    openWindow(file);
    QVERIFY(window->pageList().isEmpty());
    // The client is made even when the project names no connection; the host name is then empty.
    QVERIFY(window->messageClient());
    QCOMPARE(window->hostName(), QString());
    QCOMPARE(window->pageWidth(), 0);
    // With no page and no item to act on, both calls must simply return.
    window->onChangePort("PAGE_X");
    window->onReceived("IN3", 0, true, 1);
    // No page size: the window keeps a size at which it can be shown.
    QCOMPARE(window->minimumSize(), QSize(MainWindow::emptyWidth, MainWindow::emptyHeight));
    QCOMPARE(window->findChild<QPushButton *>("pushButton")->text(), QString("Exit"));
}

void TestViewerWindow::exitButtonInTheCorner()
{
    fx->pagex = 1024;
    fx->pagey = 300;
    fx->addPage("Eins", "AAAAAAAAAAAAAAA1");
    openWindow(saveProject());
    auto *button = window->findChild<QPushButton *>("pushButton");
    // A tenth of the width in both directions, put at the right edge: 1024 - 102.4 is 921.6, cut
    // to 921, and 102.4 is cut to 102. The page's height of 300 plays no part.
    QCOMPARE(button->geometry(), QRect(921, 0, 102, 102));
    QCOMPARE(button->text(), QString("Exit"));
    // Siblings are drawn in the order of this list, so the last child lies on top and stays
    // clickable above the pages.
    QCOMPARE(window->centralWidget()->children().last(), button); // raised above the pages

    // Full screen: the window covers the screen, the pages keep their size.
    window.reset(new MainWindow);
    window->messagePort = 1;
    // Has to be set before open(), which settles the window's geometry.
    window->fullscreen = true;
    window->open(fx->path("Haus.kvod"));
    button = window->findChild<QPushButton *>("pushButton");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(window->geometry().size(), screen.size());
    const int w = screen.width();
    // The same formula as above, now with the screen's width instead of the page's.
    QCOMPARE(button->geometry(), QRect(int(w - w * 0.1), 0, int(w * 0.1), int(w * 0.1)));
    QCOMPARE(window->pageList().first()->geometry(), QRect(0, 0, 1024, 300));

    QSignalSpy destroyed(window.data(), &QObject::destroyed);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    button->click();
    QTRY_VERIFY(!window->isVisible());
}

// Saves the fixture's project, opens it with the server's port and waits for the line S, which
// comes after the login and set-up lines. Gives null when it does not arrive, so callers wrap the
// call in QVERIFY. The server belongs to the calling test and is gone before cleanup() destroys
// the window.
MainWindow *TestViewerWindow::connectedWindow(FakeMessageServer &server)
{
    window.reset(new MainWindow);
    window->messagePort = server.port();
    window->open(saveProject());
    // Connect now rather than at the client's first tick a second later.
    window->messageClient()->reconnect();
    if (!server.waitForLine("S"))
        return nullptr;
    return window.data();
}

// A line such as POUT.IN3.0=0 is matched to the key ITM_IN3_OUT0: block IN3, output, number 0.
// Each item bound to that key follows, whether its page is shown or not.
void TestViewerWindow::valuesReachEveryPage()
{
    buildProject();
    FakeMessageServer server;
    QVERIFY(server.start());
    QVERIFY(connectedWindow(server));
    // The login and the set-up lines of the project's user.
    QCOMPARE(server.lines().mid(0, 6), QStringList({"N", "Ladmin=geheim", "", "CT60", "CD", "CB"}));

    Item *shownLamp = itemBoundTo(window->pageList().at(0), "ITM_IN3_OUT0");
    Item *hiddenLamp = itemBoundTo(window->pageList().at(1), "ITM_IN3_OUT0");
    Item *temperature = itemBoundTo(window->pageList().at(0), "ITM_TEMP1_OUT0");
    server.sendLine("POUT.IN3.0=0");
    // Waits for the lamp on the hidden page. The visible one is then compared without waiting, so
    // both must have changed with the same report.
    QTRY_COMPARE(shown(hiddenLamp), QColor(Qt::blue));
    QCOMPARE(shown(shownLamp), QColor(Qt::blue));
    // The default of true makes the check fail if the key is missing, instead of passing by
    // chance.
    QCOMPARE(window->portStateMap().value("ITM_IN3_OUT0", true), false);
    server.sendLine("POUT.IN3.0=1");
    QTRY_COMPARE(shown(hiddenLamp), QColor(Qt::red));
    QCOMPARE(shown(shownLamp), QColor(Qt::red));

    server.sendLine("POUT.TEMP1.0=21.34");
    // The text shows one decimal, so 21.34 becomes 21.3.
    QTRY_COMPARE(temperature->text(), QString("21.3"));
    // An input of the same block is another port.
    server.sendLine("PIN.IN3.0=0");
    // Waiting for the input's own entry proves that the line has been handled; only then does an
    // unchanged lamp mean anything.
    QTRY_VERIFY(window->portStateMap().contains("ITM_IN3_IN0"));
    QCOMPARE(shown(shownLamp), QColor(Qt::red));
    QCOMPARE(window->portStateMap().value("ITM_IN3_OUT0"), true);
}

// Uses real mouse clicks through the view, so the window must be on screen first. A click sends
// the opposite of the last reported state, and that state changes when the server reports, not
// when a line is sent.
void TestViewerWindow::clickSendsTheOpposite()
{
    buildProject();
    FakeMessageServer server;
    QVERIFY(server.start());
    QVERIFY(connectedWindow(server));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    Page *page = window->pageList().at(0);
    Item *lamp = itemBoundTo(page, "ITM_IN3_OUT0");
    const QPoint at = page->view()->mapFromScene(lamp->sceneBoundingRect().center());

    // Before any report every click switches on, and sending changes no state.
    QTest::mouseClick(page->view()->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(server.waitForLine("POUT.IN3.0=1"));
    // Without clearing, the next wait would be met at once by the line of the first click.
    server.clearLines();
    QTest::mouseClick(page->view()->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(server.waitForLine("POUT.IN3.0=1"));

    server.sendLine("POUT.IN3.0=1");
    QTRY_COMPARE(window->portStateMap().value("ITM_IN3_OUT0"), true);
    server.clearLines();
    QTest::mouseClick(page->view()->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(server.waitForLine("POUT.IN3.0=0"));
    // The click has sent 0, but the server has reported nothing new, so the map still says true.
    QCOMPARE(window->portStateMap().value("ITM_IN3_OUT0"), true);
}

void TestViewerWindow::clickKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line"); // empty: nothing is sent

    QTest::newRow("output") << "ITM_AND1_OUT2" << "POUT.AND1.2=1";
    // What decides is the part after the last underscore: OUT0 is an output, although the block is
    // called IN3.
    QTest::newRow("virtual input") << "ITM_IN3_OUT0" << "POUT.IN3.0=1";
    QTest::newRow("input") << "ITM_AND1_IN2" << QString();
    QTest::newRow("output without number") << "ITM_AND1_OUT" << QString();
    // The number must be the whole rest after OUT, plain and not negative: 2x and -1 send nothing
    // rather than a shortened or odd number.
    QTest::newRow("output with garbage") << "ITM_AND1_OUT2x" << QString();
    QTest::newRow("negative output") << "ITM_AND1_OUT-1" << QString();
    QTest::newRow("too short") << "ITM_AND1" << QString();
    QTest::newRow("bare") << "ITM" << QString();
    QTest::newRow("page without id") << "PAGE" << QString();
    QTest::newRow("other") << "FOO_AND1_OUT2" << QString();
    QTest::newRow("empty") << QString() << QString();
}

// Proves that nothing was sent without waiting for a timeout: a second key that does send follows
// on the same connection, and lines arrive in order. Whatever the first key sent must therefore
// stand before the marker.
void TestViewerWindow::clickKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, line);
    buildProject();
    FakeMessageServer server;
    QVERIFY(server.start());
    QVERIFY(connectedWindow(server));
    // Drops the login lines, so the list compared below holds just what the two keys caused.
    server.clearLines();
    window->onChangePort(key);
    window->onChangePort("ITM_END_OUT9"); // marks the end of what the key sent
    QVERIFY(server.waitForLine("POUT.END.9=1"));
    QCOMPARE(server.lines(), line.isEmpty() ? QStringList({"POUT.END.9=1"}) : QStringList({line, "POUT.END.9=1"}));
    // The key gets an entry in the map even when nothing is sent for it, the empty key included.
    QVERIFY(window->portStateMap().contains(key));
    QCOMPARE(window->pageList().at(0)->isHidden(), false);
}

void TestViewerWindow::pageLinks()
{
    buildProject();
    openWindow(saveProject());
    const QList<Page *> pages = window->pageList();
    // One flag for each page in the project's order, so a single comparison shows both which page
    // is up and that no second one is.
    auto visible = [&pages] {
        QList<bool> v;
        for (Page *p : pages)
            v << !p->isHidden();
        return v;
    };
    // A click on a page-change item on the shown page.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    Item *link = nullptr;
    for (Item *item : pages.at(0)->items()) {
        if (item->frame()->page_id == "BBBBBBBBBBBBBBB2")
            link = item;
    }
    QVERIFY(link);
    const QPoint at = pages.at(0)->view()->mapFromScene(link->sceneBoundingRect().center());
    QTest::mouseClick(pages.at(0)->view()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(visible(), QList<bool>({false, true, false}));

    window->onChangePort("PAGE_BBBBBBBBBBBBBBB2");
    // A link to the page already shown must not hide it.
    QCOMPARE(visible(), QList<bool>({false, true, false}));
    QCOMPARE(pages.at(1)->scene()->sceneRect(), QRectF(0, 0, 640, 400));
    window->onChangePort("PAGE_NOSUCHPAGE");
    // An unknown id hides all pages, and the next valid link must bring one back from that state.
    QCOMPARE(visible(), QList<bool>({false, false, false}));
    window->onChangePort("PAGE_CCCCCCCCCCCCCCC3");
    QCOMPARE(visible(), QList<bool>({false, false, true}));
}

void TestViewerWindow::refusedLoginToldOnce()
{
    buildProject();
    FakeMessageServer server;
    QVERIFY(server.start());
    // Differs from the password saved in the project, so the server refuses the login.
    server.setCredentials("admin", "anders");
    window.reset(new MainWindow);
    window->messagePort = server.port();
    window->open(saveProject());
    // Turns null when the client is destroyed, which a plain pointer could not tell.
    QPointer<KalvoMsgClient> client = window->messageClient();
    client->reconnect();

    // The user is told, and the client that would send the refused password
    // again at every retry is gone.
    QTRY_COMPARE(ViewerFixture::errorTexts(), QStringList({"Login an der MCU fehlgeschlagen!"}));
    QVERIFY(!window->messageClient());
    // The window has let go of the client already, but the object itself may be deleted in a later
    // turn of the event loop, hence the waiting.
    QTRY_VERIFY(client.isNull());
    // Makes sure the server has dealt with what was sent before the connections and login lines
    // are counted; both counts must have stayed at one.
    QVERIFY(server.roundTrip());
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(server.lines().count("Ladmin=geheim"), 1);
    // Clicks still work as far as they can: a page link switches, a port sends nothing.
    window->onChangePort("ITM_IN3_OUT0");
    // Switching pages needs no client, so it must still work after the client is gone.
    window->onChangePort("PAGE_CCCCCCCCCCCCCCC3");
    QVERIFY(!window->pageList().at(2)->isHidden());
}

void TestViewerWindow::exitWhileAttemptsGoUnanswered()
{
    buildProject();
    // A port on which a connection attempt gets no answer, unlike the closed port of openWindow(),
    // where attempts fail quickly.
    const DroppingPort dropping;
    window.reset(new MainWindow);
    window->messagePort = dropping;
    window->open(saveProject());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    KalvoMsgClient *client = window->messageClient();
    QSignalSpy errors(client, &KalvoMsgClient::error);

    // The attempt runs on while the window goes on: Exit is taken at once.
    client->reconnect();
    // reconnect() must return while the attempt is still running, and no error may have been
    // reported by then.
    QVERIFY(client->isConnecting());
    QCOMPARE(errors.count(), 0);
    window->findChild<QPushButton *>("pushButton")->click();
    // Checked directly and not with QTRY_VERIFY: the window has to be closed when click() returns,
    // without waiting for the attempt to end.
    QVERIFY(!window->isVisible());
}

// The class with Q_OBJECT is declared in this source file, so its generated meta-object code has
// to be included after it; without that include the program would not link.
QTEST_MAIN(TestViewerWindow)
#include "tst_viewerwindow.moc"
