// The editor on large diagrams: open and save of projects of 500 and 5000
// blocks (1.75 wires a block, a third of them with four corners, a few text
// blocks) written by the editor's own save, and, on the opened 5000-block
// project with every block selected as an open leaves it, the drop after a
// move, one drag frame and a full repaint of the view.
//
// Every time runs until the event loop has nothing left to do for the
// operation: the scene's queued updates and index work, the view's update
// request and its paint (each timed repaint, frame and drop is checked to
// have painted the view). The open runs from the open command (the file
// dialog's answer) in the editor's window until its count box is up and
// the view painted; it is timed warm (repeated in one process) and as the
// first open of a fresh process (the benchmark starts itself once per
// measurement).
//
// Pairs are measured in one run and printed as a ratio (5000 / 500), the
// rest against their target (time / target, below 1 meets it).
//
// Run it from the suite folder, where the block pictures are:
//   cd build/suite && ../benchmarks-bin/bench_editor [--benchmark_filter=...]

#include "bigdiagram.h"
#include "settle.h"

#include "appdir.h"
#include "graphicsscene.h"
#include "mainwindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <map>
#include <memory>

namespace {

// The flag under which the benchmark, started by itself, opens one project
// in a fresh process and prints its time.
const char freshOpenFlag[] = "--fresh-open";
// A fresh process opening 5000 blocks takes a few seconds; far beyond is a hang.
constexpr int freshOpenTimeoutMs = 120000;

// The project files, written once by the editor's own save.
QString projectPath(int n)
{
    static QTemporaryDir folder;
    static std::map<int, QString> paths;
    auto found = paths.find(n);
    if (found != paths.end())
        return found->second;
    const QString path = folder.filePath(QStringLiteral("big%1.kvox").arg(n));
    GraphicsView view;
    bench::buildDiagram(view, n);
    view.save(path, true, false);
    paths[n] = path;
    return path;
}

// Answers the dialogs an open shows: the file dialog with `file` (the
// clock starts as it is answered), the closing count box ("Anzahl
// Bausteine: n") once the event loop has come to rest behind it (the clock
// stops there), any other box at once.
class OpenAnswers : public QObject
{
public:
    explicit OpenAnswers(QString file = QString()) : m_file(std::move(file))
    {
        connect(&m_timer, &QTimer::timeout, this, &OpenAnswers::poll);
        m_timer.start(0);
    }
    double ms() const { return m_doneNs / 1e6; }
    long paints() const { return m_paints.paints - m_paintsAtStart; }
    bool settled() const { return m_settled; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            dialog->selectFile(m_file);
            m_paintsAtStart = m_paints.paints;
            m_clock.start();
            QMetaObject::invokeMethod(dialog, "accept"); // the Open button's slot
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        if (box->text().startsWith(QLatin1String("Anzahl Bausteine"))) {
            m_timer.stop(); // the poll would keep the loop from ever coming to rest
            m_settled = bench::settle();
            m_doneNs = m_clock.isValid() ? m_clock.nsecsElapsed() : -1;
        }
        box->done(0);
    }
    QString m_file;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bench::ViewPaintCounter m_paints;
    long m_paintsAtStart = 0;
    qint64 m_doneNs = -1;
    bool m_settled = false;
};

struct OpenTime
{
    double ms = -1;
    long paints = 0;
};

// The editor's window as it starts, empty project tab included.
class EditorWindow
{
public:
    EditorWindow()
    {
        m_window.resize(1280, 800);
        m_window.show();
        bench::settle();
    }
    // Opens the project through the open button and its file dialog.
    OpenTime open(const QString &path)
    {
        OpenAnswers answers(path);
        m_window.findChild<QPushButton *>(QStringLiteral("pushButtonOpen"))->click();
        if (!answers.settled())
            return {};
        return {answers.ms(), answers.paints()};
    }
    // Closes the opened project's tab (untimed), so opens do not pile up.
    void closeProject()
    {
        delete m_window.currentView();
        bench::settle();
    }

private:
    MainWindow m_window;
};

// The child's side of a fresh-process open: prints "ms paints".
int runFreshOpen(const QString &path)
{
    EditorWindow window;
    const OpenTime time = window.open(path);
    printf("%.3f %ld\n", time.ms, time.paints);
    return time.ms < 0 ? 1 : 0;
}

// The first open of the n-block project in a process of its own.
OpenTime freshOpen(int n)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(freshOpenFlag), projectPath(n)});
    if (!child.waitForFinished(freshOpenTimeoutMs) || child.exitCode() != 0)
        return {};
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
    if (fields.size() != 2)
        return {};
    return {fields.at(0).toDouble(), fields.at(1).trimmed().toLong()};
}

// A shown editor tab, as the main window makes one.
std::unique_ptr<GraphicsView> shownView()
{
    auto view = std::make_unique<GraphicsView>();
    view->resize(1280, 800);
    view->show();
    bench::settle();
    return view;
}

void openInto(GraphicsView &view, int n)
{
    OpenAnswers answers;
    view.open(projectPath(n), true, QString());
    bench::settle();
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

// Sums timed opens; false (and the benchmark marked failed) when one did
// not come to rest or never painted the view.
bool addOpen(benchmark::State &state, const OpenTime &time, double &sum, long &fewestPaints)
{
    if (time.ms < 0 || time.paints < 1) {
        state.SkipWithError(time.ms < 0 ? "the open did not finish" : "the open never painted the view");
        return false;
    }
    sum += time.ms;
    fewestPaints = fewestPaints < 0 ? time.paints : qMin(fewestPaints, time.paints);
    return true;
}

// Open of 500 and of 5000 blocks in one process, after one untimed open of
// each; target under 1 s and at most 11 times the 500.
void BM_OpenPair(benchmark::State &state)
{
    EditorWindow window;
    for (int n : {500, 5000}) {
        window.open(projectPath(n));
        window.closeProject();
    }
    double small = 0;
    double large = 0;
    long paints = -1;
    for (auto _ : state) {
        if (!addOpen(state, window.open(projectPath(500)), small, paints))
            break;
        window.closeProject();
        if (!addOpen(state, window.open(projectPath(5000)), large, paints))
            break;
        window.closeProject();
    }
    reportPair(state, small, large, 1000);
    state.counters["fewest_paints"] = double(paints);
}

// The first open of 500 and of 5000 blocks, each in a fresh process of the
// benchmark started for it; same target.
void BM_OpenFreshProcessPair(benchmark::State &state)
{
    projectPath(500);
    projectPath(5000);
    double small = 0;
    double large = 0;
    long paints = -1;
    for (auto _ : state) {
        if (!addOpen(state, freshOpen(500), small, paints) || !addOpen(state, freshOpen(5000), large, paints))
            break;
    }
    reportPair(state, small, large, 1000);
    state.counters["fewest_paints"] = double(paints);
}

double saveMs(GraphicsView &view, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    view.save(path, true, false);
    bench::settle();
    return clock.nsecsElapsed() / 1e6;
}

// Save of 500 and of 5000 blocks; target under 200 ms and linear.
void BM_SavePair(benchmark::State &state)
{
    QTemporaryDir folder;
    auto small = shownView();
    auto large = shownView();
    openInto(*small, 500);
    openInto(*large, 5000);
    double sum500 = 0;
    double sum5000 = 0;
    for (auto _ : state) {
        sum500 += saveMs(*small, folder.filePath(QStringLiteral("s500.kvox")));
        sum5000 += saveMs(*large, folder.filePath(QStringLiteral("s5000.kvox")));
    }
    reportPair(state, sum500, sum5000, 200);
}

// The opened 5000-block project, all blocks selected, the first block in view.
struct OpenedLarge
{
    std::unique_ptr<GraphicsView> view = shownView();
    GraphicsItem *grabbed = nullptr;
    bench::ViewPaintCounter paints;

    OpenedLarge()
    {
        openInto(*view, 5000);
        grabbed = view->items.first();
        view->centerOn(grabbed);
        bench::settle();
    }
    QPoint grabPoint() const
    {
        return view->mapFromScene(grabbed->pos() + QPointF(grabbed->width / 2, grabbed->height / 2));
    }
    // The items a drag of the whole selection moves: each block with its
    // label and port circles.
    int movedItems() const
    {
        int moved = 0;
        for (const GraphicsItem *item : qAsConst(view->items))
            moved += 1 + item->childItems().size();
        return moved;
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

// Times `step` and the event loop's work after it until it comes to rest;
// adds the paints of the view it caused to `paints`.
template <typename Step>
double timedUntilIdle(OpenedLarge &opened, long &paints, Step step)
{
    const long before = opened.paints.paints;
    QElapsedTimer clock;
    clock.start();
    step();
    bench::settle();
    const double ms = clock.nsecsElapsed() / 1e6;
    paints += opened.paints.paints - before;
    return ms;
}

// Reports the paints per timed iteration; a timed iteration must paint.
void reportPaints(benchmark::State &state, long paints)
{
    const double perIteration = double(paints) / double(state.iterations());
    state.counters["paints_per_iteration"] = perIteration;
    if (perIteration < 1)
        state.SkipWithError("a timed iteration did not paint the view");
}

// The drop after moving all 5000 selected blocks: the release, the wires
// and the scene's index following the blocks, and the paint; target under
// 100 ms.
void BM_DropAllSelected(benchmark::State &state)
{
    OpenedLarge opened;
    double sum = 0;
    long paints = 0;
    int round = 0;
    for (auto _ : state) {
        const QPoint to = opened.startDrag(round++);
        opened.move(to);
        bench::settle();
        sum += timedUntilIdle(opened, paints, [&] { opened.release(to); });
    }
    reportAgainst(state, sum, 100);
    reportPaints(state, paints);
}

// One drag frame with all 5000 blocks selected, right after the open: the
// move, the scene's queued update and index work and the paint of the
// view; target under 16 ms.
void BM_DragFrameAllSelected(benchmark::State &state)
{
    OpenedLarge opened;
    double sum = 0;
    long paints = 0;
    int round = 0;
    for (auto _ : state) {
        const QPoint to = opened.startDrag(round++);
        bench::settle();
        sum += timedUntilIdle(opened, paints, [&] { opened.move(to); });
        opened.release(to);
        bench::settle();
    }
    reportAgainst(state, sum, 16);
    reportPaints(state, paints);
    state.counters["moved_items"] = opened.movedItems();
    state.counters["scene_items"] = opened.view->graphicsScene()->items().size();
}

// A full repaint of the view of the 5000-block project at the zoom it opens
// with; target under 5 ms.
void BM_RepaintView(benchmark::State &state)
{
    OpenedLarge opened;
    opened.view->viewport()->repaint(); // the first paint fills the caches
    double sum = 0;
    long paints = 0;
    for (auto _ : state)
        sum += timedUntilIdle(opened, paints, [&] { opened.view->viewport()->repaint(); });
    reportAgainst(state, sum, 5);
    reportPaints(state, paints);
}

// The same view zoomed out until all 5000 blocks and wires show: every item
// is drawn. No target; it shows the cost per drawn item.
void BM_RepaintZoomedOut(benchmark::State &state)
{
    OpenedLarge opened;
    opened.view->fitInView(opened.view->graphicsScene()->itemsBoundingRect(), Qt::KeepAspectRatio);
    opened.view->viewport()->repaint();
    bench::settle();
    double sum = 0;
    long paints = 0;
    for (auto _ : state)
        sum += timedUntilIdle(opened, paints, [&] { opened.view->viewport()->repaint(); });
    state.counters["ms"] = sum / double(state.iterations());
    reportPaints(state, paints);
}

} // namespace

BENCHMARK(BM_OpenPair)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFreshProcessPair)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePair)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropAllSelected)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrameAllSelected)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintView)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintZoomedOut)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!QFile::exists(appDir + QStringLiteral("gfx/icon/AND.svg"))) {
        fprintf(stderr, "Start bench_editor in the suite folder (build/suite), where gfx/icon is.\n");
        return 1;
    }
    if (argc == 3 && std::strcmp(argv[1], freshOpenFlag) == 0) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        return bench::withApplication(argv[0], [&path] { return runFreshOpen(path); });
    }
    return bench::runBenchmarks(argc, argv);
}
