/*
 * Builds the picture picker and the port picker on a fixture, clicks their buttons and reads back
 * what they show and return. The input comes first: picture tests write files into the fixture's
 * folders and port tests append to its module list, then the dialog is constructed and read
 * without a further loading call. Many widgets are looked up by object name, so renaming one in a
 * dialog leaves a null pointer here. Choices come back through fileName and icon() in one dialog,
 * selectedPort() and noPortChosen in the other.
 */
#include "dialogselecticon.h"
#include "dialogselectport.h"
#include "pagemodelfixture.h"
#include "picturefiles.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

class TestPickers : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and before every data row, so the files and
    // modules of one row never reach the next.
    void init() { fx.reset(new PageModelFixture); }
    void cleanup() { fx.reset(); }

    void iconForm();
    void iconEntries();
    void iconPaging_data();
    void iconPaging();
    void iconChoice();
    void thumbnailsAsShown();
    void portRows();
    void portInputsOnly();
    void portButtons();

private:
    // Every name goes through picture(), notes.txt included, so the suffix plays no part in what
    // is written.
    void files(const QString &folder, const QStringList &names) const
    {
        for (const QString &name : names)
            fx->picture(folder + "/" + name, Qt::red, 4);
    }
    // The dialogs are locals of the tests and point into this fixture, so they are destroyed
    // before cleanup() deletes it.
    QScopedPointer<PageModelFixture> fx;
};

void TestPickers::iconForm()
{
    DialogSelectIcon dialog(fx->path("icons"), fx->path("icons/project"));
    QCOMPARE(dialog.objectName(), QString("DialogSelectIcon"));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Icon ausw\xc3\xa4hlen"));
    QCOMPARE(dialog.size(), QSize(938, 510));
    QCOMPARE(dialog.buttons.size(), 30);
    // Object names count from 1 with two digits while the list counts from 0, so index 7 is button
    // 08.
    QCOMPARE(dialog.buttons.at(7)->objectName(), QString("pushButton08"));
    QCOMPARE(dialog.buttons.at(7)->geometry(), QRect(100, 100, 81, 81)); // row 1, column 1
    // Six buttons a row at a step of 90 from an offset of 10: index 29 is row 4, column 5, so x =
    // 10 + 5 * 90 = 460 and y = 10 + 4 * 90 = 370.
    QCOMPARE(dialog.buttons.at(29)->geometry(), QRect(460, 370, 81, 81));
    QCOMPARE(dialog.buttons.at(0)->iconSize(), QSize(70, 70));
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // \xbc escape.
    QCOMPARE(dialog.findChild<QPushButton *>("pushButtonPrev")->text(), QString::fromUtf8("Zur\xc3\xbc" "ck"));
    QCOMPARE(dialog.findChild<QPushButton *>("pushButtonNext")->geometry(), QRect(460, 460, 81, 41));
    auto *preview = dialog.findChild<QPushButton *>("pushButtonCurrentPicture");
    QCOMPARE(preview->geometry(), QRect(580, 50, 321, 321));
    QCOMPARE(preview->iconSize(), QSize(256, 256));
    QCOMPARE(dialog.findChild<QPushButton *>("pushButtonOkay")->text(), QString("Okay"));
    QCOMPARE(dialog.findChild<QPushButton *>("pushButtonCancel")->text(), QString("Abbrechen"));
    QCOMPARE(dialog.page, 0);
    QVERIFY(dialog.fileName.isEmpty());
}

void TestPickers::iconEntries()
{
    files("icons/project", {"b.png", "a.png"});
    // a, B, c tells an order without case from a plain one, which would put B first. The hidden
    // file and the subfolders must not be listed, while notes.txt must be, as entries are not
    // filtered by suffix.
    files("icons", {"c.png", "B.png", "a.png", ".hidden.png", "notes.txt"});
    QDir(fx->path("icons")).mkdir("folder");
    DialogSelectIcon dialog(fx->path("icons"), fx->path("icons/project"));
    // Project pictures first (last name first), then the folder's, by name without case.
    const QStringList expected{"project/b.png", "project/a.png", "a.png", "B.png", "c.png", "notes.txt"};
    QCOMPARE(dialog.entries(), expected);
    for (int k = 0; k < 30; ++k) {
        // The dialog is never shown, so isVisible() would be false for all buttons; isVisibleTo()
        // tells whether a button would appear with its dialog.
        QCOMPARE(dialog.buttons.at(k)->isVisibleTo(&dialog), k < expected.size());
        if (k < expected.size()) {
            QCOMPARE(dialog.buttons.at(k)->toolTip(), expected.at(k));
            QCOMPARE(dialog.buttons.at(k)->toolTipDuration(), 20000);
        }
    }
}

void TestPickers::iconPaging_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("project");
    QTest::addColumn<int>("pageAfterNext");
    QTest::addColumn<int>("visibleAfterNext");
    QTest::newRow("none") << 0 << 0 << 0 << 0;
    // A full page alone has no successor, so Next must stay on page 0 instead of opening an empty
    // page; one more entry, as in the next row, makes page 1 reachable.
    QTest::newRow("exactly 30") << 30 << 0 << 0 << 30;
    QTest::newRow("31") << 31 << 0 << 1 << 1;
    // 20 + 15 = 35 entries: 30 fill page 0 and 5 are left for page 1, so both folders count
    // towards the same pages.
    QTest::newRow("20 and 15") << 20 << 15 << 1 << 5;
}

void TestPickers::iconPaging()
{
    QFETCH(int, folder);
    QFETCH(int, project);
    QFETCH(int, pageAfterNext);
    QFETCH(int, visibleAfterNext);
    QStringList f, p;
    // Two digits with a leading zero make the order by name equal to the order by number;
    // otherwise f10 would come before f2.
    for (int i = 0; i < folder; ++i)
        f << QString("f%1.png").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < project; ++i)
        p << QString("p%1.png").arg(i, 2, 10, QLatin1Char('0'));
    files("icons", f);
    files("icons/project", p);
    DialogSelectIcon dialog(fx->path("icons"), fx->path("icons/project"));
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButtonNext"), Qt::LeftButton);
    QCOMPARE(dialog.page, pageAfterNext);
    int visible = 0;
    for (QPushButton *b : dialog.buttons)
        visible += b->isVisibleTo(&dialog) ? 1 : 0;
    QCOMPARE(visible, visibleAfterNext);
    // The 15 project pictures take entries 0 to 14, so f00 is entry 15 and entry 30, the first on
    // page 1, is f15.
    if (folder == 20) // entries 30 to 34: the last folder pictures
        QCOMPARE(dialog.buttons.at(0)->toolTip(), QString("f15.png"));

    // The second click always meets page 0 and must not take the page below it.
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButtonPrev"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButtonPrev"), Qt::LeftButton);
    QCOMPARE(dialog.page, 0);
}

void TestPickers::iconChoice()
{
    files("icons", {"a.png"});
    // Okay without a choice still accepts: the file name stays empty and the icon falls back to
    // the noicon resource. Icons have no comparison of their own, so both are rendered at 40 x 40
    // and compared as images.
    DialogSelectIcon empty(fx->path("background"), fx->path("background/project"));
    QTest::mouseClick(empty.findChild<QPushButton *>("pushButtonOkay"), Qt::LeftButton);
    QCOMPARE(empty.result(), int(QDialog::Accepted));
    QVERIFY(empty.fileName.isEmpty());
    QCOMPARE(empty.icon().pixmap(40, 40).toImage(), QIcon(":/images/noicon").pixmap(40, 40).toImage());

    fx->picture("icons/project/p.png", Qt::blue, 8);
    DialogSelectIcon dialog(fx->path("icons"), fx->path("icons/project"));
    // The project picture is listed first, so button 1 is a.png and button 0 is p.png. The later
    // click replaces the earlier choice, and a project picture keeps its project/ prefix in
    // fileName.
    QTest::mouseClick(dialog.buttons.at(1), Qt::LeftButton);
    QCOMPARE(dialog.fileName, QString("a.png"));
    QTest::mouseClick(dialog.buttons.at(0), Qt::LeftButton);
    QCOMPARE(dialog.fileName, QString("project/p.png"));
    QCOMPARE(centreColor(dialog.icon().pixmap(8, 8)), QColor(Qt::blue));
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButtonCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestPickers::thumbnailsAsShown()
{
    // Decoded whole, it would take 8 MB for a 70 x 70 button.
    QVERIFY(writeLargePicture(fx->path("icons/big.png"), QSize(2000, 1000), Qt::red));
    DialogSelectIcon dialog(fx->path("icons"), fx->path("icons/project"));
    // The shorter side is fitted to the button and the longer one keeps the proportion: 1000
    // becomes 70, so 2000 becomes 140.
    QCOMPARE(dialog.buttons.at(0)->icon().availableSizes(), QList<QSize>{QSize(140, 70)});
    QTest::mouseClick(dialog.buttons.at(0), Qt::LeftButton);
    // The chosen icon is made at the preview's size, not enlarged from the thumbnail: 1000 becomes
    // 256 and 2000 becomes 512.
    QCOMPARE(dialog.icon().availableSizes(), QList<QSize>{QSize(512, 256)}); // the 256 x 256 preview
    QCOMPARE(centreColor(dialog.icon().pixmap(256, 256)), QColor(Qt::red));
}

void TestPickers::portRows()
{
    auto *in = new Module("Virtual Inputs", "IN", "IN", -1, "---");
    in->addPort("Taster", 0, 0, "");
    // The first number is the port's index, shown counting from 1, so 4 appears as 5. The second
    // is its type: 0 shows as Output, and 5 is one the dialog has no name for.
    in->addPort("Seltsam", 4, 5, "");
    auto *empty = new Module("Leer", "B2", "BUS-IN", 2, "Keller");
    auto *twin1 = new Module("Zwilling", "B3", "BUS-OUT", 3, "A");
    twin1->addPort("Eins", 1, 1, "");
    // Same name and same id as the module before it: each twin must keep its own row and its own
    // ports, so rows may not be merged or looked up by either.
    auto *twin2 = new Module("Zwilling", "B3", "BUS-OUT", 4, "B");
    twin2->addPort("Zwei", 2, 3, "");
    fx->modules << in << empty << twin1 << twin2;

    DialogSelectPort dialog(&fx->modules, false);
    QCOMPARE(dialog.objectName(), QString("DialogSelectPort"));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Port \xc3\x9c" "bersicht"));
    QCOMPARE(dialog.size(), QSize(823, 462));
    auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
    QCOMPARE(tree->headerItem()->text(0), QString("Name"));
    QCOMPARE(tree->headerItem()->text(1), QString("Modul/Port"));
    QCOMPARE(tree->headerItem()->text(2), QString("Type"));
    QCOMPARE(tree->font().pointSize(), 30);
    QCOMPARE(tree->topLevelItemCount(), 4);

    QTreeWidgetItem *row = tree->topLevelItem(0);
    QCOMPARE(row->text(0), QString("Virtual Inputs [IN]   BusID: -1"));
    QCOMPARE(row->text(1), QString());
    QCOMPARE(row->text(2), QString("---"));
    QCOMPARE(row->background(1).color(), QColor(34, 34, 34));
    QVERIFY(!row->isExpanded());
    QCOMPARE(row->childCount(), 2);
    QCOMPARE(row->child(0)->text(0), QString("Taster"));
    QCOMPARE(row->child(0)->text(1), QString("1"));
    QCOMPARE(row->child(0)->text(2), QString("Output"));
    QCOMPARE(row->child(1)->text(1), QString("5"));
    QCOMPARE(row->child(1)->text(2), QString("Unknown Type"));
    // The cast relies on the dialog creating its rows as TreeWidgetItem. A port row carries the
    // module's own port pointer, a module row a null one, and that is how the two are told apart.
    QCOMPARE(static_cast<TreeWidgetItem *>(row->child(0))->port, in->ports().at(0));
    QVERIFY(!static_cast<TreeWidgetItem *>(row)->port);
    QCOMPARE(tree->topLevelItem(1)->childCount(), 0);
    QCOMPARE(tree->topLevelItem(3)->child(0)->text(0), QString("Zwei"));

    dialog.show();
    QCOMPARE(tree->columnWidth(0), 400);
    QCOMPARE(tree->columnWidth(1), 150);
}

void TestPickers::portInputsOnly()
{
    // The types "in" and "IN " are near misses: the filter must match exactly, neither ignoring
    // case nor trimming blanks.
    fx->modules << new Module("Virtual Inputs", "IN", "IN", -1, "---") << new Module("klein", "x", "in", 1, "")
                << new Module("Blank", "y", "IN ", 1, "") << new Module("Virtual Outputs", "OUT", "OUT", -1, "---");
    DialogSelectPort inputs(&fx->modules, true);
    auto *tree = inputs.findChild<QTreeWidget *>("treeWidget");
    QCOMPARE(tree->topLevelItemCount(), 1);
    QVERIFY(tree->topLevelItem(0)->text(0).startsWith("Virtual Inputs"));
    DialogSelectPort all(&fx->modules, false);
    QCOMPARE(all.findChild<QTreeWidget *>("treeWidget")->topLevelItemCount(), 4);
}

void TestPickers::portButtons()
{
    auto *module = new Module("M", "B1", "T", 1, "R");
    module->addPort("P", 0, 0, "");
    fx->modules << module;

    DialogSelectPort dialog(&fx->modules, false);
    auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
    // Shown first, as otherwise isVisible() could not tell a dialog that stayed open from one that
    // was closed.
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    QVERIFY(dialog.isVisible()); // nothing selected: stays open
    QVERIFY(!dialog.selectedPort());

    tree->setCurrentItem(tree->topLevelItem(0));
    QVERIFY(!dialog.selectedPort()); // a module row
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QCOMPARE(dialog.selectedPort(), module->ports().at(0));
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.noPortChosen);

    DialogSelectPort none(&fx->modules, false);
    none.show();
    // A port is selected on purpose: the button for no port must override the selection.
    // noPortChosen then tells a deliberate "none" from a null port that merely means nothing was
    // selected.
    none.findChild<QTreeWidget *>("treeWidget")->topLevelItem(0)->child(0)->setSelected(true);
    QTest::mouseClick(none.findChild<QPushButton *>("pushButtonNoPort"), Qt::LeftButton);
    QCOMPARE(none.result(), int(QDialog::Accepted));
    QVERIFY(!none.selectedPort());
    QVERIFY(none.noPortChosen);

    DialogSelectPort cancel(&fx->modules, false);
    cancel.show();
    QTest::mouseClick(cancel.findChild<QPushButton *>("pushButtonCancel"), Qt::LeftButton);
    QCOMPARE(cancel.result(), int(QDialog::Rejected));

    // With no modules there is no row to select, so Okay must leave the dialog open here too.
    QList<Module *> nothing;
    DialogSelectPort empty(&nothing, true);
    empty.show();
    QTest::mouseClick(empty.findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    QVERIFY(empty.isVisible());
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
