// The window's project commands, driven through their buttons with the
// dialogs and boxes answered by the modal helper.
#include "blockfactory.h"
#include "creatorapp.h"
#include "filedialogchoice.h"
#include "graphicsitem.h"
#include "graphicsview.h"
#include "logicmodul.h"
#include "mainwindow.h"
#include "modalhelper.h"
#include "projectfile.h"
#include "treewidget.h"

#include <QDrag>
#include <QFileDialog>
#include <QInputDialog>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QTabWidget *tabs(MainWindow &w)
{
    return w.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
}

// click() runs the slot directly and returns after its dialogs have closed, so handlers must be
// queued on the ModalHelper beforehand. The name has to be that of an existing button, as the
// pointer is used unchecked.
void click(MainWindow &w, const char *name)
{
    w.findChild<QPushButton *>(QString::fromLatin1(name))->click();
}

QStringList tabTexts(MainWindow &w)
{
    QStringList texts;
    for (int i = 0; i < tabs(w)->count(); ++i)
        texts << tabs(w)->tabText(i);
    return texts;
}

// Names come in item order, so comparing the list also checks the order in which blocks were
// created or loaded.
QStringList ids(const GraphicsView *view)
{
    QStringList result;
    for (GraphicsItem *item : view->items)
        result << item->modul->name();
    return result;
}

// The id goes to the block and to the item that shows it. The type must be one the factory knows,
// as its result is passed on unchecked.
void addBlock(GraphicsView *view, const QString &type, const QString &id, int x = 0, int y = 0)
{
    view->createItem(createLogicModul(type, id, -1, -1), id, x, y);
}

// A project file holding AND1 and OR1.
QString writeProject(const QString &path)
{
    // A view of its own writes the file, so no window or tab of the test is touched. The path is
    // returned so that a test can build the file and name it in one line.
    GraphicsView view;
    addBlock(&view, "AND", "AND1", 100, 100);
    addBlock(&view, "OR", "OR1", 200, 100);
    view.save(path, true, false);
    return path;
}

// The helper also records the file and input dialogs it answered; those are left out here but do
// count in modal.count().
QStringList boxTexts(const ModalHelper &modal)
{
    QStringList texts;
    for (const ModalHelper::Seen &s : modal.seen()) {
        if (s.className == QLatin1String("QMessageBox"))
            texts << s.text;
    }
    return texts;
}

// What the file dialog looked like when the helper answered it.
struct FileDialogSeen
{
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QString defaultSuffix;
    // Starts as true so that a test expecting no parent fails if the handler never ran.
    bool hasParent = true;
};

// Returns a handler for ModalHelper that picks path in a file dialog and accepts it. The path is
// copied into the lambda, but seen is kept as a pointer and must outlive the dialog.
ModalHelper::Handler chooseFile(const QString &path, FileDialogSeen *seen = nullptr)
{
    return [path, seen](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        // Any other window is closed, so that the test goes on to its checks instead of waiting in
        // a dialog nobody answers.
        if (!d) {
            w->close();
            return;
        }
        if (seen) {
            seen->filters = d->nameFilters();
            seen->mode = d->acceptMode();
            seen->defaultSuffix = d->defaultSuffix();
            seen->hasParent = d->parentWidget() != nullptr;
        }
        // This is the overload that takes the dialog, not a call of this function itself. The
        // accept below goes through a QDialog pointer because accept() is protected in
        // QFileDialog, and d as context drops the call if the dialog is destroyed first.
        chooseFile(d, path);
        // Accepted from the event loop, so that a box the dialog opens
        // itself (replace the file?) is answered by the helper too.
        QTimer::singleShot(0, d, [d] { static_cast<QDialog *>(d)->accept(); });
    };
}

// Answers the macro name box with name. label and preset are optional and receive what the box
// showed.
ModalHelper::Handler typeMakroName(const QString &name, QString *label = nullptr, QString *preset = nullptr)
{
    return [=](QWidget *w) {
        auto *d = qobject_cast<QInputDialog *>(w);
        if (!d) {
            w->close();
            return;
        }
        if (label)
            *label = d->labelText();
        // Has to be read before setTextValue, which overwrites the preset text.
        if (preset)
            *preset = d->textValue();
        d->setTextValue(name);
        d->accept();
    };
}

// Compared as a whole, so the order of the filters counts; opening and saving offer the same two.
const QStringList fileTypes = {"Kalvo-Vant-Creator Format (*.kvox)", "Kalvo-Vant-Logik Format (*.kvo)"};

} // namespace

class TestProjectCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initCreatorResources();
        // Points QStandardPaths at test locations, away from the user's own files. It has to come
        // before the first MainWindow is made.
        QStandardPaths::setTestModeEnabled(true);
    }

    void openingReplacesTheStartProject()
    {
        QTemporaryDir dir;
        const QString path = writeProject(dir.filePath("Haus.kvox"));
        MainWindow w;
        ModalHelper modal;
        FileDialogSeen seen;
        modal.handle(chooseFile(path, &seen));
        click(w, "pushButtonOpen");
        QCOMPARE(seen.filters, fileTypes);
        QCOMPARE(seen.mode, QFileDialog::AcceptOpen);
        QVERIFY(!seen.hasParent);
        // The untouched start project gives way to the opened one, so there is one tab and not
        // two. The tab shows the bare file name, while projectFileName keeps the full path.
        QCOMPARE(tabTexts(w), QStringList{"Haus.kvox"});
        QVERIFY(w.currentView());
        QCOMPARE(ids(w.currentView()), QStringList({"AND1", "OR1"}));
        QCOMPARE(w.currentView()->projectFileName, path);
        QCOMPARE(boxTexts(modal), QStringList{"Anzahl Bausteine: 2"});
    }

    void openingBesideProjects_data()
    {
        // The tabs before: "B" holds a block, "E" is empty; the current one.
        QTest::addColumn<QString>("before");
        // Each letter of "before" is one tab, and "current" is the index into it that is selected
        // when the file is opened.
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("currentAfter");
        QTest::newRow("project current: appended, not current")
            << "B" << 0 << QStringList{"B", "Haus.kvox"} << "B";
        // "BE" with tab 1 current: the empty E goes and Haus.kvox is added at the end, but the
        // remaining B is current afterwards, not the opened file.
        QTest::newRow("empty current among others: replaced")
            << "BE" << 1 << QStringList{"B", "Haus.kvox"} << "B";
        // Only the current tab can be replaced; here that is B, which holds a block, so E stays
        // although it is empty.
        QTest::newRow("empty tab that is not current stays")
            << "EB" << 1 << QStringList{"E", "B", "Haus.kvox"} << "B";
    }

    void openingBesideProjects()
    {
        QFETCH(QString, before);
        QFETCH(int, current);
        QFETCH(QStringList, after);
        QFETCH(QString, currentAfter);
        QTemporaryDir dir;
        const QString path = writeProject(dir.filePath("Haus.kvox"));
        MainWindow w;
        // Build the tabs: the start tab becomes the first one.
        for (int i = 0; i < before.size(); ++i) {
            if (i > 0)
                click(w, "pushButtonNew");
            // addBlock works on the current view, so this relies on a new tab becoming current
            // when it is made.
            if (before.at(i) == 'B')
                addBlock(w.currentView(), "XOR", "XOR1");
            tabs(w)->setTabText(i, QString(before.at(i)));
        }
        // Building the tabs left the last one current, so the wanted one is selected explicitly.
        tabs(w)->setCurrentIndex(current);
        ModalHelper modal;
        modal.handle(chooseFile(path));
        click(w, "pushButtonOpen");
        QCOMPARE(tabTexts(w), after);
        QCOMPARE(tabs(w)->tabText(tabs(w)->currentIndex()), currentAfter);
        // In each row the opened project is the last tab, whether or not it is the current one.
        auto *opened = qobject_cast<GraphicsView *>(tabs(w)->widget(tabs(w)->count() - 1));
        QCOMPARE(ids(opened), QStringList({"AND1", "OR1"}));
    }

    // A file over the size bound is refused before any tab changes: the
    // untouched start project stays, and no tab for the refused file appears.
    void aRefusedOpenLeavesTheTabs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Riesig.kvox");
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over the bound. resize sets the length without the test having to write that
        // much data.
        QVERIFY(big.resize(ProjectFile::maxFileBytes(path) + 1));
        big.close();
        MainWindow w;
        GraphicsView *start = w.currentView();
        ModalHelper modal;
        modal.handle(chooseFile(path));
        click(w, "pushButtonOpen");
        QCOMPARE(tabTexts(w), QStringList{"Neues Projekt"});
        // Compares the view object and not just the tab text, so a start project that was closed
        // and made anew would fail.
        QCOMPARE(w.currentView(), start);
        QCOMPARE(boxTexts(modal), QStringList{"Kann die Datei " + path + " nicht öffnen!"});
    }

    void cancelledDialogsChangeNothing()
    {
        MainWindow w;
        // With a block in it the project is worth keeping, so a command that went on after the
        // cancel would show in the ids.
        addBlock(w.currentView(), "AND", "AND1");
        ModalHelper modal;
        for (const char *name : {"pushButtonOpen", "pushButtonImportProject", "pushButtonSave"}) {
            // One rejection is queued for each click; the count of 3 below shows that each command
            // did open its dialog.
            modal.reject();
            click(w, name);
        }
        QCOMPARE(modal.count(), 3);
        QCOMPARE(tabTexts(w), QStringList{"Neues Projekt"});
        QCOMPARE(ids(w.currentView()), QStringList{"AND1"});
        QCOMPARE(w.currentView()->projectFileName, QStringLiteral("Neues Projekt"));
    }

    void aFailedSaveKeepsTheTabName()
    {
        QTemporaryDir dir;
        // The folder exists when the dialog opens, so the path can be chosen there; only the later
        // write is meant to fail.
        QVERIFY(QDir().mkpath(dir.filePath("weg")));
        const QString bad = dir.filePath("weg/Haus.kvox");
        MainWindow w;
        addBlock(w.currentView(), "AND", "AND1");
        ModalHelper modal;
        // The folder goes while the dialog is open, so the write fails.
        modal.handle([&](QWidget *dialog) {
            // The handler only schedules the accept on the event loop, so the folder is already
            // removed when the dialog is accepted and the save begins.
            chooseFile(bad)(dialog);
            QVERIFY(QDir(dir.filePath("weg")).removeRecursively());
        });
        click(w, "pushButtonSave");
        QCOMPARE(boxTexts(modal), QStringList{"Kann die Datei " + bad + " nicht speichern!"});
        // Tab text and project name may change only after a successful write.
        QCOMPARE(tabTexts(w), QStringList{"Neues Projekt"});
        QCOMPARE(w.currentView()->projectFileName, QStringLiteral("Neues Projekt"));
    }

    void importMergesAndKeepsTheTabName()
    {
        QTemporaryDir dir;
        const QString path = writeProject(dir.filePath("Garten.kvox"));
        MainWindow w;
        addBlock(w.currentView(), "AND", "AND1");
        ModalHelper modal;
        modal.handle(chooseFile(path));
        click(w, "pushButtonImportProject");
        QCOMPARE(tabTexts(w), QStringList{"Neues Projekt"});
        // AND1 is taken in the open project, so the imported AND1 becomes AND2, while OR1 has no
        // clash and keeps its id.
        QCOMPARE(ids(w.currentView()), QStringList({"AND1", "AND2", "OR1"}));
        QCOMPARE(w.currentView()->projectFileName, QStringLiteral("Neues Projekt"));
        // The notice about changed ids comes first, then the count: one block from before plus two
        // imported make 3.
        QCOMPARE(boxTexts(modal),
                 QStringList({"Baustein ID's wurden angepasst. Bitte Designer verknüpfungen überprüfen nach dem "
                              "nächstem upload!",
                              "Anzahl Bausteine: 3"}));
    }

    void savingWritesTheFormOfTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("scrambled");
        QTest::newRow("no suffix gets .kvox") << "Haus" << "Haus.kvox" << false;
        QTest::newRow("plain") << "Haus.kvox" << "Haus.kvox" << false;
        // The suffix in the typed name selects the form; the test sets no name filter.
        QTest::newRow("scrambled") << "Haus.kvo" << "Haus.kvo" << true;
    }

    void savingWritesTheFormOfTheName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, scrambled);
        QTemporaryDir dir;
        MainWindow w;
        addBlock(w.currentView(), "AND", "AND1", 30, 40);
        ModalHelper modal;
        FileDialogSeen seen;
        modal.handle(chooseFile(dir.filePath(typed), &seen));
        click(w, "pushButtonSave");
        QCOMPARE(seen.filters, fileTypes);
        QCOMPARE(seen.mode, QFileDialog::AcceptSave);
        QCOMPARE(seen.defaultSuffix, QStringLiteral("kvox"));
        QCOMPARE(tabTexts(w), QStringList{written});
        const QString path = dir.filePath(written);
        // The folder holds just this one file, so nothing is left under the typed name without its
        // suffix.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The plain form shows its root tag in clear text, the scrambled form must not.
        QCOMPARE(bytes.contains("<kalvo>"), !scrambled);

        // What was written opens again as the same diagram.
        GraphicsView back;
        modal.clear();
        back.open(path, true, QString());
        QCOMPARE(ids(&back), QStringList{"AND1"});
        QCOMPARE(back.items.first()->pos(), QPointF(30, 40));
    }

    void savingOverAFileRenamesTheTab()
    {
        QTemporaryDir dir;
        // The file first holds AND1 and OR1, so finding only NUM1 at the end proves that it was
        // replaced and not added to.
        const QString path = writeProject(dir.filePath("Alt.kvox"));
        MainWindow w;
        addBlock(w.currentView(), "NUM", "NUM1");
        ModalHelper modal;
        // Handlers are used in the order they are queued: first the file dialog, then the question
        // it raises on accept.
        modal.handle(chooseFile(path));
        modal.pressButton(QMessageBox::Yes); // the dialog asks before replacing
        click(w, "pushButtonSave");
        // No answer is left over, so the question about replacing the file was really asked.
        QCOMPARE(modal.pending(), 0);
        QCOMPARE(tabTexts(w), QStringList{"Alt.kvox"});
        GraphicsView back;
        back.open(path, true, QString());
        QCOMPARE(ids(&back), QStringList{"NUM1"});
    }

    void savingTheSelectionAsMacro()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.makroDir = dir.path() + "/sub/makro/"; // made with its parents
        GraphicsView *view = w.currentView();
        addBlock(view, "AND", "AND1", 100, 100);
        addBlock(view, "OR", "OR1", 200, 100);
        // Item 1 is OR1; AND1 stays unselected and must not reach the macro file.
        view->items.at(1)->setSelected(true);
        ModalHelper modal;
        QString label;
        QString preset;
        modal.handle(typeMakroName(QStringLiteral("KeinName"), &label, &preset));
        click(w, "pushButtonSaveAsMakro");
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().title, QStringLiteral("Makro speichern"));
        QVERIFY(modal.last().hasParent);
        QCOMPARE(label,
                 QStringLiteral("Der selektierte Bereich deiner Schaltung wird als Makro gespeichert.\n\nName des "
                                "Makros:"));
        QCOMPARE(preset, QStringLiteral("KeinName"));
        // Saving a macro leaves the project's own name alone, unlike a normal save.
        QCOMPARE(tabTexts(w), QStringList{"Neues Projekt"});
        QCOMPARE(view->projectFileName, QStringLiteral("Neues Projekt"));

        // makroDir is joined to the file name as plain text, so it has to end with a slash.
        const QString file = w.makroDir + "KeinName.kvom";
        QVERIFY(QFile::exists(file));
        QCOMPARE(w.itemMakro.childCount(), 1);
        QCOMPARE(w.itemMakro.child(0)->text(0), QStringLiteral("KeinName"));
        QCOMPARE(w.itemMakro.child(0)->toolTip(0), file);
        // Only the selection went in.
        GraphicsView back;
        back.open(file, true, QString());
        QCOMPARE(ids(&back), QStringList{"OR1"});

        // The same name again overwrites without a question.
        view->items.at(0)->setSelected(true);
        // OR1 is still selected from before, so the second save covers both blocks.
        modal.clear();
        modal.handle(typeMakroName(QStringLiteral("KeinName")));
        click(w, "pushButtonSaveAsMakro");
        // Only the name box appeared, with no question about the existing file.
        QCOMPARE(modal.count(), 1);
        // back still holds OR1 from the first load. Opening replaces that content: a merge would
        // have left a third block.
        back.open(file, true, QString());
        QCOMPARE(ids(&back), QStringList({"AND1", "OR1"}));
    }

    void cancellingTheMacroBoxStillRefreshes()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.makroDir = dir.path() + "/makro/";
        // Made by hand, because the cancelled save writes nothing and the file below needs its
        // folder.
        QVERIFY(QDir().mkpath(w.makroDir));
        QFile outside(w.makroDir + "Fremd.kvom"); // put there by someone else
        // The file may stay empty, as the palette entry is expected to show just its base name.
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        ModalHelper modal;
        modal.reject();
        click(w, "pushButtonSaveAsMakro");
        QCOMPARE(modal.count(), 1);
        QCOMPARE(QDir(w.makroDir).entryList(QDir::Files), QStringList{"Fremd.kvom"});
        // The list was read again although the box was cancelled, otherwise Fremd would not
        // appear.
        QCOMPARE(w.itemMakro.childCount(), 1);
        QCOMPARE(w.itemMakro.child(0)->text(0), QStringLiteral("Fremd"));
    }

    void unsafeMacroNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("parent folder") << "../Flur";
        QTest::newRow("dots alone") << "..";
        QTest::newRow("slash") << "Haus/Flur";
        // Refused on every platform, also where a backslash is an ordinary character in a file
        // name.
        QTest::newRow("backslash") << "Haus\\Flur";
        QTest::newRow("absolute") << "/tmp/Flur";
    }

    void unsafeMacroNamesAreRefused()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        MainWindow w;
        // One level below the temporary folder, so "../Flur" would land directly in dir.path(),
        // where the listing at the end would find it. The makro folder itself must not be created
        // either.
        w.makroDir = dir.path() + "/makro/";
        addBlock(w.currentView(), "AND", "AND1");
        // There is a selection to save, so the refusal comes from the name alone.
        w.currentView()->items.first()->setSelected(true);
        ModalHelper modal;
        modal.handle(typeMakroName(name));
        click(w, "pushButtonSaveAsMakro");
        // The name box and the refusal box.
        QCOMPARE(modal.count(), 2);
        QCOMPARE(modal.last().className, QStringLiteral("QMessageBox"));
        QVERIFY(modal.last().text.startsWith("Ungültiger Makroname!"));
        QVERIFY(!modal.last().hasParent);
        QVERIFY(modal.last().title.isEmpty());
        // Nothing was written, inside the folder or beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(w.itemMakro.childCount(), 0);
    }

    void macroWithAnyNameGoesFromPaletteToView()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.makroDir = dir.path() + "/makro/";
        GraphicsView *view = w.currentView();
        addBlock(view, "TAKT", "TAKT1", 50, 60);
        view->items.first()->setSelected(true);
        // The arrow is outside Latin-1, so the name tests the way through file name, palette and
        // drag data in full Unicode.
        const QString name = QString::fromUtf8("Küche→Licht");
        ModalHelper modal;
        modal.handle(typeMakroName(name));
        click(w, "pushButtonSaveAsMakro");
        QCOMPARE(w.itemMakro.childCount(), 1);
        QCOMPARE(w.itemMakro.child(0)->text(0), name);

        auto *tree = w.findChild<TreeWidget *>("treeWidget");
        // createDrag works from the selection in the tree, so the entry has to be selected first.
        w.itemMakro.child(0)->setSelected(true);
        // The drag is never executed, so the test keeps it in a unique_ptr; its MIME data belongs
        // to it and stays valid until the end of the test.
        std::unique_ptr<QDrag> drag(tree->createDrag());
        QVERIFY(view->dropFromPalette(tree, drag->mimeData(), QPointF(5, 5)));
        // TAKT1 is still in the view, so the dropped copy gets the next free id.
        QCOMPARE(ids(view), QStringList({"TAKT1", "TAKT2"}));
        // The block lands where it was saved, at (50, 60), and not at the drop point (5, 5).
        QCOMPARE(view->items.last()->pos(), QPointF(50, 60));
    }

    void downloadOnlyExplains()
    {
        MainWindow w;
        ModalHelper modal;
        click(w, "pushButtonDownload");
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().text,
                 QStringLiteral("Diese Funktion ist leider noch nicht implementiert.\r\nDas tut uns leid :(\r\n\r\n"
                                "Du kannst die Datei im Webinterface herunterladen wenn du sie benötigst."));
        QVERIFY(!modal.last().hasParent);
        QVERIFY(modal.last().title.isEmpty());
        QCOMPARE(tabTexts(w), QStringList{"Neues Projekt"});

        // Without any project it still works; the view commands do nothing.
        modal.pressButton(QMessageBox::Yes);
        // The queued Yes answers the question that closing raises; afterwards the window has no
        // tab left.
        click(w, "pushButtonClose");
        QCOMPARE(tabs(w)->count(), 0);
        modal.clear();
        click(w, "pushButtonDownload");
        // The slots are called by name, which bypasses the buttons and their enabled state.
        // invokeMethod returns false if there is no such slot, so the check also catches a renamed
        // one.
        for (const char *name : {"pushButtonSave", "pushButtonImportProject", "pushButtonClose"})
            QVERIFY(QMetaObject::invokeMethod(&w, QByteArray("on_" + QByteArray(name) + "_clicked").constData()));
        // The one box is that of the download; the other three commands returned without opening a
        // dialog.
        QCOMPARE(modal.count(), 1);
    }
};

QTEST_MAIN(TestProjectCommands)
#include "tst_projectcommands.moc"
