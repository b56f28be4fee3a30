/*
 * Checks the main window of the designer: its defaults, project options, menus and tool row, and
 * the work on pages and items. A test builds a MainWindow, adds pages, triggers an action, button
 * or slot, and reads the result from w.pages, the tab widget and the property area.
 * MainWindow(true) starts without dialog and page, while MainWindow(false) asks for the options in
 * its constructor, so the answer must be registered with ModalHelper beforehand. Constructing a
 * window also empties the project's picture folders, so pictures that a test needs are created
 * after it.
 */
#include "designerapp.h"
#include "designertestcase.h"
#include "designertestutil.h"
#include "dialogprojectoptions.h"
#include "mainwindow.h"

#include "frameupdater.h"
#include "item.h"
#include "page.h"
#include "picturefolders.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates a one-byte file together with any missing parent folders. A failed check in here ends
// only this helper: the test is marked as failed but runs on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

QTabWidget *tabs(MainWindow &w)
{
    return w.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
}

// Finds a button by object name and gives null when there is none. Callers use the result
// directly, so a renamed widget has to be renamed in the tests as well.
QPushButton *button(MainWindow &w, const char *name)
{
    return w.findChild<QPushButton *>(QString::fromLatin1(name));
}

QAction *action(MainWindow &w, const char *name)
{
    return w.findChild<QAction *>(QString::fromLatin1(name));
}

// Item frames shown in the property area.
QList<FrameUpdater *> visibleFrames(MainWindow &w)
{
    QList<FrameUpdater *> shown;
    QWidget *area = w.findChild<QWidget *>(QStringLiteral("frameOptions"));
    for (FrameUpdater *frame : area->findChildren<FrameUpdater *>()) {
        // isVisibleTo() tells whether the frame would show if the area did. Plain isVisible()
        // would be false throughout for the many windows here that are never shown.
        if (frame->isVisibleTo(area))
            shown << frame;
    }
    return shown;
}

// The item kind by its frame's class: ItemTextFrame edits an ItemText.
QString kindOf(Item *item)
{
    return QString::fromLatin1(item->frame()->metaObject()->className()).remove(QStringLiteral("Frame"));
}

} // namespace

class TestDesignerWindow : public DesignerTestCase
{
    Q_OBJECT
private slots:
    void defaults();
    void loginFromProgramSettings();
    void pictureFoldersEmptied();
    void newProjectOptions_data();
    void newProjectOptions();
    void optionsResizeEveryPage();
    void toolRowAndPalette();
    void menus();
    void pageTabs();
    void addItem_data();
    void addItem();
    void itemGoesToCurrentPage();
    void frameShownForOneSelectedItem();
    void copyPasteCutDelete();
    void pastedItemsTakePageChoices_data();
    void pastedItemsTakePageChoices();
    void align_data();
    void align();
    void zoomAllPages();
    void grid();
    void renamePage_data();
    void renamePage();
    void duplicatePage();
    void duplicateLeavesPropertyArea();
    void deletePages();
    void background();
    void commandsWithoutPage();
    void closeHides();
};

void TestDesignerWindow::defaults()
{
    // True skips the options dialog, so the window is left with no page and ready unset, as the
    // checks below confirm.
    MainWindow w(true);
    QCOMPARE(w.pagex, 320);
    QCOMPARE(w.pagey, 240);
    QCOMPARE(w.zoom, 1.0);
    QCOMPARE(w.port, 80);
    QCOMPARE(w.username, QStringLiteral("wobek"));
    QCOMPARE(w.password, QStringLiteral("wobek"));
    // The host only has to be filled in; the test does not tie it to one value.
    QVERIFY(!w.host.isEmpty());
    QCOMPARE(w.projectName, QStringLiteral("newProject"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kalvo-VANT-Designer (Projekt  )"));
    QVERIFY(!w.ready);
    QVERIFY(w.showWindow);
    QVERIFY(w.pages.isEmpty());
    QCOMPARE(tabs(w)->count(), 0);
    QCOMPARE(w.size(), QSize(1030, 700));
    QCOMPARE(w.minimumSize(), QSize(900, 700));
}

void TestDesignerWindow::loginFromProgramSettings()
{
    {
        // The block ends the QSettings object, whose destructor writes the file. Without it the
        // window could be built before the values are on disk.
        QSettings ini(m_dir->path() + QStringLiteral("/Kalvo-VANT-Designer.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("controller/host"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("controller/username"), QStringLiteral("admin"));
        ini.setValue(QStringLiteral("controller/password"), QStringLiteral("geheim"));
    }
    MainWindow w(true);
    QCOMPARE(w.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(w.username, QStringLiteral("admin"));
    QCOMPARE(w.password, QStringLiteral("geheim"));
    // The file holds no port, so the default must survive next to the three values that were read.
    QCOMPARE(w.port, 80);
}

void TestDesignerWindow::pictureFoldersEmptied()
{
    touch(PictureFolders::iconsProject() + QStringLiteral("/old.png"));
    // A file in a subfolder shows that the clearing also goes below the top level.
    touch(PictureFolders::iconsProject() + QStringLiteral("/sub/deep.png"));
    touch(PictureFolders::backgroundProject() + QStringLiteral("/old.png"));
    // This folder does not belong to the project, and its picture must outlast the clearing.
    touch(PictureFolders::icons() + QStringLiteral("/lamp.png"));
    MainWindow w(true);
    for (const QString &dir : {PictureFolders::iconsProject(), PictureFolders::backgroundProject()}) {
        QVERIFY2(QDir(dir).exists(), qPrintable(dir));
        QVERIFY(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
    QVERIFY(QFile::exists(PictureFolders::icons() + QStringLiteral("/lamp.png")));
}

void TestDesignerWindow::newProjectOptions_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("width");
    QTest::addColumn<int>("pagex");
    QTest::addColumn<int>("pagey");
    QTest::newRow("accepted") << true << "800" << 800 << 600;
    // Text that is not a number becomes 0 and is accepted as the width. The height in the same
    // dialog is still taken over, so the page measures 0 by 600.
    QTest::newRow("accepted, width not a number") << true << "abc" << 0 << 600;
    // After a cancel the typed 800 by 600 is dropped and the defaults 320 by 240 stay.
    QTest::newRow("cancelled") << false << "800" << 320 << 240;
}

void TestDesignerWindow::newProjectOptions()
{
    QFETCH(bool, accept);
    QFETCH(QString, width);
    ModalHelper modal;
    QString shownWidth;
    // Registered before the window is built, because the constructor opens the dialog and does not
    // return until it has been answered.
    modal.handle([&](QWidget *dialog) {
        auto edit = [&](const char *name) { return dialog->findChild<QLineEdit *>(QString::fromLatin1(name)); };
        // Read before the field is overwritten, to show that the dialog was filled from the
        // window's default.
        shownWidth = edit("lineEditWidth")->text();
        QCOMPARE(edit("lineEditPassword")->echoMode(), QLineEdit::Password);
        edit("lineEditWidth")->setText(width);
        edit("lineEditHeight")->setText(QStringLiteral("600"));
        edit("lineEditHost")->setText(QStringLiteral("127.0.0.1"));
        edit("lineEditPort")->setText(QStringLiteral("8080"));
        if (accept)
            dialog->findChild<QPushButton *>(QStringLiteral("pushButtonSave"))->click();
        else
            static_cast<QDialog *>(dialog)->reject();
    });
    MainWindow w(false);
    QCOMPARE(modal.pending(), 0);
    QCOMPARE(seenModals(modal), QStringList{QStringLiteral("DialogProjectOptions|Projekt Optionen")});
    QCOMPARE(shownWidth, QStringLiteral("320"));
    QFETCH(int, pagex);
    QFETCH(int, pagey);
    QCOMPARE(w.pagex, pagex);
    QCOMPARE(w.pagey, pagey);
    QCOMPARE(w.port, accept ? 8080 : 80);
    // The answer is kept in showWindow, which showIfConfirmed() goes by further down. A cancelled
    // window therefore stays hidden although it is ready and has a page.
    QCOMPARE(w.showWindow, accept);
    QVERIFY(w.ready);
    // The first page is added even when the options were cancelled.
    QCOMPARE(w.pages.size(), 1);
    QCOMPARE(tabs(w)->count(), 1);
    QCOMPARE(tabs(w)->tabText(0), QStringLiteral("Neue Seite"));
    QCOMPARE(w.pages[0]->scene()->sceneRect(), QRectF(0, 0, pagex, pagey));
    w.showIfConfirmed();
    QCOMPARE(w.isVisible(), accept);
}

void TestDesignerWindow::optionsResizeEveryPage()
{
    MainWindow w(true);
    // Marks the project as set up. This is what sets the cancel further down apart from a cancel
    // during the creation of a project.
    w.ready = true;
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    Item *item = w.pages[0]->addItem(1);
    item->setPos(40, 30);
    ModalHelper modal;
    modal.handle([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEditWidth"))->setText(QStringLiteral("640"));
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEditHeight"))->setText(QStringLiteral("480"));
        dialog->findChild<QPushButton *>(QStringLiteral("pushButtonSave"))->click();
    });
    w.on_menuPageOptions_triggered();
    // Both pages are checked, so resizing just the current one would fail.
    for (Page *page : w.pages)
        QCOMPARE(page->scene()->sceneRect(), QRectF(0, 0, 640, 480));
    // Doubling the page size does not scale or shift the items on it.
    QCOMPARE(item->pos(), QPointF(40, 30));

    // Once the project is set up a cancel changes nothing.
    modal.handle([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    w.on_menuPageOptions_triggered();
    QCOMPARE(w.pagex, 640);
    // During the first set-up a cancel clears showWindow. For a project already in work it must
    // stay true.
    QVERIFY(w.showWindow);
    // Neither of the two runs may leave its dialog behind as a child of the window.
    QVERIFY(w.findChildren<DialogProjectOptions *>().isEmpty());
}

void TestDesignerWindow::toolRowAndPalette()
{
    MainWindow w(true);
    const QList<QPair<const char *, const char *>> tools = {
        {"pushButtonPaste", "Einfügen"},        {"pushButtonCopy", "Kopieren"},
        {"pushButtonDelete", "Löschen"},        {"pushButtonCut", "Ausschneiden"},
        {"pushButtonOrderLeft", "Linksbündig"}, {"pushButtonOrderRight", "Oben ausrichten"},
        {"pushButtonSelectedItemsToGrid", "An Raster Ausrichten"},
        {"pushButtonZoomIn", ""},               {"pushButtonZoomReset", "100% Zoom"},
        {"pushButtonZoomOut", ""}};
    QWidget *toolbar = w.findChild<QWidget *>(QStringLiteral("frameToolbar"));
    QVERIFY(toolbar);
    // Starts below zero so that a first button at x = 0 still passes the comparison.
    int lastX = -1;
    w.show();
    // The window must be on screen before x() is read, as the layout gives the buttons their real
    // positions only then.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const auto &tool : tools) {
        QPushButton *b = toolbar->findChild<QPushButton *>(QString::fromLatin1(tool.first));
        QVERIFY2(b, tool.first);
        QCOMPARE(b->toolTip(), QString::fromUtf8(tool.second));
        QVERIFY(b->text().isEmpty());
        QVERIFY2(!b->icon().isNull(), tool.first);
        QVERIFY2(b->x() > lastX, tool.first); // left to right in this order
        lastX = b->x();
    }

    QWidget *palette = w.findChild<QWidget *>(QStringLiteral("frameItems"));
    const QStringList names = {"pushButtonAddPicture", "pushButtonAddStatePicture", "pushButtonAddButton",
                               "pushButtonAddStateButton", "pushButtonAddText", "pushButtonAddStateText",
                               "pushButtonAddADCText", "pushButtonAddPageChange"};
    // Matched by index with the object names above, so both lists have to change together.
    const QStringList tipNames = {"Bild", "Status Bild", "Knopf", "Status Knopf",
                                  "Text", "Status Text", "Analog Text", "Seitenwechsel"};
    for (int i = 0; i < names.size(); ++i) {
        QPushButton *b = palette->findChild<QPushButton *>(names[i]);
        QVERIFY2(b, qPrintable(names[i]));
        QCOMPARE(b->size(), QSize(50, 50));
        QVERIFY2(!b->icon().isNull(), qPrintable(names[i]));
        // The match runs from the end of the opening tag to the closing one. For "Text" it looks
        // for ">Text</span>, which a tip titled "Status Text" does not contain.
        QVERIFY(b->toolTip().contains(QStringLiteral("font-size:14pt; font-weight:600;\">") + tipNames[i]
                                      + QStringLiteral("</span>")));
    }
}

void TestDesignerWindow::menus()
{
    MainWindow w(true);
    // Turns a menu into a list of objectName=text entries, with "-" for a separator. The entry of
    // a submenu has no object name here, which is why the page menu ends in "=Hintergrundbild".
    auto texts = [](QMenu *menu) {
        QStringList list;
        for (QAction *a : menu->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char('=') + a->text());
        return list;
    };
    QMenuBar *bar = w.findChild<QMenuBar *>(QStringLiteral("menuBar"));
    QVERIFY(bar);
    QVERIFY(w.menuWidget() != bar); // an ordinary widget of the central column
    QStringList titles;
    for (QAction *a : bar->actions())
        titles << a->text();
    QCOMPARE(titles, (QStringList{"Projekt", "Seite", "Ansicht"}));
    QCOMPARE(texts(w.findChild<QMenu *>(QStringLiteral("menuProjekt"))),
             (QStringList{"actionSave=Speichern", "-", "menuPageOptions=Einstellungen",
                          QStringLiteral("actionUploadToMCU=An MCU (Raspberry) übertragen"),
                          QStringLiteral("actionAn_Control_bertragen=An Smartphone übertragen"), "-", "-",
                          QStringLiteral("actionClose=Schließen")}));
    QCOMPARE(texts(w.findChild<QMenu *>(QStringLiteral("menuSeite"))),
             (QStringList{QStringLiteral("menuPageAdd=Hinzufügen"), "actionSetPageName=Umbenennen",
                          "actionPageCopyPaste=Duplizieren", QStringLiteral("actionPageDelete=Löschen"),
                          "=Hintergrundbild"}));
    QCOMPARE(texts(w.findChild<QMenu *>(QStringLiteral("menuHintergrundbild"))),
             (QStringList{QStringLiteral("actionSelectBackgroundImage=Auswählen"),
                          QStringLiteral("actionBGImgDel=Löschen")}));
    QCOMPARE(texts(w.findChild<QMenu *>(QStringLiteral("menuAnsicht"))),
             (QStringList{"actionShowGrid=Raster anzeigen", "-"}));
    QVERIFY(action(w, "actionShowGrid")->isCheckable());
    QVERIFY(!action(w, "actionShowGrid")->isChecked());
    // The role lets macOS place the entry in the application menu as its quit command.
    QCOMPARE(action(w, "actionClose")->menuRole(), QAction::QuitRole);
}

void TestDesignerWindow::pageTabs()
{
    MainWindow w(true);
    QTabWidget *t = tabs(w);
    QCOMPARE(t->tabPosition(), QTabWidget::South);
    QVERIFY(t->isMovable());
    QVERIFY(!t->tabsClosable());
    QCOMPARE(t->elideMode(), Qt::ElideNone);
    QCOMPARE(t->font().pointSize(), 8);

    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    QCOMPARE(t->currentIndex(), 0); // adding does not change the current tab
    // Moving a tab leaves the order of the pages (the save order) alone.
    Page *first = w.pages[0];
    // Tab 0 moves to position 1, yet the page stays first in w.pages. After a move, a tab index
    // therefore cannot be used as an index into w.pages.
    t->tabBar()->moveTab(0, 1);
    QCOMPARE(w.pages[0], first);
    QCOMPARE(t->widget(1), first);
}

void TestDesignerWindow::addItem_data()
{
    QTest::addColumn<QString>("buttonName");
    // The expected kind is the class name of the item's frame without "Frame", as kindOf() returns
    // it.
    QTest::addColumn<QString>("className");
    QTest::newRow("page change") << "pushButtonAddPageChange" << "ItemPageChange";
    QTest::newRow("picture") << "pushButtonAddPicture" << "ItemPicture";
    QTest::newRow("state picture") << "pushButtonAddStatePicture" << "ItemStatePicture";
    QTest::newRow("button") << "pushButtonAddButton" << "ItemButton";
    QTest::newRow("state button") << "pushButtonAddStateButton" << "ItemStateButton";
    QTest::newRow("text") << "pushButtonAddText" << "ItemText";
    QTest::newRow("state text") << "pushButtonAddStateText" << "ItemStateText";
    QTest::newRow("analog text") << "pushButtonAddADCText" << "ItemADCText";
}

void TestDesignerWindow::addItem()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, className);
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    // Going through the real button also tests that its click is connected to the right slot.
    w.findChild<QPushButton *>(buttonName)->click();
    const QList<Item *> items = w.pages[0]->items();
    QCOMPARE(items.size(), 1);
    Item *item = items[0];
    QCOMPARE(kindOf(item), className);
    QCOMPARE(item->pos(), QPointF(10, 10));
    QVERIFY(item->isSelected());
    QVERIFY(item->loaded());
    // A new item is selected at once, and the selection brings up its frame as the only one.
    QCOMPARE(visibleFrames(w), QList<FrameUpdater *>{item->frame()});
}

void TestDesignerWindow::itemGoesToCurrentPage()
{
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    // The middle of three pages is chosen, so an item that always went to the first or to the last
    // page would be noticed.
    tabs(w)->setCurrentIndex(1);
    w.on_pushButtonAddText_clicked();
    QCOMPARE(w.pages[0]->items().size(), 0);
    QCOMPARE(w.pages[1]->items().size(), 1);
    QCOMPARE(w.pages[2]->items().size(), 0);
}

void TestDesignerWindow::frameShownForOneSelectedItem()
{
    MainWindow w(true);
    w.ready = true;
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    w.on_pushButtonAddPicture_clicked();
    w.on_pushButtonAddStateButton_clicked();
    const QList<Item *> items = w.pages[0]->items();
    QCOMPARE(items.size(), 2);
    // With two items selected there is no single one to edit, so no frame may show.
    for (Item *item : items)
        item->setSelected(true);
    QVERIFY(visibleFrames(w).isEmpty());

    w.pages[0]->clearSelection();
    items[1]->setSelected(true);
    QCOMPARE(visibleFrames(w), QList<FrameUpdater *>{items[1]->frame()});

    // Another tab: every selection is cleared and no frame stays visible.
    tabs(w)->setCurrentIndex(1);
    QVERIFY(w.pages[0]->scene()->selectedItems().isEmpty());
    QVERIFY(visibleFrames(w).isEmpty());
    // Coming back, a fresh selection must bring the frame up again.
    tabs(w)->setCurrentIndex(0);
    items[0]->setSelected(true);
    QCOMPARE(visibleFrames(w), QList<FrameUpdater *>{items[0]->frame()});
}

void TestDesignerWindow::copyPasteCutDelete()
{
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_pushButtonAddPicture_clicked();
    Page *page = w.pages[0];
    Item *original = page->items()[0];
    // Moved away from (10, 10), where new items are placed, so the position of the pasted item
    // proves that it was copied.
    original->setPos(70, 40);

    button(w, "pushButtonCopy")->click();
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("KalvoVantDesignerProject")));
    button(w, "pushButtonPaste")->click();
    QCOMPARE(page->items().size(), 2);
    // After a paste just the new item is selected. The cut below relies on this: it removes the
    // copy and leaves the original.
    const QList<QGraphicsItem *> pasted = page->scene()->selectedItems();
    QCOMPARE(pasted.size(), 1);
    QVERIFY(pasted[0] != original);
    QCOMPARE(pasted[0]->pos(), QPointF(70, 40)); // exactly onto the original

    button(w, "pushButtonCut")->click(); // the pasted copy goes
    QCOMPARE(page->items(), QList<Item *>{original});
    // The cut has put the item on the clipboard again, so it can be pasted once more.
    button(w, "pushButtonPaste")->click();
    QCOMPARE(page->items().size(), 2);

    page->clearSelection();
    // Selected alone, so that the delete takes the original and leaves the copy.
    original->setSelected(true);
    button(w, "pushButtonDelete")->click();
    QCOMPARE(page->items().size(), 1);
    QVERIFY(!page->items().contains(original));

    // Clipboard text that is no project pastes nothing.
    QApplication::clipboard()->setText(QStringLiteral("no xml <"));
    button(w, "pushButtonPaste")->click();
    QCOMPARE(page->items().size(), 1);
}

void TestDesignerWindow::pastedItemsTakePageChoices_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("tool button") << false;
    QTest::newRow("Ctrl+V") << true;
}

void TestDesignerWindow::pastedItemsTakePageChoices()
{
    QFETCH(bool, byKey);
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    Page *page = w.pages[0];
    tabs(w)->setCurrentWidget(page);
    // The new item is left selected, so the copy that follows needs no further selection.
    w.on_pushButtonAddPageChange_clicked();
    w.on_pushButtonCopy_clicked();
    // The key goes to the page's view and not to the button, so this is a second way into pasting.
    // Both ways must leave the item ready for use.
    if (byKey)
        QTest::keyClick(page->view(), Qt::Key_V, Qt::ControlModifier);
    else
        w.on_pushButtonPaste_clicked();

    const QList<QGraphicsItem *> pasted = page->scene()->selectedItems();
    QCOMPARE(pasted.size(), 1);
    auto *item = dynamic_cast<Item *>(pasted.first());
    QVERIFY(item->loaded());
    // The page chosen in the pasted item's frame becomes its link.
    item->refreshFrame();
    auto *pageBox = item->frame()->findChild<QComboBox *>(QStringLiteral("comboBoxPage"));
    QVERIFY(pageBox);
    // Entry 2 stands for w.pages[1], so the index in the box is one more than the index in
    // w.pages.
    pageBox->setCurrentIndex(2);
    QCOMPARE(item->frame()->page_id, w.pages[1]->id());
}

void TestDesignerWindow::align_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    QTest::addColumn<bool>("sameX");
    QTest::addColumn<bool>("sameY");
    // The two points differ in both coordinates, so the test can tell which one was made equal and
    // that the other was kept.
    QTest::newRow("left") << "pushButtonOrderLeft" << QPointF(37, 12) << QPointF(80, 90) << true << false;
    // Despite its object name this button aligns at the top: y becomes equal and x stays
    // different.
    QTest::newRow("top") << "pushButtonOrderRight" << QPointF(37, 12) << QPointF(80, 90) << false << true;
}

void TestDesignerWindow::align()
{
    QFETCH(QString, buttonName);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    QFETCH(bool, sameX);
    QFETCH(bool, sameY);
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_pushButtonAddPicture_clicked();
    w.on_pushButtonAddPicture_clicked();
    const QList<Item *> items = w.pages[0]->items();
    items[0]->setPos(first);
    items[1]->setPos(second);
    for (Item *item : items)
        item->setSelected(true);
    w.findChild<QPushButton *>(buttonName)->click();
    // Only equality is checked. Where the items meet is left open.
    QCOMPARE(items[0]->x() == items[1]->x(), sameX);
    QCOMPARE(items[0]->y() == items[1]->y(), sameY);
    // Each keeps its other coordinate.
    QVERIFY(sameX ? items[0]->y() != items[1]->y() : items[0]->x() != items[1]->x());
}

void TestDesignerWindow::zoomAllPages()
{
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    // Collects the horizontal scale of each page's view, in the order of w.pages.
    auto scales = [&] {
        QList<double> list;
        for (Page *page : w.pages)
            list << page->view()->transform().m11();
        return list;
    };
    // The step multiplies the factor by 0.9, so this button makes the page smaller: 1.0 becomes
    // 0.9 and then 0.81.
    button(w, "pushButtonZoomIn")->click();
    QCOMPARE(w.zoom, 0.9);
    QCOMPARE(scales(), (QList<double>{0.9, 0.9}));
    button(w, "pushButtonZoomIn")->click();
    // Compared with a tolerance, as the product of two floating-point steps need not equal the
    // literal 0.81 to the last bit.
    QVERIFY(qFuzzyCompare(w.zoom, 0.81));
    QVERIFY(qFuzzyCompare(scales()[1], 0.81));

    // A page added now is sized for the zoom but drawn at scale 1 until the next zoom.
    w.on_menuPageAdd_triggered();
    QCOMPARE(w.pages[2]->view()->transform().m11(), 1.0);

    // The reset reaches the page added in between too, so the scales agree again from here on.
    button(w, "pushButtonZoomReset")->click();
    QCOMPARE(w.zoom, 1.0);
    QCOMPARE(scales(), (QList<double>{1.0, 1.0, 1.0}));
    // Starting from 1.0 this gives 1.1, so this is the button that enlarges the drawing.
    button(w, "pushButtonZoomOut")->click();
    QCOMPARE(w.zoom, 1.1);
    QCOMPARE(scales(), (QList<double>{1.1, 1.1, 1.1}));

    // Snapping to the grid: (37, 12) goes to (30, 10).
    w.on_pushButtonAddPicture_clicked();
    Item *item = w.pages[0]->items()[0];
    item->setPos(37, 12);
    // Coordinates are cut down to a multiple of 10 and not rounded: 37 becomes 30 although 40 is
    // nearer.
    button(w, "pushButtonSelectedItemsToGrid")->click();
    QCOMPARE(item->pos(), QPointF(30, 10));
}

void TestDesignerWindow::grid()
{
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    // Changing the check mark is enough to switch the grid, and it acts on the pages present at
    // that moment, not just on the current one.
    action(w, "actionShowGrid")->setChecked(true);
    // The grid is a 10 by 10 picture repeated as the scene's background brush, so the size of the
    // texture tells whether it is on.
    for (Page *page : w.pages)
        QCOMPARE(page->scene()->backgroundBrush().texture().size(), QSize(10, 10));
    // A page added while the grid is shown starts without it.
    w.on_menuPageAdd_triggered();
    QVERIFY(w.pages[2]->scene()->backgroundBrush().texture().size() != QSize(10, 10));
    action(w, "actionShowGrid")->setChecked(false);
    QVERIFY(w.pages[0]->scene()->backgroundBrush().texture().size() != QSize(10, 10));
}

void TestDesignerWindow::renamePage_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("confirmed") << true << QStringLiteral("Küche") << QStringLiteral("Küche");
    // An empty text that is confirmed counts as a name and is not treated like a cancel.
    QTest::newRow("empty") << true << QString() << QString();
    QTest::newRow("cancelled") << false << QStringLiteral("Küche") << QStringLiteral("Neue Seite");
}

void TestDesignerWindow::renamePage()
{
    QFETCH(bool, confirm);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    // The second tab is made current, so that a rename which hit the first page would show up in
    // the last check.
    tabs(w)->setCurrentIndex(1);
    ModalHelper modal;
    QString label;
    QString prefilled;
    modal.handle([&](QWidget *widget) {
        auto *dialog = qobject_cast<QInputDialog *>(widget);
        QVERIFY(dialog);
        label = dialog->labelText();
        // Has to be read before setTextValue() replaces it.
        prefilled = dialog->textValue();
        dialog->setTextValue(text);
        if (confirm)
            dialog->accept();
        else
            dialog->reject();
    });
    action(w, "actionSetPageName")->trigger();
    QCOMPARE(seenModals(modal), QStringList{QStringLiteral("QInputDialog|Seitenname")});
    QCOMPARE(label, QStringLiteral("Seitenname eingaben:"));
    QCOMPARE(prefilled, QStringLiteral("Neue Seite"));
    // The page and its tab each hold the name, so both are compared, along with the other tab,
    // which must not change.
    QCOMPARE(w.pages[1]->name(), expected);
    QCOMPARE(tabs(w)->tabText(1), expected);
    QCOMPARE(tabs(w)->tabText(0), QStringLiteral("Neue Seite"));
}

void TestDesignerWindow::duplicatePage()
{
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    Page *source = w.pages[0];
    source->setName(QStringLiteral("Wohnen"));
    // Created after the window, whose constructor would have removed it again.
    touch(PictureFolders::backgroundProject() + QStringLiteral("/wall.png"));
    source->setBackground(QStringLiteral("wall.png"));
    w.on_pushButtonAddPicture_clicked();
    w.on_pushButtonAddPageChange_clicked();
    // Moves one item from its starting place, so that equal positions in the copy mean something.
    source->items()[0]->setPos(100, 50);

    action(w, "actionPageCopyPaste")->trigger();
    QCOMPARE(w.pages.size(), 3);
    Page *copy = w.pages[2];
    QCOMPARE(tabs(w)->widget(2), copy);
    // The source stays the current page; the copy is appended at the end without being opened.
    QCOMPARE(tabs(w)->currentIndex(), 0);
    // Only the items are carried over. The copy gets the default name, an id of its own and no
    // background.
    QCOMPARE(copy->name(), QStringLiteral("Neue Seite"));
    QVERIFY(copy->id() != source->id());
    QVERIFY(copy->backgroundFile().isEmpty());
    const QList<Item *> a = source->items();
    const QList<Item *> b = copy->items();
    QCOMPARE(b.size(), a.size());
    // Items are compared pair by pair, so the copy must also keep their order.
    for (int i = 0; i < a.size(); ++i) {
        QCOMPARE(kindOf(b[i]), kindOf(a[i]));
        QCOMPARE(b[i]->pos(), a[i]->pos());
        QVERIFY(b[i]->loaded());
    }
}

void TestDesignerWindow::duplicateLeavesPropertyArea()
{
    MainWindow w(true);
    w.ready = true;
    // Set before the page is added, so that the page is created with this size.
    w.pagex = 800;
    w.pagey = 480;
    w.on_menuPageAdd_triggered();
    w.on_pushButtonAddPicture_clicked();
    Item *shown = w.pages[0]->items().first();
    QCOMPARE(visibleFrames(w), QList<FrameUpdater *>{shown->frame()});

    // The property area still edits the item of the current page, not its copy.
    action(w, "actionPageCopyPaste")->trigger();
    Item *copy = w.pages[1]->items().first();
    QCOMPARE(visibleFrames(w), QList<FrameUpdater *>{shown->frame()});
    auto *x = shown->frame()->findChild<QLineEdit *>(QStringLiteral("lineEditX"));
    // With the old number selected, the typed digits replace it instead of being added to it.
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("300"));
    QCOMPARE(shown->pos().x(), 300.0);
    // The copy still has the place of a new item, so the typed value went to the shown item alone.
    QCOMPARE(copy->pos(), QPointF(10, 10));
}

void TestDesignerWindow::deletePages()
{
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    Page *first = w.pages[0];
    // Guarded pointers for the page and, below, its item's frame, since both are expected to be
    // deleted and a plain pointer could not show it.
    QPointer<Page> second = w.pages[1];
    Page *third = w.pages[2];
    tabs(w)->setCurrentIndex(1);
    w.on_pushButtonAddText_clicked();
    QPointer<FrameUpdater> frame = second->items()[0]->frame();
    QCOMPARE(visibleFrames(w), QList<FrameUpdater *>{frame.data()});

    action(w, "actionPageDelete")->trigger();
    // The page is deleted during the action and not merely taken out of the tabs. The frame must
    // go as well, or the property area would keep editing an item that no longer exists.
    QVERIFY(second.isNull());
    QVERIFY(frame.isNull());
    QCOMPARE(w.pages, (QList<Page *>{first, third}));
    QCOMPARE(tabs(w)->count(), 2);

    // Repeated calls work on whichever page is current after the deletion, until none is left.
    w.on_actionPageDelete_triggered();
    w.on_actionPageDelete_triggered();
    QVERIFY(w.pages.isEmpty());
    QCOMPARE(tabs(w)->count(), 0);
    w.on_actionPageDelete_triggered(); // no page: nothing happens

    w.on_menuPageAdd_triggered();
    // Once the last page has gone, a new one must become the current tab again.
    QCOMPARE(tabs(w)->count(), 1);
    QCOMPARE(tabs(w)->currentIndex(), 0);
}

void TestDesignerWindow::background()
{
    MainWindow w(true);
    w.on_menuPageAdd_triggered();
    w.on_menuPageAdd_triggered();
    // The window's constructor empties this folder, so the picture can only be placed now.
    touch(PictureFolders::backgroundProject() + QStringLiteral("/wall.png"));
    w.pages[0]->setBackground(QStringLiteral("wall.png"));
    // Both pages use the same picture, so that removing it from one can be seen to leave the other
    // alone.
    w.pages[1]->setBackground(QStringLiteral("wall.png"));

    // The picker is offered; a cancel changes nothing.
    ModalHelper modal;
    // Registers the cancel before the action opens the picker.
    modal.reject();
    action(w, "actionSelectBackgroundImage")->trigger();
    QCOMPARE(modal.count(), 1);
    QCOMPARE(modal.last().className, QStringLiteral("DialogSelectIcon"));
    QCOMPARE(w.pages[0]->backgroundFile(), QStringLiteral("wall.png"));

    // Removing acts on the current page only.
    action(w, "actionBGImgDel")->trigger();
    QVERIFY(w.pages[0]->backgroundFile().isEmpty());
    QCOMPARE(w.pages[1]->backgroundFile(), QStringLiteral("wall.png"));
}

void TestDesignerWindow::commandsWithoutPage()
{
    MainWindow w(true);
    ModalHelper modal;
    // These commands work on the current page and must simply return when there is none.
    for (const char *name : {"actionSetPageName", "actionPageCopyPaste", "actionPageDelete",
                             "actionSelectBackgroundImage", "actionBGImgDel"})
        action(w, name)->trigger();
    // Clicks every button in the window, tool row and palette included, so a newly added button is
    // covered without changing the test.
    for (QPushButton *b : w.findChildren<QPushButton *>())
        b->click();
    action(w, "actionShowGrid")->setChecked(true);
    QVERIFY(modal.settle());
    QCOMPARE(modal.count(), 0); // no dialog was opened
    QVERIFY(w.pages.isEmpty());
    QCOMPARE(tabs(w)->count(), 0);
}

void TestDesignerWindow::closeHides()
{
    // Made with new and held in a QPointer, so that a window deleting itself on closing would show
    // up as null.
    QPointer<MainWindow> w = new MainWindow(true);
    w->show();
    action(*w, "actionClose")->trigger();
    // Closing hides the window and leaves the object alive, so its owner still has to delete it,
    // as the test does at the end.
    QVERIFY(!w->isVisible());
    QVERIFY(!w.isNull());
    delete w;
}

QTEST_MAIN(TestDesignerWindow)
#include "tst_designerwindow.moc"
