/*
 * Drives the designer's main window through saving and opening project packages and checks files,
 * window state and messages afterwards. Saved packages are read back through KVOFat or a second
 * MainWindow, while packages for the error cases are built by hand with writePackage or
 * writeRawPackage and given to open(). Picture folders are shared between windows and a new
 * MainWindow(true) empties them, so a test puts pictures there after constructing its window.
 * Error messages collect until takeErrorMessages() takes them, so each comparison covers what was
 * reported since the last take. Package files go into a temporary folder that init() makes and
 * cleanup() removes for every test.
 */
#include "brokentext.h"
#include "designerapp.h"
#include "designertestcase.h"
#include "designertestutil.h"
#include "mainwindow.h"

#include "frameupdater.h"
#include "item.h"
#include "kvofat.h"
#include "modules.h"
#include "page.h"
#include "picturefiles.h"
#include "picturefile.h"
#include "picturefolders.h"
#include "projectdocument.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Creates the parent folder first, because QImage::save does not make folders. A failing QVERIFY
// returns from this helper only: the test is marked as failed, but the caller runs on.
void writePicture(const QString &path, QColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
}

// A file that cannot be opened gives the same empty array as an empty file, so comparing with
// known content also proves that the file exists.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// One file of a package under construction. The name is the full entry name with its folder part,
// such as "icons/lamp.png", and is written as given, so tests can also use names that open()
// refuses.
struct Entry
{
    QString name;
    QByteArray bytes;
};

// Writes a package the way the designer reads it, with the given header
// version (none for a null text) and entries.
void writePackage(const QString &path, const QString &version, const QList<Entry> &entries)
{
    KVOFat fat;
    QVERIFY(fat.open(path, true));
    // Tests for null, not for empty: a null version leaves the header line out, while an empty but
    // non-null text would still set it.
    if (!version.isNull())
        fat.setHeader(QStringLiteral("Version"), version);
    // Removed with its files when this function returns, so it is declared outside the loop and
    // the wait at the end comes before its removal.
    QTemporaryDir sources;
    int n = 0;
    for (const Entry &entry : entries) {
        // The sources are called 0, 1, 2 and so on, so that entry names which are no usable file
        // names, such as "icons/", exist only inside the package.
        const QString source = sources.path() + QStringLiteral("/%1").arg(n++);
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry.bytes);
        // Closing flushes the buffered bytes to disk before the package takes the file.
        file.close();
        QVERIFY(fat.addFile(source, entry.name));
    }
    QVERIFY(fat.write());
    // The caller opens the package right after this function, and the source files vanish with it,
    // so the writer has to be finished before the return.
    fat.writer()->wait();
}

// Wraps the body in the root element as it stands, without escaping, so the caller passes markup.
// The bytes are Latin-1, as in saved documents, and a character outside Latin-1 would turn into
// "?".
QByteArray projectText(const QString &body)
{
    return (QStringLiteral("<!DOCTYPE KalvoVantDesignerFile>\n<KalvoVantDesignerProject>\n") + body
            + QStringLiteral("</KalvoVantDesignerProject>\n"))
        .toLatin1();
}

// A package written byte for byte, so that its head can announce sizes its
// data does not hold: the given table lines, then the data.
void writeRawPackage(const QString &path, const QByteArray &table, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // EOFAT follows the table directly, so every table line passed in must end with its own
    // newline, as in "icons/new.png|3\n".
    file.write("SOH\nVersion:2.01c\nSOFAT\n" + table + "EOFAT\nEOH\n" + data);
}

// The ids of the pages in the package's document, in document order.
QStringList documentPageIds(const QString &path)
{
    // A package that does not open or parse gives one marker text instead of an empty list, so it
    // cannot be taken for a document without pages. A page without an id element contributes an
    // empty text.
    KVOFat fat;
    QDomDocument doc;
    if (!fat.open(path, false) || !doc.setContent(fat.read(QStringLiteral("project"))))
        return {QStringLiteral("no document")};
    QStringList ids;
    const QDomNodeList pages = doc.documentElement().firstChildElement(QStringLiteral("Pages")).childNodes();
    for (int i = 0; i < pages.count(); ++i)
        ids << pages.at(i).firstChildElement(QStringLiteral("id")).text();
    return ids;
}

// Gives the names in the order listEntries() reports them, and an empty list when the package does
// not open. The tests expect at least "project", so an unopened package fails their comparison.
QStringList entryNames(const QString &path)
{
    KVOFat fat;
    QStringList names;
    if (fat.open(path, false))
        fat.listEntries(&names);
    return names;
}

// An item is told apart by the class of its frame: the meta object gives the class name at run
// time, and "Frame" is cut out wherever it stands, which leaves names like "ItemText".
QString kindOf(Item *item)
{
    return QString::fromLatin1(item->frame()->metaObject()->className()).remove(QStringLiteral("Frame"));
}

} // namespace

// Runs each test between init() and cleanup(), with the temporary folder as the only state held
// here. A slot ending in _data fills the table for the slot of the same name, which then runs once
// per row and reads its columns with QFETCH.
class TestDesignerProject : public DesignerTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void projectName_data();
    void projectName();
    void roundTrip();
    void packageLayout();
    void documentLayout();
    void emptyProject();
    void missingPicturesAreNamed();
    void picturesOverTheBudgetArePacked();
    void failedPicturesAreReadOnce();
    void picturesInFoldersAreNamed_data();
    void picturesInFoldersAreNamed();
    void temporarySaveKeepsName();
    void saveReplacesPackage();
    void saveCannotOpen_data();
    void saveCannotOpen();
    void failingSaveKeepsOldPackage();
    void saveRepaintsAndRunsNothingElse();
    void versionNote_data();
    void versionNote();
    void extraction();
    void unreadablePackage();
    void documentEdgeCases();
    void documentThatDoesNotRead_data();
    void documentThatDoesNotRead();
    void sizesBeyondTheBounds();
    void documentSizeBound_data();
    void documentSizeBound();
    void pageIdsMadeUnique();

private:
    // Valid only between init() and cleanup(), as m_files is null outside them. It only joins
    // names and creates nothing, so a sub folder in the name need not exist.
    QString path(const QString &name) const { return m_files->path() + QLatin1Char('/') + name; }
    QTemporaryDir *m_files = nullptr;
};

// The base class sets up first, then the test gets an empty folder of its own.
void TestDesignerProject::init()
{
    DesignerTestCase::init();
    m_files = new QTemporaryDir;
}

void TestDesignerProject::cleanup()
{
    // Takes the messages the test did not look at, so that they do not remain for the next one.
    takeErrorMessages();
    DesignerTestCase::cleanup();
    // Deleting the QTemporaryDir also deletes the packages in it.
    delete m_files;
    m_files = nullptr;
}

// The name runs from behind the last slash or backslash up to the first dot after it.
// "D:/Haus.alt.kvod" gives "Haus" and not "Haus.alt", while the dot in "/tmp/v1.2/Haus" does not
// count because it belongs to a folder. Nothing between the separator and the dot gives an empty
// name.
void TestDesignerProject::projectName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("two dots") << "D:/Haus.alt.kvod" << "Haus";
    QTest::newRow("unix path") << "/home/user/Wohnung.kvod" << "Wohnung";
    QTest::newRow("backslashes") << "C:\\Projekte\\Garten.kvod" << "Garten";
    QTest::newRow("dot in a folder") << "/tmp/v1.2/Haus" << "Haus";
    QTest::newRow("no folder, no dot") << "Haus" << "Haus";
    QTest::newRow("leading dot") << "/tmp/.kvod" << "";
    QTest::newRow("ends with a slash") << "/tmp/" << "";
}

void TestDesignerProject::projectName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(MainWindow::projectNameFromPath(path), name);
}

// Saves a project with umlauts, two modules, two pages and three kinds of items, destroys that
// window and compares what a second window loads. The first window has to be gone by then, so that
// nothing can come from anywhere but the package and the refilled folders.
void TestDesignerProject::roundTrip()
{
    auto *saving = new MainWindow(true); // empties the picture folders
    writePicture(PictureFolders::iconsProject() + QStringLiteral("/lamp.png"), Qt::yellow);
    writePicture(PictureFolders::iconsProject() + QStringLiteral("/lamp_off.png"), Qt::gray);
    writePicture(PictureFolders::backgroundProject() + QStringLiteral("/wall.png"), Qt::blue);
    // The bytes are kept in memory because the second window deletes these files before the open
    // brings them back.
    const QByteArray lamp = fileBytes(PictureFolders::iconsProject() + QStringLiteral("/lamp.png"));
    const QByteArray wall = fileBytes(PictureFolders::backgroundProject() + QStringLiteral("/wall.png"));

    QString firstId;
    {
        MainWindow &w = *saving;
        w.ready = true;
        w.pagex = 800;
        w.pagey = 480;
        w.host = QStringLiteral("127.0.0.1");
        w.port = 8080;
        w.username = QStringLiteral("bärbel");
        w.password = QStringLiteral("pässwort");
        auto *module = new Module(QStringLiteral("Küchenlicht"), QStringLiteral("B7"), QStringLiteral("OUT8"), 7,
                                  QStringLiteral("Küche"));
        module->addPort(QStringLiteral("Decke"), 0, 0, QStringLiteral("A"));
        module->addPort(QStringLiteral("Wand"), 1, 0, QStringLiteral("A"));
        // A negative bus id must survive the trip too, and this module has no room.
        auto *virtualIn = new Module(QStringLiteral("Virtual Inputs"), QStringLiteral("IN"), QStringLiteral("IN"), -1,
                                     QString());
        virtualIn->addPort(QStringLiteral("Taster"), 0, 0, QString());
        w.modules << module << virtualIn;

        // Adding pages leaves the first tab current: the buttons pressed below put their items on
        // pages[0].
        w.on_menuPageAdd_triggered();
        w.on_menuPageAdd_triggered();
        w.pages[0]->setName(QStringLiteral("Küche & Bad"));
        w.pages[0]->setBackground(QStringLiteral("wall.png"));
        // Both pages share one background file, which the package needs to hold only once.
        w.pages[1]->setBackground(QStringLiteral("wall.png"));
        firstId = w.pages[0]->id();

        w.on_pushButtonAddStatePicture_clicked();
        // The newest item stands at index 0, so the item just added is fetched this way after each
        // button.
        Item *state = w.pages[0]->items()[0];
        state->setPos(30, 40);
        state->frame()->image_active.file = QStringLiteral("lamp.png");
        state->frame()->image_inactive.file = QStringLiteral("lamp_off.png");
        // The port is stored by key, not by pointer. The key of the second port, number 1 of
        // module B7, is "ITM_B7_OUT1", which the loaded item is compared with below.
        state->frame()->port = module->ports()[1]->key();
        w.on_pushButtonAddText_clicked();
        Item *text = w.pages[0]->items()[0];
        text->frame()->text_active = QStringLiteral("Wärme");
        text->setPos(120, 60);
        w.on_pushButtonAddPageChange_clicked();
        Item *link = w.pages[0]->items()[0];
        // A link names its target by the page's id with "PAGE_" in front, so the page must keep
        // its id through save and open for the link to work.
        link->frame()->page_id = QStringLiteral("PAGE_") + firstId;
        link->setPos(200, 100);

        // With false as the second argument the save counts as the project's own file, so
        // projectName follows the path: "Haus.alt.kvod" gives "Haus".
        QVERIFY(w.save(path(QStringLiteral("Haus.alt.kvod")), false));
        QCOMPARE(w.projectName, QStringLiteral("Haus"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Speichern: 100 %"));
        // A finished save leaves no partial file beside the package.
        QVERIFY(!QFile::exists(path(QStringLiteral("Haus.alt.kvod.~part"))));
        delete saving;
    }

    // A new window empties the picture folders; the open refills them.
    MainWindow w(true);
    // Proves that the folder really is empty, as otherwise the comparisons after the open could
    // pass on leftover files.
    QVERIFY(!QFile::exists(PictureFolders::iconsProject() + QStringLiteral("/lamp.png")));
    QVERIFY(w.open(path(QStringLiteral("Haus.alt.kvod"))));
    QCOMPARE(takeErrorMessages(), QStringList()); // same version: no note
    QVERIFY(w.ready);
    QCOMPARE(w.projectName, QStringLiteral("Haus"));
    // Equal bytes, not just equal pixels: pictures are packed and unpacked without being encoded
    // again.
    QCOMPARE(fileBytes(PictureFolders::iconsProject() + QStringLiteral("/lamp.png")), lamp);
    QVERIFY(QFile::exists(PictureFolders::iconsProject() + QStringLiteral("/lamp_off.png")));
    QCOMPARE(fileBytes(PictureFolders::backgroundProject() + QStringLiteral("/wall.png")), wall);

    QCOMPARE(w.pagex, 800);
    QCOMPARE(w.pagey, 480);
    QCOMPARE(w.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(w.port, 8080);
    QCOMPARE(w.username, QStringLiteral("bärbel"));
    QCOMPARE(w.password, QStringLiteral("pässwort"));
    QCOMPARE(w.modules.size(), 2);
    QCOMPARE(w.modules[0]->name(), QStringLiteral("Küchenlicht"));
    QCOMPARE(w.modules[0]->room(), QStringLiteral("Küche"));
    QCOMPARE(w.modules[0]->busid(), 7);
    QCOMPARE(w.modules[0]->ports().size(), 2);
    QCOMPARE(w.modules[0]->ports()[1]->name(), QStringLiteral("Wand"));
    QCOMPARE(w.modules[1]->busid(), -1);
    // The key is put together anew from the loaded module and port, so it shows that the ids came
    // back usable.
    QCOMPARE(w.modules[1]->ports()[0]->key(), QStringLiteral("ITM_IN1_OUT0"));

    QCOMPARE(w.pages.size(), 2);
    QTabWidget *tabs = w.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Küche & Bad"));
    // Loading ends with the first page in front, although the second was added after it.
    QCOMPARE(tabs->currentIndex(), 0);
    Page *page = w.pages[0];
    QCOMPARE(page->id(), firstId);
    QCOMPARE(page->toolTip(), firstId);
    QCOMPARE(page->backgroundFile(), QStringLiteral("wall.png"));
    // The scene takes its size from the loaded pagex and pagey, not from the defaults of a new
    // window.
    QCOMPARE(page->scene()->sceneRect(), QRectF(0, 0, 800, 480));
    // Newest first, as while saving: the link was added last and comes at index 0, the state
    // picture was added first and comes last. The stacking order therefore survives the trip.
    const QList<Item *> items = page->items();
    QCOMPARE(items.size(), 3);
    QCOMPARE(kindOf(items[0]), QStringLiteral("ItemPageChange"));
    QCOMPARE(items[0]->pos(), QPointF(200, 100));
    QCOMPARE(items[0]->frame()->page_id, QStringLiteral("PAGE_") + firstId);
    QCOMPARE(kindOf(items[1]), QStringLiteral("ItemText"));
    QCOMPARE(items[1]->frame()->text_active, QStringLiteral("Wärme"));
    QCOMPARE(kindOf(items[2]), QStringLiteral("ItemStatePicture"));
    QCOMPARE(items[2]->pos(), QPointF(30, 40));
    QCOMPARE(items[2]->frame()->image_active.file, QStringLiteral("lamp.png"));
    QCOMPARE(items[2]->frame()->port, QStringLiteral("ITM_B7_OUT1"));
    for (Item *item : items) {
        QVERIFY(item->loaded());
        QVERIFY(!item->isSelected());
    }
    QVERIFY(w.pages[1]->items().isEmpty());
}

// Uses lamp.png eight times (two pages, two items each, two states each) and wall.png twice, then
// checks that each is packed once. After that it checks the head of the package line by line.
void TestDesignerProject::packageLayout()
{
    MainWindow w(true);
    writePicture(PictureFolders::iconsProject() + QStringLiteral("/lamp.png"), Qt::yellow);
    writePicture(PictureFolders::backgroundProject() + QStringLiteral("/wall.png"), Qt::blue);
    for (int p = 0; p < 2; ++p) {
        w.on_menuPageAdd_triggered();
        w.pages[p]->setBackground(QStringLiteral("wall.png"));
        // The add buttons work on the current tab, so page p is brought to the front before its
        // items are added.
        w.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(p);
        w.on_pushButtonAddPicture_clicked();
        w.on_pushButtonAddStateButton_clicked();
        for (Item *item : w.pages[p]->items()) {
            item->frame()->image_active.file = QStringLiteral("lamp.png");
            item->frame()->image_unknown.file = QStringLiteral("lamp.png");
        }
    }
    const QString file = path(QStringLiteral("p.kvod"));
    QVERIFY(w.save(file, false));

    // One entry per used picture, the project first.
    QCOMPARE(entryNames(file), (QStringList{"project", "icons/lamp.png", "background/wall.png"}));
    const QByteArray bytes = fileBytes(file);
    // The 4 is the length of "EOH\n", so the head includes its closing line and none of the data
    // behind it.
    const QByteArray head = bytes.left(bytes.indexOf("EOH\n") + 4);
    const QList<QByteArray> lines = head.split('\n');
    QCOMPARE(lines[0], QByteArray("SOH"));
    QCOMPARE(lines[1], QByteArray("CompileDate:Jul  8 2015"));
    QCOMPARE(lines[2], QByteArray("CompileTime:10:56:15"));
    // The first 13 characters are "SaveDateTime:". The time differs with each run, so only its
    // format is checked, while the other head lines are compared as fixed texts.
    QVERIFY(QDateTime::fromString(QString::fromLatin1(lines[3].mid(13)), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    QVERIFY(lines[3].startsWith("SaveDateTime:"));
    QCOMPARE(lines[4], QByteArray("Version:2.01c"));
    QCOMPARE(lines[5], QByteArray("SOFAT"));
    QVERIFY(lines[6].startsWith("project|"));
}

// Compares the raw text of the saved document, including element order and the indent of one space
// per level. The page size, the port and the login are not set here, so the expected values for
// them are the defaults of a new window.
void TestDesignerProject::documentLayout()
{
    MainWindow w(true);
    w.host = QStringLiteral("127.0.0.1");
    auto *module = new Module(QStringLiteral("Licht"), QStringLiteral("B1"), QStringLiteral("OUT8"), 1,
                              QStringLiteral("Flur"));
    module->addPort(QStringLiteral("Decke"), 2, 0, QStringLiteral("A"));
    w.modules << module;
    w.on_menuPageAdd_triggered();
    // The first two special letters fit into Latin-1, the euro sign does not. In the expected text
    // below the literal is split after \xdf, because the compiler would otherwise read the
    // following "e" as another hex digit.
    w.pages[0]->setName(QStringLiteral("Grüße €"));
    const QString file = path(QStringLiteral("doc.kvod"));
    QVERIFY(w.save(file, false));

    KVOFat fat;
    QVERIFY(fat.open(file, false));
    // Read as bytes and not through QDomDocument, since parsing would hide the encoding and the
    // white space.
    const QByteArray text = fat.read(QStringLiteral("project"));
    QVERIFY(text.startsWith("<!DOCTYPE KalvoVantDesignerFile>\n<KalvoVantDesignerProject>\n <pagex>320</pagex>\n"
                            " <pagey>240</pagey>\n <TypeInfo>\n  <Version>2.01c</Version>\n"
                            "  <CompileDate>Jul  8 2015</CompileDate>\n  <CompileTime>10:56:15</CompileTime>\n"
                            "  <SaveDateTime>"));
    // Latin-1, one byte per character; what Latin-1 cannot hold becomes "?".
    QVERIFY(text.contains("<name>Gr\xfc\xdf" "e ?</name>"));
    QVERIFY(text.contains(" <Connections>\n  <Connection type=\"KalvoVANTConnection\">\n"
                          "   <host>127.0.0.1</host>\n   <port>80</port>\n   <password>wobek</password>\n"
                          "   <username>wobek</username>\n   <name>localConnection</name>\n   <modules>\n"
                          "    <module>\n     <busid>1</busid>\n     <id>B1</id>\n"));
    QVERIFY(text.contains("   </modules>\n  </Connection>\n </Connections>\n <Pages>\n  <page>\n"));
    QVERIFY(text.endsWith("</Pages>\n</KalvoVantDesignerProject>\n"));
}

// A window without pages still saves a complete package: the document is its only entry, and the
// page list is written as an empty element instead of being left out.
void TestDesignerProject::emptyProject()
{
    MainWindow w(true);
    const QString file = path(QStringLiteral("empty.kvod"));
    QVERIFY(w.save(file, false));
    QCOMPARE(entryNames(file), QStringList{"project"});
    KVOFat fat;
    QVERIFY(fat.open(file, false));
    QVERIFY(fat.read(QStringLiteral("project")).contains(" <Pages/>\n"));
}

// A missing picture does not fail the save. It is left out of the package and named in one
// message: backgrounds come before icons, and fehlt.png appears once although two states use it.
void TestDesignerProject::missingPicturesAreNamed()
{
    MainWindow w(true);
    writePicture(PictureFolders::iconsProject() + QStringLiteral("/lamp.png"), Qt::yellow);
    w.on_menuPageAdd_triggered();
    w.pages[0]->setBackground(QStringLiteral("weg.png"));
    w.on_pushButtonAddStatePicture_clicked();
    FrameUpdater *frame = w.pages[0]->items()[0]->frame();
    frame->image_active.file = QStringLiteral("lamp.png");
    frame->image_inactive.file = QStringLiteral("fehlt.png");
    frame->image_unknown.file = QStringLiteral("fehlt.png");
    const QString file = path(QStringLiteral("Haus.kvod"));
    // Setting names of missing pictures reports nothing by itself, so the message taken below
    // comes from the save.
    QVERIFY(takeErrorMessages().isEmpty());

    QVERIFY(w.save(file, false));
    QCOMPARE(w.windowTitle(), QStringLiteral("Speichern: 100 %"));
    QCOMPARE(entryNames(file), QStringList({"project", "icons/lamp.png"}));
    QCOMPARE(takeErrorMessages(), QStringList{"Diese Bilder wurden nicht gefunden und fehlen im Projekt:\n"
                                              "background/project/weg.png\nicons/project/fehlt.png"});

    // With every picture at hand nothing is said.
    writePicture(PictureFolders::iconsProject() + QStringLiteral("/fehlt.png"), Qt::gray);
    // Both missing files now exist, and the second save to the same path has to look for them
    // again instead of remembering the first result.
    writePicture(PictureFolders::backgroundProject() + QStringLiteral("/weg.png"), Qt::blue);
    QVERIFY(w.save(file, false));
    QCOMPARE(takeErrorMessages(), QStringList());
}

void TestDesignerProject::picturesOverTheBudgetArePacked()
{
    // 9000 x 8000 pixels would take 288 MB decoded; the file is small.
    const QString big = path(QStringLiteral("big.png"));
    QVERIFY(writeLargePicture(big, QSize(9000, 8000), Qt::red));
    writePicture(path(QStringLiteral("small.png")), Qt::green);
    const QString file = path(QStringLiteral("Gross.kvod"));
    writePackage(file, QStringLiteral("2.01c"),
                 {{QStringLiteral("project"),
                   projectText(QStringLiteral(
                       "<pagex>640</pagex><pagey>400</pagey>\n"
                       "<Pages><page><name>Eins</name><background>big.png</background><components>"
                       "<component><w>40</w><h>40</h><image_active>big.png</image_active>"
                       "<image_inactive>small.png</image_inactive><type>StatePicture</type></component>"
                       "</components></page></Pages>\n"))},
                  {QStringLiteral("icons/big.png"), fileBytes(big)},
                  {QStringLiteral("icons/small.png"), fileBytes(path(QStringLiteral("small.png")))},
                  {QStringLiteral("background/big.png"), fileBytes(big)}});
    // Shown as missing, yet the project keeps them: the save copies their
    // bytes, and the reopened project has them still.
    const QString saved = path(QStringLiteral("Wieder.kvod"));
    // The first pass opens the hand-made package and writes the second file. The second pass opens
    // that file and saves over it, so the big picture goes through two full cycles.
    for (const QString &opened : {file, saved}) {
        MainWindow w(true);
        QVERIFY(w.open(opened));
        QCOMPARE(takeErrorMessages(), QStringList());
        Item *item = w.pages.value(0)->items().value(0);
        QVERIFY(item);
        // The item shows the built-in "no icon" picture, since the active state names the picture
        // that is over the budget.
        QCOMPARE(item->sourcePicture().toImage(), QPixmap(QStringLiteral(":/images/noicon")).toImage());
        // The background uses the same big picture; the page shows none in its place.
        QCOMPARE(w.pages[0]->scene()->backgroundBrush().style(), Qt::NoBrush);
        // The file in the folder is complete, although nothing on the page shows it. The next save
        // takes its bytes from there.
        QCOMPARE(fileBytes(PictureFolders::iconsProject() + QStringLiteral("/big.png")), fileBytes(big));

        QVERIFY(w.save(saved, false));
        QCOMPARE(entryNames(saved), QStringList({"project", "icons/big.png", "icons/small.png", "background/big.png"}));
        QCOMPARE(takeErrorMessages(), QStringList());
    }
}

void TestDesignerProject::failedPicturesAreReadOnce()
{
    // A drawing that holds a picture over the budget: its check fails.
    const QByteArray drawing = drawingWith(QSize(64, 64), largePng(QSize(9000, 8000)));
    // Each page names the drawing four times, once as background and in three states of an item,
    // which makes eight uses on two pages. The icon and the background are separate files,
    // although their content is the same.
    QString pages;
    for (const char *name : {"Eins", "Zwei"})
        pages += QStringLiteral("<page><name>%1</name><background>bad.svg</background><components>"
                                "<component><w>40</w><h>40</h><image_active>bad.svg</image_active>"
                                "<image_inactive>bad.svg</image_inactive><image_unknown>bad.svg</image_unknown>"
                                "<type>StatePicture</type></component></components></page>")
                     .arg(QLatin1String(name));
    const QString file = path(QStringLiteral("Schlecht.kvod"));
    writePackage(file, QStringLiteral("2.01c"),
                 {{QStringLiteral("project"),
                   projectText(QStringLiteral("<pagex>640</pagex><pagey>400</pagey>\n<Pages>") + pages
                               + QStringLiteral("</Pages>\n"))},
                  {QStringLiteral("icons/bad.svg"), drawing},
                  {QStringLiteral("background/bad.svg"), drawing}});
    MainWindow w(true);
    w.show();
    // The counter keeps running for the whole program, so only the difference to this start value
    // says anything about this window.
    const int before = PictureFile::fileReads();
    QVERIFY(w.open(file));
    // Eight uses of two files: each read once.
    QCOMPARE(PictureFile::fileReads() - before, 2);

    // Neither the other page nor a new width reads them again.
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(0);
    Item *item = w.pages.value(0)->items().value(0);
    QVERIFY(item);
    // Puts the item's own frame into the options area, so that its width field can be typed into
    // like a user would do it.
    item->showFrame(w.findChild<QFrame *>(QStringLiteral("frameOptions")));
    auto *width = item->frame()->findChild<QLineEdit *>(QStringLiteral("lineEditWidth"));
    QVERIFY(width);
    // The typed digits replace the selected text. Without the selection they would be added to the
    // old width.
    width->selectAll();
    // The text changes with every key, from 6 to 60 to 600, so the read count below also covers
    // the steps in between.
    QTest::keyClicks(width, QStringLiteral("600"));
    QCOMPARE(item->width(), 600);
    QCOMPARE(PictureFile::fileReads() - before, 2);
}

// A name that starts with "project/" is reported without doubling that folder, so the first two
// rows expect the same line. The ".." in the last row stays in the message as it was entered.
void TestDesignerProject::picturesInFoldersAreNamed_data()
{
    QTest::addColumn<QString>("icon");       // an item's active picture
    QTest::addColumn<QString>("background"); // the page's background
    QTest::addColumn<QString>("missing");    // the lines of the box after its heading
    QTest::newRow("sub folder") << "sub/lamp.png" << "" << "icons/project/sub/lamp.png";
    QTest::newRow("project and sub folder") << "project/sub/lamp.png" << "" << "icons/project/sub/lamp.png";
    QTest::newRow("background in a sub folder") << "" << "sub/wall.png" << "background/project/sub/wall.png";
    QTest::newRow("parent folder") << "../lamp.png" << "" << "icons/project/../lamp.png";
}

void TestDesignerProject::picturesInFoldersAreNamed()
{
    // The pictures are where their names lead, yet only plain file names
    // are packed: the others must be named.
    QFETCH(QString, icon);
    QFETCH(QString, background);
    QFETCH(QString, missing);
    MainWindow w(true);
    // Both folders get both pictures, so each row with a sub folder finds an existing file and the
    // folder in the name is the only reason for leaving it out.
    for (const QString &folder : {PictureFolders::iconsProject(), PictureFolders::backgroundProject()}) {
        writePicture(folder + QStringLiteral("/sub/lamp.png"), Qt::yellow);
        writePicture(folder + QStringLiteral("/sub/wall.png"), Qt::blue);
    }
    // The target of "../lamp.png": seen from the project's icon folder it lies one level up.
    writePicture(PictureFolders::icons() + QStringLiteral("/lamp.png"), Qt::yellow);
    w.on_menuPageAdd_triggered();
    // In each row one of the two names is empty, which means no picture, so exactly one line is
    // expected in the message.
    w.pages[0]->setBackground(background);
    w.on_pushButtonAddPicture_clicked();
    w.pages[0]->items()[0]->frame()->image_active.file = icon;
    const QString file = path(QStringLiteral("Haus.kvod"));

    QVERIFY(w.save(file, false));
    QCOMPARE(entryNames(file), QStringList{"project"});
    QCOMPARE(takeErrorMessages(),
             QStringList{QStringLiteral("Diese Bilder wurden nicht gefunden und fehlen im Projekt:\n") + missing});
}

// With true as the second argument the file is written as usual but projectName stays "Garten",
// where a normal save would have taken "temp" from the path.
void TestDesignerProject::temporarySaveKeepsName()
{
    MainWindow w(true);
    w.projectName = QStringLiteral("Garten");
    QVERIFY(w.save(m_dir->path() + QStringLiteral("/temp.~tmp"), true));
    QCOMPARE(w.projectName, QStringLiteral("Garten"));
    QCOMPARE(entryNames(m_dir->path() + QStringLiteral("/temp.~tmp")), QStringList{"project"});
}

// Saving twice to one path must leave only the second state. The reopened window finds one page,
// so nothing of the two-page package is left in what it reads.
void TestDesignerProject::saveReplacesPackage()
{
    const QString file = path(QStringLiteral("Haus.kvod"));
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    QVERIFY(w.save(file, false));
    w.on_actionPageDelete_triggered();
    QVERIFY(w.save(file, false));
    MainWindow reopened(true);
    QVERIFY(reopened.open(file));
    QCOMPARE(reopened.pages.size(), 1);
}

// A cancelled dialog and a path that cannot be written end alike: the same message appears, and
// the name and title stay those of a new window.
void TestDesignerProject::saveCannotOpen_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("file");
    QTest::newRow("save dialog cancelled") << true << QString();
    QTest::newRow("folder does not exist") << false << "missing/Haus.kvod";
}

void TestDesignerProject::saveCannotOpen()
{
    QFETCH(bool, dialog);
    QFETCH(QString, file);
    MainWindow w(true);
    if (dialog) {
        ModalHelper modal;
        // Set up before the save action, because the dialog comes up while that call is still
        // running.
        modal.reject();
        w.on_actionSave_triggered();
        QCOMPARE(seenModals(modal), QStringList{QStringLiteral("QFileDialog|Designer Datei Speichern")});
    } else {
        // Opening a file for writing does not create its folder, and "missing" is never made.
        QVERIFY(!w.save(path(file), false));
    }
    QCOMPARE(takeErrorMessages(), QStringList{QStringLiteral("Datei kann nicht zum schreiben geöffnet werden!")});
    QCOMPARE(w.projectName, QStringLiteral("newProject"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kalvo-VANT-Designer (Projekt  )"));
}

void TestDesignerProject::failingSaveKeepsOldPackage()
{
    const QString file = path(QStringLiteral("Haus.kvod"));
    {
        // The inner block closes the file, so that its content is on disk before the save starts.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the previous package");
    }
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_pushButtonAddPicture_clicked();
    // A picture that cannot be read when the writer reaches it.
    QVERIFY(QDir().mkpath(PictureFolders::iconsProject() + QStringLiteral("/broken.png")));
    // The name belongs to a folder: it exists, so it is not reported as missing, but it cannot be
    // read as a file. This lets the save begin and fail only while writing.
    w.pages[0]->items()[0]->frame()->image_active.file = QStringLiteral("broken.png");

    QVERIFY(!w.save(file, false));
    // The old file is unchanged to the last byte, so a save that breaks off must not have touched
    // it. The partial file has to be gone as well.
    QCOMPARE(fileBytes(file), QByteArray("the previous package"));
    QVERIFY(!QFile::exists(file + QStringLiteral(".~part")));
    // The title no longer shows the progress of the save, but the text of a window without a saved
    // project.
    QCOMPARE(w.windowTitle(), QStringLiteral("Kalvo-VANT-Designer (Projekt  )"));
    // The message names the package and the picture that failed it.
    QCOMPARE(takeErrorMessages(), QStringList{QStringLiteral("Die Datei \"") + file
                                              + QStringLiteral("\" konnte nicht gespeichert werden!\n"
                                                               "Dieses Bild kann nicht gelesen werden: "
                                                               "icons/project/broken.png")});
}

namespace {

// The window titles at which a widget painted.
class PaintWatch : public QObject
{
public:
    QStringList titles;
    // Not owned, and must be set before the filter is installed, as every paint event reads it.
    QWidget *window = nullptr;

protected:
    // Runs before the watched widget handles the event and notes the title at that moment.
    // Returning false passes the event on, so the widget still paints.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            titles << window->windowTitle();
        return false;
    }
};

} // namespace

// Checks two things about a running save: the window is painted with the progress in its title,
// and other events such as timers wait until save() has returned.
void TestDesignerProject::saveRepaintsAndRunsNothingElse()
{
    MainWindow w(true);
    w.ready = true;
    w.on_menuPageAdd_triggered();
    // Enough pictures for a write of many paced steps.
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("p%1.png").arg(i);
        writePicture(PictureFolders::iconsProject() + QLatin1Char('/') + name, Qt::red);
        w.on_pushButtonAddPicture_clicked();
        // Every item gets a different file, because a picture used several times would be packed
        // only once and the write would be shorter.
        w.pages[0]->items()[0]->frame()->image_active.file = name;
    }
    w.show();
    // A window that is not yet on screen gets no paint events, so the test waits for it before
    // watching.
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    PaintWatch watch;
    watch.window = &w;
    QWidget *area = w.centralWidget();
    // The filter sits on the central widget, while the title that it records belongs to the window
    // around it.
    area->installEventFilter(&watch);
    bool saving = false;
    bool timerRan = false;
    bool timerRanWhileSaving = false;
    // Due after one millisecond, which is likely to fall into the save. The lambda notes whether
    // the save was still running when it was called; it refers to local variables, so they have to
    // outlive the timer.
    QTimer::singleShot(1, &w, [&] {
        timerRan = true;
        timerRanWhileSaving = saving;
    });
    // Only asks for a paint. It is carried out when events are next handled, and as no event loop
    // runs between here and save(), that has to happen within the save.
    area->update();

    // The window repaints while the writer runs and shows how far it is; no
    // timer runs before the save has ended.
    saving = true;
    QVERIFY(w.save(path(QStringLiteral("Haus.kvod")), false));
    saving = false;
    QVERIFY(!watch.titles.isEmpty());
    QVERIFY(watch.titles.first().startsWith(QStringLiteral("Speichern: ")));
    // A first paint at 100 % would mean that the window was refreshed only at the end and not
    // during the write.
    QVERIFY(watch.titles.first() != QStringLiteral("Speichern: 100 %"));
    // Runs the event loop until the timer has fired. This shows that the save held the timer back
    // and did not lose it; without this check the next line would also pass for a timer that never
    // ran.
    QTRY_VERIFY(timerRan);
    QVERIFY(!timerRanWhileSaving);
}

// Any version other than the window's own gives a note, but does not stop the load. The null text
// in the last row leaves the header line out, and the note then shows an empty version.
void TestDesignerProject::versionNote_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("this version") << "2.01c" << QStringList();
    QTest::newRow("older version")
        << "2.01b"
        << QStringList{QStringLiteral("Hinweis:\n Diese Datei wurde mit der Version \"2.01b\" erstellt.\n\n Dies "
                                      "ist die Version \"2.01c\"\n\nEinige Funktionen können sich verändert haben!")};
    QTest::newRow("no version")
        << QString()
        << QStringList{QStringLiteral("Hinweis:\n Diese Datei wurde mit der Version \"\" erstellt.\n\n Dies ist "
                                      "die Version \"2.01c\"\n\nEinige Funktionen können sich verändert haben!")};
}

void TestDesignerProject::versionNote()
{
    QFETCH(QString, version);
    QFETCH(QStringList, notes);
    const QString file = path(QStringLiteral("v.kvod"));
    writePackage(file, version,
                 {{QStringLiteral("project"), projectText(QStringLiteral("<pagex>100</pagex>\n"))}});
    MainWindow w(true);
    QVERIFY(w.open(file));
    QCOMPARE(takeErrorMessages(), notes);
    QCOMPARE(w.pagex, 100); // loading goes on
}

// Only entries with a plain file name directly under icons/ or background/ are unpacked. A deeper
// folder, a ".." and an empty file name are refused and reported, while an entry in another folder
// is passed over without a word.
void TestDesignerProject::extraction()
{
    const QString file = path(QStringLiteral("x.kvod"));
    writePackage(file, QStringLiteral("2.01c"),
                 {{QStringLiteral("project"), projectText(QString())},
                  {QStringLiteral("icons/lamp.png"), "lamp"},
                  {QStringLiteral("icons/sub/lamp.png"), "deep"},
                  {QStringLiteral("background/../evil.png"), "evil"},
                  {QStringLiteral("icons/"), "empty"},
                  {QStringLiteral("background/wall.png"), "wall"},
                  {QStringLiteral("other/file.txt"), "other"}});
    MainWindow w(true);
    // Created before the open, so that it catches the message box itself. This way the test can
    // also check the box's class and parent, not just its text.
    ModalHelper modal;
    QVERIFY(w.open(file));
    QStringList texts;
    for (const ModalHelper::Seen &seen : modal.seen()) {
        QCOMPARE(seen.className, QStringLiteral("QMessageBox"));
        QVERIFY(!seen.hasParent);
        texts << seen.text;
    }
    // One box names every refused entry, in table order.
    QCOMPARE(texts, QStringList{"Diese Dateien können nicht aus dem Package entpackt werden:\n"
                                "icons/sub/lamp.png\nbackground/../evil.png\nicons/"});
    QCOMPARE(fileBytes(PictureFolders::iconsProject() + QStringLiteral("/lamp.png")), QByteArray("lamp"));
    QCOMPARE(fileBytes(PictureFolders::backgroundProject() + QStringLiteral("/wall.png")), QByteArray("wall"));
    // Lists the whole folder, so a "sub" folder or a file under any other name would be noticed
    // too.
    QCOMPARE(QDir(PictureFolders::iconsProject()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"lamp.png"});
    // Joined to the project's background folder, "../evil.png" would lead to this place one level
    // up.
    QVERIFY(!QFile::exists(PictureFolders::background() + QStringLiteral("/evil.png")));
    QVERIFY(!QFile::exists(PictureFolders::iconsProject() + QStringLiteral("/project")));
}

// A file that is no package and a file that does not exist are refused with the same message, and
// the window keeps its name and does not become ready.
void TestDesignerProject::unreadablePackage()
{
    const QString file = path(QStringLiteral("bad.kvod"));
    {
        QFile bad(file);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a package\n");
    }
    // Each name gets a new window, so the second result cannot depend on the first.
    for (const QString &name : {file, path(QStringLiteral("missing.kvod"))}) {
        MainWindow w(true);
        QVERIFY(!w.open(name));
        QCOMPARE(takeErrorMessages(), QStringList{QStringLiteral("Datei kann nicht geöffnet werden!")});
        QCOMPARE(w.projectName, QStringLiteral("newProject"));
        QVERIFY(!w.ready);
    }
}

void TestDesignerProject::documentEdgeCases()
{
    const QString file = path(QStringLiteral("edge.kvod"));
    // Covers gaps in a document that can still be read: no pagex, a comment in front of the
    // connection, a page without components, one without an id, and a component of the unknown
    // type "Link".
    writePackage(file, QStringLiteral("2.01c"),
                 {{QStringLiteral("project"),
                   projectText(QStringLiteral(
                       "<pagey>99</pagey>\n"
                       "<Connections><!-- no connection --><Connection><host>10.1.1.1</host></Connection></Connections>\n"
                       "<Pages><page><name>Leer</name><id>ABC</id></page>"
                       "<page><name>Zwei</name><components>"
                       "<component><type>Link</type></component>"
                       "<component><x>5</x><y>6</y><type>Button</type></component>"
                       "</components></page></Pages>\n"))}});
    MainWindow w(true);
    // Taken from the new window before the open, so the check below does not depend on what the
    // default is.
    const QString host = w.host;
    QVERIFY(w.open(file));
    // A missing size reads as 0 and does not keep the 320 of a new window.
    QCOMPARE(w.pagex, 0);
    QCOMPARE(w.pagey, 99);
    // The comment is the first child of the connection list, and the connection behind it is not
    // read, so the host stays as it was.
    QCOMPARE(w.host, host);
    QVERIFY(w.modules.isEmpty());
    QCOMPARE(w.pages.size(), 2);
    QCOMPARE(w.pages[0]->id(), QStringLiteral("ABC"));
    QVERIFY(w.pages[0]->items().isEmpty());
    // The unknown component is dropped and the one after it is still loaded.
    QCOMPARE(w.pages[1]->items().size(), 1);
    QCOMPARE(kindOf(w.pages[1]->items()[0]), QStringLiteral("ItemButton"));

    // Module fields: a missing bus id reads 0.
    writePackage(file, QStringLiteral("2.01c"),
                 {{QStringLiteral("project"),
                   projectText(QStringLiteral(
                       "<Connections><Connection><port>x</port><modules>"
                       "<module><id>B1</id><name>A</name></module>"
                       "<module><busid>-1</busid><id>IN</id><ports><port><name>T</name><port>0</port>"
                       "<type>0</type></port></ports></module>"
                       "</modules></Connection></Connections>\n"))}});
    // The same path now holds the second package. A new window makes sure that no value of the
    // first document is left over.
    MainWindow w2(true);
    QVERIFY(w2.open(file));
    // The text "x" is no number and reads as 0, where a new window starts with port 80.
    QCOMPARE(w2.port, 0);
    QCOMPARE(w2.modules.size(), 2);
    QCOMPARE(w2.modules[0]->busid(), 0);
    QCOMPARE(w2.modules[1]->busid(), -1);
    QCOMPARE(w2.modules[1]->ports().size(), 1);
    QVERIFY(w2.pages.isEmpty());

}

void TestDesignerProject::documentThatDoesNotRead_data()
{
    QTest::addColumn<QByteArray>("project"); // empty: the package has no document
    QTest::newRow("random bytes") << randomText(6104);
    QTest::newRow("not XML") << QByteArray("Seiten: Eins, Zwei");
    // Well-formed and with a page inside, but the root has another name. The page must not be
    // loaded, so the name of the root element decides.
    QTest::newRow("another root") << QByteArray("<KalvoVantDesignerFile><pagex>640</pagex><Pages><page><name>Eins"
                                                "</name></page></Pages></KalvoVantDesignerFile>");
    // The root element is the right one here, so the depth is the only thing that can make this
    // row fail.
    QTest::newRow("nested too deep") << deeplyNestedXml(QStringLiteral("KalvoVantDesignerProject")).toLatin1();
    QTest::newRow("no document") << QByteArray();
}

void TestDesignerProject::documentThatDoesNotRead()
{
    // The package opens, its document does not read: the open is refused and
    // the window, its name and the picture folders stay as they were.
    QFETCH(QByteArray, project);
    const QString file = path(QStringLiteral("garbage.kvod"));
    // The picture stands before the document in the table. If entries were unpacked in order as
    // they are read, new.png would already be in the folder when the document turns out to be
    // unreadable.
    QList<Entry> entries{{QStringLiteral("icons/new.png"), "new"}};
    if (!project.isEmpty())
        entries.append({QStringLiteral("project"), project});
    writePackage(file, QStringLiteral("2.01c"), entries);

    MainWindow w(true);
    // Written after the window is made, as its constructor empties the folder. Opening for writing
    // creates an empty file, which is enough for a check that it still exists.
    QFile(PictureFolders::iconsProject() + QStringLiteral("/keep.png")).open(QIODevice::WriteOnly);
    const int pagex = w.pagex;
    const QString host = w.host;
    QVERIFY(!w.open(file));
    QCOMPARE(takeErrorMessages(), QStringList{QStringLiteral("Datei kann nicht geöffnet werden!")});
    QCOMPARE(w.projectName, QStringLiteral("newProject"));
    QVERIFY(!w.ready);
    QVERIFY(w.pages.isEmpty());
    QCOMPARE(w.pagex, pagex);
    QCOMPARE(w.host, host);
    QVERIFY(QFile::exists(PictureFolders::iconsProject() + QStringLiteral("/keep.png")));
    QVERIFY(!QFile::exists(PictureFolders::iconsProject() + QStringLiteral("/new.png")));
}

// Sizes from a document are brought into a fixed range and do not make the open fail. The values
// include both ends of the 32-bit range, where further arithmetic could overflow.
void TestDesignerProject::sizesBeyondTheBounds()
{
    const QString file = path(QStringLiteral("huge.kvod"));
    writePackage(file, QStringLiteral("2.01c"),
                 {{QStringLiteral("project"),
                   projectText(QStringLiteral(
                       "<pagex>2000000000</pagex><pagey>-5</pagey>\n"
                       "<Pages><page><name>Eins</name><components>"
                       "<component><x>9999</x><y>-999</y><w>9999</w><h>480</h><type>Button</type></component>"
                       "<component><x>-2147483648</x><y>2000000000</y><w>-2147483648</w><h>2147483647</h>"
                       "<font_size>-7</font_size><type>Picture</type></component>"
                       "</components></page></Pages>\n"))}});
    MainWindow w(true);
    QVERIFY(w.open(file));
    // Page sizes are held between 0 and 10000: 2000000000 becomes 10000 and -5 becomes 0.
    QCOMPARE(w.pagex, 10000);
    QCOMPARE(w.pagey, 0);
    // The first component of the document is at index 0, so items[0] is the button and items[1]
    // the picture.
    const QList<Item *> items = w.pages.value(0)->items();
    QCOMPARE(items.size(), 2);
    // The largest sizes the frames let a user type are kept as they stand.
    QCOMPARE(QSize(items[0]->width(), items[0]->height()), QSize(9999, 480));
    // Items have a lower limit of 1, unlike pages: the width -2147483648 becomes 1 and the height
    // 2147483647 becomes 10000.
    QCOMPARE(QSize(items[1]->width(), items[1]->height()), QSize(1, 10000));
    QCOMPARE(items[1]->frame()->fontSize, 0);
}

void TestDesignerProject::documentSizeBound_data()
{
    // The document's data is small; only the table's sizes vary.
    QTest::addColumn<QList<qint64>>("sizes"); // of the "project" entries
    QTest::addColumn<bool>("opens");
    // Taken from the class itself, so the rows follow when the limit changes.
    const qint64 bound = ProjectDocument::maxDocumentBytes;
    QTest::newRow("at the bound") << QList<qint64>{bound} << true;
    QTest::newRow("one byte over") << QList<qint64>{bound + 1} << false;
    // Neither entry is over the limit alone, so the sizes have to be added up. With a limit of 100
    // they would be 51 and 50, together 101.
    QTest::newRow("two entries over together") << QList<qint64>{bound / 2 + 1, bound / 2} << false;
}

void TestDesignerProject::documentSizeBound()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(bool, opens);
    const QString file = path(QStringLiteral("big.kvod"));
    // The picture comes first with its true size of 3 bytes, so its data ends exactly where the
    // document begins.
    QByteArray table = "icons/new.png|3\n";
    for (qint64 size : sizes)
        table += "project|" + QByteArray::number(size) + '\n';
    // The data ends long before the announced size. In the row at the limit the document is still
    // read from the bytes that are there.
    writeRawPackage(file, table, "new" + projectText(QStringLiteral("<pagex>640</pagex>\n")));

    MainWindow w(true);
    QFile(PictureFolders::iconsProject() + QStringLiteral("/keep.png")).open(QIODevice::WriteOnly);
    QCOMPARE(w.open(file), opens);
    // An opened package gives the 640 of its document, a refused one leaves the 320 of a new
    // window.
    QCOMPARE(w.pagex, opens ? 640 : 320);
    // A successful open clears out the pictures of the project before, while a refused one must
    // leave them alone.
    QCOMPARE(QFile::exists(PictureFolders::iconsProject() + QStringLiteral("/keep.png")), !opens);
    QCOMPARE(takeErrorMessages(), opens ? QStringList() : QStringList{QStringLiteral("Datei kann nicht geöffnet werden!")});
}

// Ids come in here twice, empty and not at all. The first page with an id keeps it and the other
// three pages get new ones, since links find their page by id.
void TestDesignerProject::pageIdsMadeUnique()
{
    const QString file = path(QStringLiteral("ids.kvod"));
    writePackage(file, QStringLiteral("2.01c"),
                 {{QStringLiteral("project"),
                   projectText(QStringLiteral(
                       "<Pages><page><name>Eins</name><id>SAME</id></page>"
                       "<page><name>Zwei</name><id>SAME</id></page>"
                       "<page><name>Drei</name><id></id></page>"
                       "<page><name>Vier</name><components>"
                       "<component><page_id>SAME</page_id><type>PageChange</type></component>"
                       "</components></page></Pages>\n"))}});
    MainWindow w(true);
    QVERIFY(w.open(file));
    QCOMPARE(w.pages.size(), 4);
    QStringList ids;
    for (Page *page : qAsConst(w.pages)) {
        ids << page->id();
        // The tool tip shows the id, so it has to follow when the id is replaced.
        QCOMPARE(page->toolTip(), page->id());
    }
    QCOMPARE(ids.first(), QStringLiteral("SAME"));
    const QRegularExpression fresh(QStringLiteral("^[A-Z0-9]{16}$"));
    // The first id was checked above. The others must be new: 16 characters, capital letters and
    // digits only.
    for (const QString &id : ids.mid(1))
        QVERIFY2(fresh.match(id).hasMatch(), qPrintable(id));
    // A set keeps equal texts once, so four entries mean that no two pages share an id.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 4);
    // The link that named the taken id still leads to the first page of it.
    QCOMPARE(w.pages[3]->items().value(0)->frame()->page_id, QStringLiteral("SAME"));

    const QString saved = path(QStringLiteral("saved.kvod"));
    QVERIFY(w.save(saved, false));
    // The new ids are written to the file in page order, so the next open finds them unique and
    // has no reason to change them again.
    QCOMPARE(documentPageIds(saved), ids);
}

// Supplies main() with an application object and runs the slots. The test class is declared in
// this source file, so the moc output for its Q_OBJECT has to be included after it.
QTEST_MAIN(TestDesignerProject)
#include "tst_designerproject.moc"
