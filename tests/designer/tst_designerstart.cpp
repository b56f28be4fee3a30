/*
 * Checks what a user meets first: the style sheet put together from two sources, and the start
 * dialog with its buttons for a new project, an existing project and closing. The dialog tests
 * build a DialogStart, give ModalHelper an answer where a further dialog will open, click a button
 * found by object name, and then look at start.windows, at the dialog's visibility and at the
 * collected error messages. The answer has to be registered before the click, because click()
 * returns only after the nested dialog has ended. Files that a test needs are written below m_dir.
 */
#include "designerapp.h"
#include "designertestcase.h"
#include "designertestutil.h"
#include "dialogstart.h"
#include "mainwindow.h"

#include "brokentext.h"
#include "filedialogchoice.h"
#include "kvofat.h"
#include "picturefolders.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestDesignerStart : public DesignerTestCase
{
    Q_OBJECT
private slots:
    void cleanup();

    void styleSheet();
    void missingStyleResource_data();
    void missingStyleResource();
    void startDialogForm();
    void newProject_data();
    void newProject();
    void openCancelled();
    void openUnreadableDocument();
    void closeButton();
};

void TestDesignerStart::cleanup()
{
    // Messages that a test did not take itself are taken here, ahead of the base class clean-up,
    // so that they are not left for the next test.
    takeErrorMessages();
    DesignerTestCase::cleanup();
}

void TestDesignerStart::styleSheet()
{
    QString sheet;
    QVERIFY(loadDesignerStyleSheet(&sheet));
    QFile css(QStringLiteral(":/style/css"));
    QVERIFY(css.open(QIODevice::ReadOnly));
    // The platform sheet is empty: the main sheet and two line ends.
    QCOMPARE(sheet, QString::fromUtf8(css.readAll()) + QStringLiteral("\n\n"));
    QVERIFY(sheet.contains(QStringLiteral("QFrame#frameItems QPushButton")));

    // The platform sheet counts up to its first zero byte.
    QFile part(m_dir->path() + QStringLiteral("/win.css"));
    QVERIFY(part.open(QIODevice::WriteOnly));
    // The explicit length 17 covers the 9 characters of the rule, the zero byte and the 7 of
    // "ignored". Without it the QByteArray would end at the zero, and the cut made by the loader
    // would go untested.
    part.write(QByteArray("QLabel {}\0ignored", 17));
    // Closing writes out QFile's buffer, so the loader finds the full content under this path.
    part.close();
    QVERIFY(loadDesignerStyleSheet(&sheet, QStringLiteral(":/style/css"), part.fileName()));
    QVERIFY(sheet.endsWith(QStringLiteral("\n\nQLabel {}")));
}

void TestDesignerStart::missingStyleResource_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("platform");
    // Each row names one sheet that does not exist, so a failure of either half is seen alone.
    QTest::newRow("main sheet") << ":/style/none" << ":/style/css_win";
    QTest::newRow("platform sheet") << ":/style/css" << ":/style/none";
}

void TestDesignerStart::missingStyleResource()
{
    QFETCH(QString, main);
    QFETCH(QString, platform);
    // A preset value shows that a failed load leaves the caller's string untouched. This matters
    // most in the second row, where the main sheet could already have been read.
    QString sheet = QStringLiteral("kept");
    QVERIFY(!loadDesignerStyleSheet(&sheet, main, platform));
    QCOMPARE(sheet, QStringLiteral("kept"));
}

void TestDesignerStart::startDialogForm()
{
    DialogStart start;
    QCOMPARE(start.windowTitle(), QStringLiteral("Kalvo-Vant-Designer (Version: 2.01c)"));
    QVERIFY(start.isModal());
    // The width is fixed at 660, while the height may vary between 440 and 451.
    QCOMPARE(start.minimumSize(), QSize(660, 440));
    QCOMPARE(start.maximumSize(), QSize(660, 451));
    QVERIFY(!(start.windowFlags() & Qt::WindowContextHelpButtonHint));
    // A label without a picture would give an empty size here, so the comparison also proves that
    // the image was loaded.
    QCOMPARE(start.findChild<QLabel *>(QStringLiteral("label"))->pixmap(Qt::ReturnByValue).size(), QSize(640, 400));
    // Pairs of object name and caption. The captions go through fromUtf8 because of the umlaut in
    // the second one.
    const QList<QPair<const char *, const char *>> buttons = {{"pushButtonNewProject", "Neue Projekt erstellen"},
                                                              {"pushButtonOpenProject", "Projekt öffnen"},
                                                              {"pushButtonClose", "Programm beenden"}};
    for (const auto &b : buttons) {
        QPushButton *button = start.findChild<QPushButton *>(QString::fromLatin1(b.first));
        QVERIFY2(button, b.first);
        QCOMPARE(button->text(), QString::fromUtf8(b.second));
    }
    QVERIFY(start.windows.isEmpty());
}

void TestDesignerStart::newProject_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("options confirmed") << true;
    QTest::newRow("options cancelled") << false;
}

namespace {

// Records, when the start dialog hides, whether any other window was visible
// then: the program ends when its last window closes.
class HideWatch : public QObject
{
public:
    // Stays true once set, even if a later hide finds no other window.
    bool otherWindowVisible = false;
    int hides = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            ++hides;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // Windows with a parent are passed over, because Qt does not count them when it
                // decides whether the last window has closed.
                if (w != watched && w->isVisible() && !w->parentWidget())
                    otherWindowVisible = true;
            }
        }
        // False lets the dialog still receive the event, so watching does not change its
        // behaviour.
        return false;
    }
};

} // namespace

void TestDesignerStart::newProject()
{
    QFETCH(bool, accept);
    // Declared outside the block so that it outlives the start dialog. A QPointer turns null when
    // its object is deleted, which the last check relies on.
    QPointer<MainWindow> window;
    {
        DialogStart start;
        start.show();
        HideWatch watch;
        start.installEventFilter(&watch);
        ModalHelper modal;
        // Saving confirms the options and reject() cancels them. Both rows run through the same
        // click below.
        modal.handle([&](QWidget *dialog) {
            if (accept)
                dialog->findChild<QPushButton *>(QStringLiteral("pushButtonSave"))->click();
            else
                static_cast<QDialog *>(dialog)->reject();
        });
        start.findChild<QPushButton *>(QStringLiteral("pushButtonNewProject"))->click();
        QCOMPARE(seenModals(modal), QStringList{QStringLiteral("DialogProjectOptions|Projekt Optionen")});
        // A window is created and listed in both rows. After a cancel it exists with its one page
        // but is not shown.
        QCOMPARE(start.windows.size(), 1);
        window = start.windows[0];
        QVERIFY(!start.isVisible());
        QCOMPARE(window->isVisible(), accept);
        QCOMPARE(window->pages.size(), 1);
        // The program goes on while the new window is shown, and ends when it is not.
        QCOMPARE(watch.hides, 1);
        // In the accepted row the new window must already be visible when the dialog hides. Hiding
        // first would leave a moment with no window, and the application could quit.
        QCOMPARE(watch.otherWindowVisible, accept);
        start.removeEventFilter(&watch);
    }
    // The start dialog deletes the windows it made.
    QVERIFY(window.isNull());
}

void TestDesignerStart::openCancelled()
{
    DialogStart start;
    start.show();
    // The folder is removed first, so that finding it again at the end proves that a window was
    // constructed although none is left.
    QDir(PictureFolders::iconsProject()).removeRecursively();
    ModalHelper modal;
    QStringList seen;
    modal.handle([&](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    start.findChild<QPushButton *>(QStringLiteral("pushButtonOpenProject"))->click();
    // Zero pending answers means that the registered answer was used, so a dialog really did open.
    QCOMPARE(modal.pending(), 0);
    // Entries have the form class|title, and only the title is compared. value(0) gives an empty
    // string when nothing was seen, so the check fails instead of reading past the end.
    QVERIFY(seenModals(modal).value(0).endsWith(QStringLiteral("|Designer Datei Öffnen")));
    QVERIFY(start.windows.isEmpty());
    QVERIFY(start.isVisible());
    QVERIFY(start.findChildren<MainWindow *>().isEmpty());
    // A cancelled choice ends with the same message as a file that cannot be read.
    QCOMPARE(takeErrorMessages(), QStringList{QStringLiteral("Datei kann nicht geöffnet werden!")});
    // The window made for the open had already set up the picture folders.
    QVERIFY(QDir(PictureFolders::iconsProject()).exists());
}

void TestDesignerStart::openUnreadableDocument()
{
    // A package that opens, with random bytes for its document: the error,
    // and no window of it stays.
    const QString file = m_dir->path() + QStringLiteral("/garbage.kvod");
    {
        KVOFat fat;
        QVERIFY(fat.open(file, true));
        fat.setHeader(QStringLiteral("Version"), QStringLiteral("2.01c"));
        fat.addString(QString::fromLatin1(randomText(6101)), QStringLiteral("project"));
        QVERIFY(fat.write());
        // Waits for the writer to finish, so that the package is complete before the dialog opens
        // it.
        fat.writer()->wait();
    }
    DialogStart start;
    start.show();
    ModalHelper modal;
    QStringList chosen;
    modal.handle([&](QWidget *dialog) {
        auto *fileDialog = static_cast<QFileDialog *>(dialog);
        chooseFile(fileDialog, file);
        // Read before accept(), so the comparison below can show that the error belongs to this
        // package and not to an empty selection.
        chosen = fileDialog->selectedFiles();
        static_cast<QDialog *>(fileDialog)->accept();
    });
    start.findChild<QPushButton *>(QStringLiteral("pushButtonOpenProject"))->click();
    QCOMPARE(modal.pending(), 0);
    QCOMPARE(chosen, QStringList{file});
    QCOMPARE(takeErrorMessages(), QStringList{QStringLiteral("Datei kann nicht geöffnet werden!")});
    QVERIFY(start.windows.isEmpty());
    QVERIFY(start.isVisible());
    // Searches the application's top-level widgets, because a leftover window without a parent
    // would not appear among the dialog's children.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<MainWindow *>(widget));
}

void TestDesignerStart::closeButton()
{
    DialogStart start;
    start.show();
    // No ModalHelper is needed, as this button closes the dialog without asking anything.
    start.findChild<QPushButton *>(QStringLiteral("pushButtonClose"))->click();
    QVERIFY(!start.isVisible());
    QVERIFY(start.windows.isEmpty());
}

// QTEST_MAIN supplies the QApplication that widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestDesignerStart)
#include "tst_designerstart.moc"
