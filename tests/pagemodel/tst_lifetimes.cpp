/*
 * Checks which objects die together in the page model: deleting a page, a shown item or a whole
 * window must destroy the watched items and frames exactly once. Each test gets a new fixture; the
 * deletion tests register live objects with a DestroyCounter, trigger the deletion and then ask
 * the counter. The last test covers another lifetime, that of a package object released right
 * after write(), whose file must be complete when it is opened again.
 */
#include "frames.h"
#include "kvofat.h"
#include "page.h"
#include "pagemodelfixture.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Counts how often each watched object is destroyed.
struct DestroyCounter
{
    // The connection has no context object and captures this, so the counter must stay in place
    // until the last watched object is gone.
    void watch(QObject *object)
    {
        counts[object] = 0;
        QObject::connect(object, &QObject::destroyed, [this, object]() { ++counts[object]; });
    }
    bool allOnce() const
    {
        for (int count : counts)
            if (count != 1)
                return false;
        // An empty counter fails, so a test that watched nothing cannot pass.
        return !counts.isEmpty();
    }
    QHash<QObject *, int> counts;
};

} // namespace

class TestLifetimes : public QObject
{
    Q_OBJECT
private slots:
    void init() { fx.reset(new PageModelFixture); }
    void cleanup() { fx.reset(); }

    void deletingAPage();
    void deletingAShownItem();
    void windowTeardown_data();
    void windowTeardown();
    void packageDroppedWhileWriting();

private:
    QScopedPointer<PageModelFixture> fx;
};

void TestLifetimes::deletingAPage()
{
    auto *module = new Module("M", "IN", "IN", -1, "---");
    module->addPort("P", 0, 0, "");
    fx->modules << module;
    QPointer<pagemodel::Port> port = module->ports().first();

    auto *page = new Page(&fx->modules, &fx->pages);
    fx->pages << page;
    page->setSceneSize(1.0, 320, 240);
    DestroyCounter counter;
    for (int kind = 0; kind < 8; ++kind) {
        Item *item = page->addItem(kind);
        counter.watch(item);
        counter.watch(item->frame());
    }
    counter.watch(page->scene());
    counter.watch(page->view());
    delete page;
    // The list still holds the deleted page's pointer, so it is emptied before anything can follow
    // it.
    fx->pages.clear();
    QVERIFY(counter.allOnce());
    QCOMPARE(fx->modules.size(), 1); // the lists and the modules stay
    QVERIFY(!port.isNull());
}

void TestLifetimes::deletingAShownItem()
{
    QWidget area;
    Page page(&fx->modules, &fx->pages);
    page.setSceneSize(1.0, 320, 240);
    Item *item = page.addItem(4);
    DestroyCounter counter;
    counter.watch(item);
    counter.watch(item->frame());
    item->showFrame(&area);
    // Showing the frame puts one FrameUpdater below the area; it must go with the item although
    // the area lives on.
    QCOMPARE(area.findChildren<FrameUpdater *>().size(), 1);
    page.deleteItem(); // the item is selected
    QVERIFY(counter.allOnce());
    QVERIFY(area.findChildren<FrameUpdater *>().isEmpty());
}

void TestLifetimes::windowTeardown_data()
{
    QTest::addColumn<bool>("areaFirst");
    // QObject deletes its children in the order they were added, so the two rows decide whether
    // the area or the page dies first.
    QTest::newRow("property area made before the page") << true;
    QTest::newRow("page made before the property area") << false;
}

// A window whose property area hosts a frame: whichever child goes first, every
// frame and item is destroyed once (the sanitizer build catches a second time).
void TestLifetimes::windowTeardown()
{
    QFETCH(bool, areaFirst);
    auto *window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    QWidget *area = nullptr;
    if (areaFirst)
        layout->addWidget(area = new QWidget(window));
    auto *page = new Page(&fx->modules, &fx->pages, window);
    layout->addWidget(page);
    if (!areaFirst)
        layout->addWidget(area = new QWidget(window));
    page->setSceneSize(1.0, 320, 240);

    DestroyCounter counter;
    Item *shown = page->addItem(5);
    Item *hidden = page->addItem(2);
    for (Item *item : {shown, hidden}) {
        counter.watch(item);
        counter.watch(item->frame());
    }
    // Only this frame moves under the area; the other is never shown, so both ownership cases meet
    // the same teardown.
    shown->showFrame(area);
    window->show();
    delete window;
    QVERIFY(counter.allOnce());
}

void TestLifetimes::packageDroppedWhileWriting()
{
    fx->picture("icons/project/a.png", Qt::red, 60);
    const QString path = fx->path("p.kvod");
    {
        KVOFat fat;
        QVERIFY(fat.open(path, true));
        fat.addString("<project/>", "project");
        fat.addFile(fx->path("icons/project/a.png"), "icons/a.png");
        QVERIFY(fat.write());
    } // released at once: the package waits for its writer
    KVOFat reader;
    QVERIFY(reader.open(path, false));
    QCOMPARE(reader.read("project"), QByteArray("<project/>"));
    QFile picture(fx->path("icons/project/a.png"));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(reader.read("icons/a.png"), picture.readAll());
}

QTEST_MAIN(TestLifetimes)
#include "tst_lifetimes.moc"
