// The editor on large diagrams: open and save of projects of 500 and 5000
// blocks (as many wires) written by the editor's own save, and, on the
// opened 5000-block project with every block selected as an open leaves
// it, the drop after a move, one drag frame and a full repaint of the view.
//
// Pairs are measured in one run and printed as a ratio (5000 / 500), the
// rest against their target (time / target, below 1 meets it).
//
// Run it from the suite folder, where the block pictures are:
//   cd build/suite && ../benchmarks-bin/bench_editor [--benchmark_filter=...]

#include "bigdiagram.h"

#include "appdir.h"
#include "graphicsscene.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <memory>

namespace {

// The project files, written once by the editor's own save.
QString projectPath(int n)
{
    static QTemporaryDir folder;
    static std::map<int, QString> paths;
    auto found = paths.find(n);
    if (found != paths.end())
        return found->second;
    const QString path = folder.filePath(QStringLiteral("big%1.kalvo").arg(n));
    GraphicsView view;
    bench::buildDiagram(view, n);
    view.save(path, true, false);
    paths[n] = path;
    return path;
}

// Answers the boxes an open shows and notes when its closing count box
// ("Anzahl Bausteine: n") came up.
class CountBoxWatch : public QObject
{
public:
    explicit CountBoxWatch(const QElapsedTimer &clock) : m_clock(clock)
    {
        connect(&m_timer, &QTimer::timeout, this, &CountBoxWatch::poll);
        m_timer.start(0);
    }
    qint64 shownAtNs = -1;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (shownAtNs < 0 && box->text().startsWith(QLatin1String("Anzahl Bausteine")))
            shownAtNs = m_clock.nsecsElapsed();
        box->done(0);
    }
    const QElapsedTimer &m_clock;
    QTimer m_timer;
};

// A shown editor tab, as the main window makes one.
std::unique_ptr<GraphicsView> shownView()
{
    auto view = std::make_unique<GraphicsView>();
    view->resize(1280, 800);
    view->show();
    QApplication::processEvents();
    return view;
}

// Milliseconds from the start of an open of the n-block project to its count box.
double openMs(int n)
{
    const QString path = projectPath(n);
    auto view = shownView();
    QElapsedTimer clock;
    CountBoxWatch watch(clock);
    clock.start();
    view->open(path, true, QString());
    return watch.shownAtNs / 1e6;
}

double saveMs(GraphicsView &view, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    view.save(path, true, false);
    return clock.nsecsElapsed() / 1e6;
}

void reportPair(benchmark::State &state, double sum500, double sum5000, double targetMs)
{
    const double runs = double(state.iterations());
    state.counters["ms_500"] = sum500 / runs;
    state.counters["ms_5000"] = sum5000 / runs;
    state.counters["ratio_5000_500"] = sum5000 / sum500;
    state.counters["vs_target"] = sum5000 / runs / targetMs;
}

void reportAgainst(benchmark::State &state, double sumMs, double targetMs)
{
    const double runs = double(state.iterations());
    state.counters["ms"] = sumMs / runs;
    state.counters["vs_target"] = sumMs / runs / targetMs;
}

// Open of 500 and of 5000 blocks; target under 1 s and at most 11 times the 500.
void BM_OpenPair(benchmark::State &state)
{
    projectPath(500);
    projectPath(5000);
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small += openMs(500);
        large += openMs(5000);
    }
    reportPair(state, small, large, 1000);
}

// Save of 500 and of 5000 blocks; target under 200 ms and linear.
void BM_SavePair(benchmark::State &state)
{
    QTemporaryDir folder;
    auto small = shownView();
    auto large = shownView();
    {
        QElapsedTimer clock;
        CountBoxWatch watch(clock);
        small->open(projectPath(500), true, QString());
        large->open(projectPath(5000), true, QString());
    }
    double sum500 = 0;
    double sum5000 = 0;
    for (auto _ : state) {
        sum500 += saveMs(*small, folder.filePath(QStringLiteral("s500.kalvo")));
        sum5000 += saveMs(*large, folder.filePath(QStringLiteral("s5000.kalvo")));
    }
    reportPair(state, sum500, sum5000, 200);
}

// The opened 5000-block project, all blocks selected, the first block in view.
struct OpenedLarge
{
    std::unique_ptr<GraphicsView> view = shownView();
    GraphicsItem *grabbed = nullptr;

    OpenedLarge()
    {
        QElapsedTimer clock;
        CountBoxWatch watch(clock);
        view->open(projectPath(5000), true, QString());
        grabbed = view->items.first();
        view->centerOn(grabbed);
        QApplication::processEvents();
    }
    QPoint grabPoint() const
    {
        return view->mapFromScene(grabbed->pos() + QPointF(grabbed->width / 2, grabbed->height / 2));
    }
    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget *target = view->viewport();
        QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void press(const QPoint &at) { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void move(const QPoint &at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(const QPoint &at) { mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // Grabs the selection and drags it halfway to 20 pixels off, to the right
    // and back on alternate rounds; gives the point where the drag ends.
    QPoint startDrag(int round)
    {
        const QPoint from = grabPoint();
        const QPoint to = from + QPoint(round % 2 == 0 ? 20 : -20, 0);
        press(from);
        move(from + (to - from) / 2);
        return to;
    }
};

// The drop after moving all 5000 selected blocks; target under 100 ms.
void BM_DropAllSelected(benchmark::State &state)
{
    OpenedLarge opened;
    double sum = 0;
    int round = 0;
    for (auto _ : state) {
        const QPoint to = opened.startDrag(round++);
        opened.move(to);
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        opened.release(to);
        sum += clock.nsecsElapsed() / 1e6;
        QApplication::processEvents();
    }
    reportAgainst(state, sum, 100);
}

// One drag frame (the move and the repaint it causes) with all 5000 blocks
// selected, right after the open; target under 16 ms.
void BM_DragFrameAllSelected(benchmark::State &state)
{
    OpenedLarge opened;
    double sum = 0;
    int round = 0;
    for (auto _ : state) {
        const QPoint to = opened.startDrag(round++);
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        opened.move(to);
        opened.view->viewport()->repaint();
        sum += clock.nsecsElapsed() / 1e6;
        opened.release(to);
        QApplication::processEvents();
    }
    reportAgainst(state, sum, 16);
}

double repaintMs(GraphicsView &view)
{
    QElapsedTimer clock;
    clock.start();
    view.viewport()->repaint();
    return clock.nsecsElapsed() / 1e6;
}

// A full repaint of the view of the 5000-block project at the zoom it opens
// with; target under 5 ms.
void BM_RepaintView(benchmark::State &state)
{
    OpenedLarge opened;
    opened.view->viewport()->repaint(); // the first paint fills the caches
    double sum = 0;
    for (auto _ : state)
        sum += repaintMs(*opened.view);
    reportAgainst(state, sum, 5);
}

// The same view zoomed out until all 5000 blocks and wires show: every item
// is drawn. No target; it shows the cost per drawn item.
void BM_RepaintZoomedOut(benchmark::State &state)
{
    OpenedLarge opened;
    opened.view->fitInView(opened.view->graphicsScene()->itemsBoundingRect(), Qt::KeepAspectRatio);
    opened.view->viewport()->repaint();
    double sum = 0;
    for (auto _ : state)
        sum += repaintMs(*opened.view);
    const double runs = double(state.iterations());
    state.counters["ms"] = sum / runs;
}

} // namespace

BENCHMARK(BM_OpenPair)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePair)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropAllSelected)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrameAllSelected)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintView)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintZoomedOut)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!QFile::exists(appDir + QStringLiteral("gfx/icon/AND.svg"))) {
        fprintf(stderr, "Start bench_editor in the suite folder (build/suite), where gfx/icon is.\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv);
}
