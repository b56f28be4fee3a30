/*
 * Starts the viewer's main window with various argument lists and checks what it opens and how it
 * is shown. Before every test, and every table row, init() saves a project with one page to a new
 * ViewerFixture, so a page list of size 1 means that the project was loaded. startWindow() handles
 * the arguments and may bring up the selection dialog, which ModalHelper answers; showWindow()
 * then puts the window on screen. The style sheet test needs no window.
 */
#include "controlapp.h"
#include "mainwindow.h"
#include "modalhelper.h"
#include "viewerfixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

// The viewer's start-up: its options, the choice of the project and its style.
class TestViewerStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void options_data();
    void options();
    void choosesAStoredProject();
    void choiceCancelled();
    void styleSheet();

private:
    // Valid only between init() and cleanup(), as the path depends on the current fixture.
    QString package() const { return fx->viewerDir() + "/projects/Haus.kvod"; }
    QScopedPointer<ViewerFixture> fx;
};

void TestViewerStart::initTestCase()
{
    initControlResources();
}

void TestViewerStart::init()
{
    fx.reset(new ViewerFixture);
    QVERIFY(QDir().mkpath(fx->viewerDir() + "/projects"));
    fx->addPage("Eins", "AAAAAAAAAAAAAAA1");
    QVERIFY(fx->save(package()));
}

void TestViewerStart::cleanup()
{
    fx.reset();
}

void TestViewerStart::options_data()
{
    QTest::addColumn<QStringList>("arguments"); // "PKG" stands for the package
    QTest::addColumn<bool>("fullscreen");
    QTest::addColumn<bool>("topmost");
    QTest::addColumn<bool>("opened");

    QTest::newRow("path only") << QStringList({"PKG"}) << false << false << true;
    QTest::newRow("full screen first") << QStringList({"-fullscreen", "PKG"}) << true << false << true;
    QTest::newRow("both after the path") << QStringList({"PKG", "-topmost", "-fullscreen"}) << true << true << true;
    QTest::newRow("further arguments ignored") << QStringList({"PKG", "more", "-x"}) << false << false << true;
    // Each option is taken once; a second one is the project path.
    QTest::newRow("repeated option") << QStringList({"-fullscreen", "-fullscreen"}) << true << false << false;
    // The misspelt option is taken for the project path, and the real package after it is ignored
    // as a further argument. So nothing opens and one error is reported.
    QTest::newRow("case matters") << QStringList({"-Fullscreen", "PKG"}) << false << false << false;
}

void TestViewerStart::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fullscreen);
    QFETCH(bool, topmost);
    QFETCH(bool, opened);
    arguments.replaceInStrings("PKG", package());
    // The first entry is the program's name, as in argv, and is not read as an option or path.
    arguments.prepend("Kalvo-VANT-Control");

    ModalHelper modal; // a selection dialog would be cancelled and counted
    MainWindow window;
    window.messagePort = 1;
    startWindow(window, arguments);
    // Holds for the rows that fail to open as well: a wrong path leads to an error text, not to
    // the selection dialog.
    QCOMPARE(modal.count(), 0);
    QCOMPARE(window.fullscreen, fullscreen);
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
    QCOMPARE(window.pageList().size(), opened ? 1 : 0);
    QCOMPARE(ViewerFixture::errorTexts().size(), opened ? 0 : 1);

    // Shown with or without a project.
    showWindow(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.isFullScreen(), fullscreen);
    // Full screen wins over the size of the empty window, which applies only when no project was
    // opened. For a normal window with a project the size is not checked.
    if (fullscreen)
        QCOMPARE(window.geometry().size(), QGuiApplication::primaryScreen()->geometry().size());
    else if (!opened)
        QCOMPARE(window.size(), QSize(MainWindow::emptyWidth, MainWindow::emptyHeight));
}

void TestViewerStart::choosesAStoredProject()
{
    ModalHelper modal;
    // Set up before startWindow(), which does not return until the dialog is closed. The handler
    // only clicks the first entry, so a single click has to select the project and close the
    // dialog. The click goes to the viewport, where item views receive their mouse events.
    modal.handle([](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>("listWidget");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    });
    MainWindow window;
    window.messagePort = 1;
    startWindow(window, {"Kalvo-VANT-Control"});
    QCOMPARE(modal.count(), 1);
    QCOMPARE(modal.last().className, QString("DialogSelectProject"));
    QCOMPARE(window.pageList().size(), 1);
    QCOMPARE(window.pageList().first()->name(), QString("Eins"));
}

void TestViewerStart::choiceCancelled()
{
    ModalHelper modal;
    modal.reject();
    MainWindow window;
    // An option alone is not a path, so the dialog still appears. Cancelling it is no error: no
    // page, no message client and no error text.
    startWindow(window, {"Kalvo-VANT-Control", "-topmost"});
    QCOMPARE(modal.count(), 1);
    QVERIFY(window.pageList().isEmpty());
    QVERIFY(!window.messageClient());
    QCOMPARE(ViewerFixture::errorTexts(), QStringList());
    // The empty window is on screen, with its exit button.
    showWindow(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.findChild<QPushButton *>("pushButton")->isVisible());
}

void TestViewerStart::styleSheet()
{
    QString sheet;
    QVERIFY(loadControlStyleSheet(&sheet));
    QVERIFY(sheet.contains("QListWidget::item"));
    QVERIFY(sheet.endsWith("}\n\n\n")); // the platform sheet is empty
    // An empty platform sheet is accepted, but a missing file is not, whichever of the two it is.
    QVERIFY(!loadControlStyleSheet(&sheet, ":/style/css", ":/style/none"));
    QVERIFY(!loadControlStyleSheet(&sheet, ":/style/none", ":/style/css_win"));
}

QTEST_MAIN(TestViewerStart)
#include "tst_viewerstart.moc"
