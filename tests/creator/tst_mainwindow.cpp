/*
 * Each test builds a fresh MainWindow, finds its widgets by object name and presses real buttons,
 * so a renamed widget fails the tests. enabledPattern() boils the toolbar's enabled states down to
 * one string, compared after a tab or simulation state changes. A running simulation is imitated
 * by starting a view's stepTimer and emitting its state signal by hand. Message boxes are answered
 * through ModalHelper, whose answer must be queued before the click that opens the box.
 */
#include "creatorapp.h"
#include "graphicsview.h"
#include "mainwindow.h"
#include "modalhelper.h"
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QFrame>

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The buttons whose enabled state follows the window's state, by name.
const QStringList viewButtons = {
    "pushButtonClose", "pushButtonSave", "pushButtonImportProject", "pushButtonSaveAsMakro", "pushButton",
    "pushButton_2", "pushButtonSimulationInfo", "pushButtonUpload", "pushButtonConfig",
    "pushButtonShowDebugInfo", "pushButtonExportAsImage"};
// Expected to be enabled even with no tab open; closingTheLastTab() relies on this.
const QStringList alwaysButtons = {"pushButtonNew", "pushButtonOpen", "pushButtonDownload",
                                   "pushButtonRecalculate", "pushButtonPrintPortList"};

// Gives for example "view start live -stop", a minus marking a disabled button. If a group breaks
// its rule, the text names the button instead, so the failed comparison shows which one.
QString enabledPattern(MainWindow &w)
{
    auto on = [&w](const QString &name) {
        // A button that isn't found counts as disabled rather than crashing the test.
        auto *b = w.findChild<QPushButton *>(name);
        return b && b->isEnabled();
    };
    QString p;
    // The first button sets what the group must match. If only pushButtonClose is off, the message
    // therefore names pushButtonSave, the first one to differ from it.
    bool views = on(viewButtons.first());
    for (const QString &n : viewButtons)
        if (on(n) != views)
            return QStringLiteral("mixed view buttons at ") + n;
    for (const QString &n : alwaysButtons)
        if (!on(n))
            return QStringLiteral("disabled ") + n;
    p += views ? "view " : "-view ";
    p += on("pushButtonSimulationStart") ? "start " : "-start ";
    p += on("pushButtonLiveView") ? "live " : "-live ";
    p += on("pushButtonSimulationStop") ? "stop" : "-stop";
    return p;
}

QTabWidget *tabs(MainWindow &w)
{
    return w.findChild<QTabWidget *>("tabWidget");
}

QPushButton *button(MainWindow &w, const char *name)
{
    return w.findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initCreatorResources();
        // Keeps the standard paths away from the user's own settings and data.
        QStandardPaths::setTestModeEnabled(true);
    }

    void startsWithOneEmptyProject()
    {
        MainWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Kalvo-VANT-Creator (Version: 2.01c)"));
        QCOMPARE(tabs(w)->count(), 1);
        QCOMPARE(tabs(w)->tabText(0), QStringLiteral("Neues Projekt"));
        QVERIFY(w.currentView());
        QCOMPARE(w.currentView()->simulationState(), 2);
        QCOMPARE(enabledPattern(w), QStringLiteral("view start live -stop"));
        QCOMPARE(w.findChild<QTreeWidget *>("treeWidget")->headerItem()->text(0), QStringLiteral("Bausteine"));
        QStringList categories;
        for (int i = 0; i < w.findChild<QTreeWidget *>("treeWidget")->topLevelItemCount(); ++i)
            categories << w.findChild<QTreeWidget *>("treeWidget")->topLevelItem(i)->text(0);
        QCOMPARE(categories, QStringList({"Gatter", "Zeitgeber", "Hardware (Bus)", "Analog", "Speicher",
                                          "Netzwerk", "Logger", "Sonstiges", "Makro"}));
    }

    void toolbarButtonsHaveIconsAndTooltips()
    {
        MainWindow w;
        const QList<QPushButton *> buttons = w.findChild<QFrame *>("frameButtons")->findChildren<QPushButton *>();
        // 11 view buttons, 5 that are always on, plus start, live view and stop.
        QCOMPARE(buttons.size(), 19);
        for (QPushButton *b : buttons) {
            QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
            // An icon built from a missing file name is not null, so only drawing it proves that
            // the picture exists.
            QVERIFY2(!b->icon().pixmap(30, 30).isNull(), qPrintable(b->objectName()));
            QVERIFY2(b->toolTip().contains("<p>"), qPrintable(b->objectName()));
            QCOMPARE(b->size(), QSize(40, 40));
        }
        QVERIFY(button(w, "pushButton")->toolTip().contains("font-weight:600;\">Zoom in<"));
        // Save's title is the one plain paragraph.
        QVERIFY(button(w, "pushButtonSave")->toolTip().contains("<p>Projekt speichern</p>"));
    }

    void buttonsFollowTheCurrentView()
    {
        MainWindow w;
        GraphicsView *first = w.currentView();
        first->stepTimer.start(1000); // as a running simulation does
        // The timer was started behind the view's back, so the window has to be told to look
        // again.
        emit first->simualtionStateChanged();
        QCOMPARE(enabledPattern(w), QStringLiteral("view -start -live stop"));

        // A second, idle tab: the first one goes on simulating.
        button(w, "pushButtonNew")->click();
        QCOMPARE(tabs(w)->count(), 2);
        QCOMPARE(enabledPattern(w), QStringLiteral("view start live -stop"));
        // No view signal is sent here: the tab change alone must refresh the buttons.
        tabs(w)->setCurrentIndex(0);
        QCOMPARE(enabledPattern(w), QStringLiteral("view -start -live stop"));
        QVERIFY(first->stepTimer.isActive());

        first->stepTimer.stop();
        emit first->simualtionStateChanged();
        QCOMPARE(enabledPattern(w), QStringLiteral("view start live -stop"));
    }

    void closingTheLastTab()
    {
        MainWindow w;
        ModalHelper modal;
        // The box runs inside click(), which returns only once it is closed, so the answer has to
        // be waiting beforehand.
        modal.pressButton(QMessageBox::No);
        button(w, "pushButtonClose")->click();
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().title, QStringLiteral("Projekt schließen"));
        QCOMPARE(modal.last().text, QStringLiteral("Projekt wirklich schließen?"));
        QVERIFY(modal.last().hasParent);
        QCOMPARE(tabs(w)->count(), 1);

        // Turns null when the view is destroyed. It is checked right after the click, so a view
        // left to deleteLater() would fail. The running timer makes this the close of a busy
        // project.
        QPointer<GraphicsView> view = w.currentView();
        view->stepTimer.start(1000);
        modal.pressButton(QMessageBox::Yes);
        button(w, "pushButtonClose")->click();
        QCOMPARE(tabs(w)->count(), 0);
        QVERIFY(view.isNull());
        QCOMPARE(enabledPattern(w), QStringLiteral("-view -start -live -stop"));

        // Without a project these two stay enabled and do nothing.
        button(w, "pushButtonRecalculate")->click();
        button(w, "pushButtonPrintPortList")->click();
        // Still the two close questions from above; neither button opened a box.
        QCOMPARE(modal.count(), 2);
    }

    void zoomInThenOutRestoresTheScale()
    {
        MainWindow w;
        GraphicsView *view = w.currentView();
        const QTransform before = view->transform();
        button(w, "pushButton")->click();
        QVERIFY(qFuzzyCompare(view->transform().m11(), 1.15));
        button(w, "pushButton_2")->click();
        // Compared loosely because scaling by 1.15 and back need not give exactly 1 in floating
        // point.
        QVERIFY(qFuzzyCompare(view->transform().m11(), before.m11()));
        QVERIFY(qFuzzyCompare(view->transform().m22(), before.m22()));
    }

    void styleSheetNeedsBothResources()
    {
        QString sheet;
        QVERIFY(loadStyleSheet(":/style/css", ":/style/css_win", &sheet));
        QVERIFY(sheet.contains("QPushButton"));
        QVERIFY(sheet.endsWith("\n\n")); // the platform sheet is empty

        QTemporaryDir dir;
        const QString missing = dir.filePath("nothing.css");
        QString untouched = "x";
        // Each sheet is missing once, and the output must keep its "x" both times: it is written
        // only when both could be read.
        QVERIFY(!loadStyleSheet(missing, ":/style/css_win", &untouched));
        QVERIFY(!loadStyleSheet(":/style/css", missing, &untouched));
        QCOMPARE(untouched, QStringLiteral("x"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
