// The page model as the viewer builds it.
#include "frames.h"
#include "page.h"
#include "pagemodelfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

// Pins down what the page model does in the viewer: port names, cursors, pictures, picker slots
// and page borders. Items come from the fixture by kind number and are held by a scoped pointer
// inside the test, so they go before cleanup() deletes the fixture.
class TestViewerVariant : public QObject
{
    Q_OBJECT
private slots:
    void init() { fx.reset(new PageModelFixture); }
    void cleanup() { fx.reset(); }

    void noModuleNames();
    void handOnButtons();
    void noPictureResources();
    void pickersDoNothing();
    void pagesWithoutBorder();

private:
    QScopedPointer<PageModelFixture> fx;
};

void TestViewerVariant::noModuleNames()
{
    // The list does hold a B1 with an output at index 0, so the fixed text below does not come
    // from a missing module.
    auto *module = new Module("M", "B1", "T", 1, "R");
    module->addPort("P", 0, 0, "");
    fx->modules << module;
    QScopedPointer<Item> item(fx->make(4));
    QCOMPARE(item->portDisplayName("ITM_B1_OUT0"), QString("NOT IN CONTROL"));
    item->refreshFrame();
    auto *button = item->frame()->findChild<QPushButton *>("pushButtonSelectPort");
    QCOMPARE(button->text(), QString("Port\n(Kein Port)"));
    // Setting the port alone does not change the button; its text is rebuilt by refreshFrame(),
    // which has to follow.
    item->frame()->port = "ITM_B1_OUT0";
    item->refreshFrame();
    QCOMPARE(button->text(), QString("Port\n(NOT IN CONTROL)"));
}

void TestViewerVariant::handOnButtons()
{
    for (int kind = 0; kind < 8; ++kind) {
        QScopedPointer<Item> item(fx->make(kind));
        const bool hand = kind == 3 || kind == 4;
        // Checked for all eight kinds, so a hand that spreads to another kind fails as well. The
        // shape is read only where a cursor was set.
        QCOMPARE(item->hasCursor(), hand);
        if (hand)
            QCOMPARE(item->cursor().shape(), Qt::PointingHandCursor);
    }
}

void TestViewerVariant::noPictureResources()
{
    QVERIFY(QPixmap(":/images/noicon").isNull());
    QScopedPointer<Item> item(fx->make(3));
    QVERIFY(item->pixmap().isNull()); // shows only what its component names
    fx->picture("icons/project/b.png", Qt::red);
    QDomDocument doc;
    // The component names b.png without a folder, although the file lies in icons/project; the red
    // centre shows that load() found it there.
    doc.setContent(QString("<component><image_active>b.png</image_active><w>30</w><h>30</h></component>"));
    item->load(doc.documentElement());
    QCOMPARE(centreColor(item->pixmap()), QColor(Qt::red));
}

void TestViewerVariant::pickersDoNothing()
{
    QScopedPointer<Item> item(fx->make(4));
    FrameUpdater *f = item->frame();
    // Set beforehand so that a slot which clears or replaces a value is noticed at the end.
    f->port = "ITM_IN1_OUT0";
    f->image_active.file = "a.png";
    for (const char *slot : {"on_pushButtonImgActive_clicked", "on_pushButtonImgInactive_clicked",
                             "on_pushButtonImgError_clicked", "on_pushButtonSelectPort_clicked"}) {
        // Called by name, so a missing slot fails the check too. The call is direct within one
        // thread: a dialog run with exec() would block here, and one merely opened as modal is
        // caught by the next line.
        QVERIFY(QMetaObject::invokeMethod(f, slot)); // returns at once: no dialog
        QVERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(f->port, QString("ITM_IN1_OUT0"));
    QCOMPARE(f->image_active.file, QString("a.png"));
}

void TestViewerVariant::pagesWithoutBorder()
{
    // Nothing is loaded into the page, so the name, the 16-character id and the 500 x 500 view are
    // what a new page starts with.
    Page page(&fx->modules, &fx->pages);
    QCOMPARE(page.view()->geometry(), QRect(0, 0, 500, 500));
    QCOMPARE(page.styleSheet(), QString("border: 0px none;"));
    QCOMPARE(page.view()->styleSheet(), QString("border: 0px none;"));
    QCOMPARE(page.view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(page.view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(page.view()->dragMode(), QGraphicsView::RubberBandDrag);
    QCOMPARE(page.name(), QString("Neue Seite"));
    QCOMPARE(page.id().size(), 16);
}

QTEST_MAIN(TestViewerVariant)
#include "tst_viewervariant.moc"
