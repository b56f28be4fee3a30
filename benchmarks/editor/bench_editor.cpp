// The editor on large diagrams of 500 and of 5000 blocks (1.75 wires a
// block, a third of them with four corners, a few text blocks) written by
// the editor's own save: the open and the save, and every action a user
// takes on the opened project, both at the zoom a project opens with and
// with the whole diagram zoomed to fit the view: the drag frame and the
// drop of the whole selection, a click on empty space, deleting the whole
// selection, pasting it as a macro, a zoom step, a rubber band's move and
// release, the macro save, the port panel, a repaint and the close.
//
// Every time runs from the user's click, key or answer to a dialog until
// the event loop has nothing left to do for the action: the scene's queued
// updates and index work, the view's update request and its paint (each
// action that changes what the view shows is checked to have painted it).
// The open runs from the file dialog's answer until its count box is up
// and the view painted; it is timed warm (repeated in one process) and as
// the first open of a fresh process (the benchmark starts itself once per
// measurement).
//
// Each action is measured on both sizes in one run and printed as a ratio
// (5000 / 500), and the 5000 against its target where it has one (time /
// target, below 1 meets it).
//
// Run it from the suite folder, where the block pictures are:
//   cd build/suite && ../benchmarks-bin/bench_editor [--benchmark_filter=...]

#include "bigdiagram.h"
#include "settle.h"

#include "appdir.h"
#include "graphicsscene.h"
#include "mainwindow.h"
#include "simulation.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace {

// The flag under which the benchmark, started by itself, opens one project
// in a fresh process and prints its time.
const char freshOpenFlag[] = "--fresh-open";
// A fresh process opening 5000 blocks takes a few seconds; far beyond is a hang.
constexpr int freshOpenTimeoutMs = 120000;
// The diagram sizes every pair compares.
constexpr int smallSize = 500;
constexpr int largeSize = 5000;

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

// Answers the modal windows an action shows as a user would: `start` may
// answer the one that begins the action (a file dialog, a menu, a question)
// and starts the clock right before it does; every message box is closed at
// once, except that the count box ending an open or a paste ("Anzahl
// Bausteine: n") is closed only once the event loop has come to rest behind
// it, and the clock stops there. An action without such a box ends with
// finish().
class Answers : public QObject
{
public:
    // True when it answered `modal`; starts `clock` right before.
    using Start = std::function<bool(QWidget *modal, QElapsedTimer &clock)>;

    explicit Answers(Start start = {}) : m_start(std::move(start))
    {
        connect(&m_timer, &QTimer::timeout, this, &Answers::poll);
        m_timer.start(0);
    }
    // Starts the clock now, for an action begun without a dialog.
    void startNow()
    {
        m_paintsAtStart = m_paints.paints;
        m_clock.start();
    }
    // Waits until the loop rests after the action and stops the clock,
    // unless a count box did so already.
    void finish()
    {
        if (m_doneNs < 0)
            stop();
    }
    double ms() const { return m_doneNs / 1e6; }
    long paints() const { return m_paints.paints - m_paintsAtStart; }
    bool settled() const { return m_settled && m_clock.isValid(); }

private:
    void stop()
    {
        m_timer.stop(); // the poll would keep the loop from ever coming to rest
        m_settled = bench::settle();
        m_doneNs = m_clock.isValid() ? m_clock.nsecsElapsed() : -1;
    }
    void poll()
    {
        QWidget *modal = QApplication::activePopupWidget();
        if (!modal)
            modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!m_clock.isValid() && m_start) {
            m_paintsAtStart = m_paints.paints;
            if (m_start(modal, m_clock))
                return;
        }
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        if (box->text().startsWith(QLatin1String("Anzahl Bausteine")))
            stop();
        box->done(0);
    }
    Start m_start;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bench::ViewPaintCounter m_paints;
    long m_paintsAtStart = 0;
    qint64 m_doneNs = -1;
    bool m_settled = false;
};

// Answers the editor's file dialog with `file`.
Answers::Start chooseFile(const QString &file)
{
    return [file](QWidget *modal, QElapsedTimer &clock) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        dialog->selectFile(file);
        clock.start();
        QMetaObject::invokeMethod(dialog, "accept"); // the Open button's slot
        return true;
    };
}

// Chooses the entry `text` of a context menu, as the user does with the
// mouse: the entry lights up and is taken.
Answers::Start chooseMenuEntry(const QString &text)
{
    return [text](QWidget *modal, QElapsedTimer &clock) {
        auto *menu = qobject_cast<QMenu *>(modal);
        if (!menu)
            return false;
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                menu->setActiveAction(action);
                clock.start();
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(menu, &key);
                return true;
            }
        }
        return false;
    };
}

// Answers a question box with its Yes button.
Answers::Start answerYes()
{
    return [](QWidget *modal, QElapsedTimer &clock) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !box->button(QMessageBox::Yes))
            return false;
        clock.start();
        box->button(QMessageBox::Yes)->click();
        return true;
    };
}

// Answers a text question with `text`.
Answers::Start enterText(const QString &text)
{
    return [text](QWidget *modal, QElapsedTimer &clock) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        if (!dialog)
            return false;
        dialog->setTextValue(text);
        clock.start();
        dialog->accept();
        return true;
    };
}

struct Timing
{
    double ms = -1;
    long paints = 0;
};

Timing timingOf(const Answers &answers)
{
    if (!answers.settled())
        return {};
    return {answers.ms(), answers.paints()};
}

QPushButton *button(QWidget &window, const char *name)
{
    return window.findChild<QPushButton *>(QString::fromLatin1(name));
}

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
    Timing open(const QString &path)
    {
        Answers answers(chooseFile(path));
        button(m_window, "pushButtonOpen")->click();
        return timingOf(answers);
    }
    // Closes the opened project's tab (untimed), so opens do not pile up.
    void closeProject()
    {
        delete m_window.currentView();
        bench::settle();
    }
    MainWindow &window() { return m_window; }

private:
    MainWindow m_window;
};

// The child's side of a fresh-process open: prints "ms paints".
int runFreshOpen(const QString &path)
{
    EditorWindow window;
    const Timing time = window.open(path);
    printf("%.3f %ld\n", time.ms, time.paints);
    return time.ms < 0 ? 1 : 0;
}

// The first open of the n-block project in a process of its own.
Timing freshOpen(int n)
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

// Timed runs of one action on both sizes: their sums, the fewest paints of
// one run, and whether each run finished and (where asked) painted.
class PairTimes
{
public:
    PairTimes(benchmark::State &state, bool mustPaint) : m_state(state), m_mustPaint(mustPaint) {}

    // False (and the benchmark marked failed) when the run did not come to
    // rest or did not paint the view.
    bool add(int n, const Timing &time)
    {
        if (time.ms < 0) {
            m_state.SkipWithError("the action did not come to rest");
            return false;
        }
        if (m_mustPaint && time.paints < 1) {
            m_state.SkipWithError("the action did not paint the view");
            return false;
        }
        (n == smallSize ? m_small : m_large) += time.ms;
        m_fewestPaints = m_fewestPaints < 0 ? time.paints : qMin(m_fewestPaints, time.paints);
        return true;
    }
    // Prints the mean of each size, their ratio and the large one against
    // `targetMs` (none when not positive).
    void report(double targetMs)
    {
        const double runs = double(m_state.iterations());
        if (runs < 1 || m_small <= 0)
            return;
        m_state.counters["ms_500"] = m_small / runs;
        m_state.counters["ms_5000"] = m_large / runs;
        m_state.counters["ratio_5000_500"] = m_large / m_small;
        if (targetMs > 0)
            m_state.counters["vs_target"] = m_large / runs / targetMs;
        if (m_mustPaint)
            m_state.counters["fewest_paints"] = double(m_fewestPaints);
    }

private:
    benchmark::State &m_state;
    bool m_mustPaint;
    double m_small = 0;
    double m_large = 0;
    long m_fewestPaints = -1;
};

// Open of 500 and of 5000 blocks in one process, after one untimed open of
// each; target under 1 s.
void BM_OpenPair(benchmark::State &state)
{
    EditorWindow window;
    for (int n : {smallSize, largeSize}) {
        window.open(projectPath(n));
        window.closeProject();
    }
    PairTimes times(state, true);
    for (auto _ : state) {
        bool ok = true;
        for (int n : {smallSize, largeSize}) {
            ok = ok && times.add(n, window.open(projectPath(n)));
            window.closeProject();
        }
        if (!ok)
            break;
    }
    times.report(1000);
}

// The first open of 500 and of 5000 blocks, each in a fresh process of the
// benchmark started for it; same target.
void BM_OpenFreshProcessPair(benchmark::State &state)
{
    projectPath(smallSize);
    projectPath(largeSize);
    PairTimes times(state, true);
    for (auto _ : state) {
        if (!times.add(smallSize, freshOpen(smallSize)) || !times.add(largeSize, freshOpen(largeSize)))
            break;
    }
    times.report(1000);
}

// How the view shows the diagram while the user works on it.
enum ViewZoom {
    openZoom = 0, // as the project opens, its first block in view
    wholeDiagram = 1, // zoomed to fit every block and wire
};

// One opened project in the editor's window, every block selected as the
// open leaves them, in the view `zoom` asks for.
class Project
{
public:
    Project(int n, ViewZoom zoom) : m_n(n), m_zoom(zoom)
    {
        m_window.window().makroDir = m_makroFolder.path() + QStringLiteral("/makro/");
        reopen();
    }
    // Opens the project again (untimed) after an action that removed or
    // changed it.
    void reopen()
    {
        if (view())
            m_window.closeProject();
        m_window.open(projectPath(m_n));
        GraphicsView *shown = view();
        m_grabbed = shown->items.first();
        if (m_zoom == wholeDiagram)
            shown->fitInView(shown->graphicsScene()->itemsBoundingRect(), Qt::KeepAspectRatio);
        else
            shown->centerOn(m_grabbed);
        bench::settle();
        // The first block of the top row that a press can grab by itself.
        for (int i = 0; i < bench::cellsPerRow && i < shown->items.size(); ++i) {
            m_grabbed = shown->items.at(i);
            if (shown->itemAt(grabPoint()) == m_grabbed)
                break;
        }
    }
    int size() const { return m_n; }
    MainWindow &window() { return m_window.window(); }
    GraphicsView *view() { return m_window.window().currentView(); }
    GraphicsItem *grabbed() const { return m_grabbed; }
    QWidget *viewport() { return view()->viewport(); }

    // A view point where a press grabs the block `m_grabbed` itself: zoomed
    // out, wires (drawn above blocks) and labels cover much of a block, and
    // a press on them would take a wire instead of the selection.
    QPoint grabPoint()
    {
        const QRect box = view()->mapFromScene(m_grabbed->sceneBoundingRect()).boundingRect();
        for (int y = box.center().y(); y >= box.top(); --y) {
            for (int x = box.center().x(); x >= box.left(); --x) {
                QGraphicsItem *under = view()->itemAt(QPoint(x, y));
                if (under == m_grabbed)
                    return QPoint(x, y);
            }
        }
        return box.center();
    }
    // A view point over no item, as near to the view's top left as there is.
    QPoint emptyPoint()
    {
        const QSize area = viewport()->size();
        for (int reach = 2; reach < area.width() + area.height(); reach += 3) {
            for (int x = 2; x <= reach; x += 3) {
                const QPoint at(x, reach - x);
                if (at.y() < area.height() && at.x() < area.width() && !view()->itemAt(at))
                    return at;
            }
        }
        return QPoint(-1, -1);
    }
    // The view's far corner from its top left.
    QPoint farCorner() { return QPoint(viewport()->width() - 2, viewport()->height() - 2); }

    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButton which, Qt::MouseButtons held)
    {
        QWidget *target = viewport();
        QMouseEvent event(type, at, target->mapToGlobal(at), which, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void press(const QPoint &at) { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void move(const QPoint &at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(const QPoint &at) { mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void rightClick(const QPoint &at)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &event);
    }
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
    // Presses on empty space and starts a rubber band there, a few pixels
    // wide; gives the view's far corner, where the band ends. The move there
    // brings every block into the band, at either size.
    QPoint startRubberBand()
    {
        const QPoint from = emptyPoint();
        press(from);
        move(from + QPoint(3, 3));
        return farCorner();
    }
    // Selects every block again, as the open left them (untimed).
    void selectAllBlocks()
    {
        for (GraphicsItem *item : qAsConst(view()->items))
            item->setSelected(true);
        bench::settle();
    }

private:
    int m_n;
    ViewZoom m_zoom;
    QTemporaryDir m_makroFolder;
    EditorWindow m_window;
    GraphicsItem *m_grabbed = nullptr;
};

// Times `step` (begun by the user's click or key) and the event loop's work
// after it until it comes to rest.
template <typename Step>
Timing timed(Step step)
{
    Answers answers;
    answers.startNow();
    step();
    answers.finish();
    return timingOf(answers);
}

// Times `step` whose clock starts as `start` answers the dialog or menu it
// shows, until the loop comes to rest after it.
template <typename Step>
Timing timedFrom(Answers::Start start, Step step)
{
    Answers answers(std::move(start));
    step();
    answers.finish();
    return timingOf(answers);
}

// The last mouse move of a drag begun to end at `to`, timed, and the
// release after it (untimed).
Timing timedLastMove(Project &project, const QPoint &to)
{
    bench::settle();
    const Timing time = timed([&] { project.move(to); });
    project.release(to);
    bench::settle();
    return time;
}

// The release of a drag begun to end at `to`, timed after its last move.
Timing timedRelease(Project &project, const QPoint &to)
{
    project.move(to);
    bench::settle();
    return timed([&] { project.release(to); });
}

// Runs `action` on the 500- and the 5000-block project, both in the view
// the benchmark's argument names, and prints the pair against `targetMs`
// (at the 5000; none when not positive). `action` gives one run's timing.
template <typename Action>
void runPair(benchmark::State &state, bool mustPaint, double targetMs, Action action)
{
    const auto zoom = ViewZoom(state.range(0));
    Project small(smallSize, zoom);
    Project large(largeSize, zoom);
    state.SetLabel(zoom == wholeDiagram ? "whole diagram in view" : "open zoom");
    PairTimes times(state, mustPaint);
    int round = 0;
    for (auto _ : state) {
        if (!times.add(smallSize, action(small, round)) || !times.add(largeSize, action(large, round)))
            break;
        ++round;
    }
    times.report(targetMs);
}

// Targets of the 5000-block diagram in each view, in milliseconds; 0 where
// there is none.
double target(const benchmark::State &state, double atOpenZoom, double wholeInView)
{
    return ViewZoom(state.range(0)) == wholeDiagram ? wholeInView : atOpenZoom;
}

// Save of 500 and of 5000 blocks; target under 200 ms.
void BM_SavePair(benchmark::State &state)
{
    QTemporaryDir folder;
    runPair(state, false, 200, [&](Project &project, int) {
        const QString path = folder.filePath(QStringLiteral("saved.kvox"));
        return timed([&] { project.view()->save(path, true, false); });
    });
}

// One drag frame of the whole selection: the move, the scene's queued
// update and index work and the paint of the view.
void BM_DragFrame(benchmark::State &state)
{
    runPair(state, true, target(state, 16, 400), [](Project &project, int round) {
        return timedLastMove(project, project.startDrag(round));
    });
}

// The drop after moving the whole selection by 20 pixels: the release,
// snapping to the grid, the wires following their blocks, the scene's index
// and the paint.
void BM_Drop(benchmark::State &state)
{
    runPair(state, true, target(state, 100, 1000), [](Project &project, int round) {
        return timedRelease(project, project.startDrag(round));
    });
}

// A click on empty space, which deselects the whole selection.
void BM_Deselect(benchmark::State &state)
{
    runPair(state, true, 0, [](Project &project, int) {
        const QPoint at = project.emptyPoint();
        const Timing time = timed([&] {
            project.press(at);
            project.release(at);
        });
        project.selectAllBlocks();
        return time;
    });
}

// Deleting the whole selection through the context menu's "Löschen"; the
// project is opened again afterwards, untimed. Target under 1 s.
void BM_DeleteAll(benchmark::State &state)
{
    runPair(state, true, target(state, 1000, 1000), [](Project &project, int) {
        const QPoint at = project.grabPoint();
        const Timing time =
            timedFrom(chooseMenuEntry(QStringLiteral("Löschen")), [&] { project.rightClick(at); });
        project.reopen();
        return time;
    });
}

// The macro save of the whole selection, from the answer to its name
// question.
void BM_MacroSave(benchmark::State &state)
{
    runPair(state, false, 0, [](Project &project, int) {
        return timedFrom(enterText(QStringLiteral("bench")),
                         [&] { button(project.window(), "pushButtonSaveAsMakro")->click(); });
    });
}

// The whole selection saved as a macro (untimed) and dropped from the
// palette onto the view: the merge with fresh ids, the renumbering and the
// paint, until the count box is up and the loop rests. The project is
// opened again afterwards, untimed. Target for 5000 under 5 s with the
// whole diagram in view.
void BM_Paste(benchmark::State &state)
{
    runPair(state, true, target(state, 0, 5000), [](Project &project, int) {
        MainWindow &window = project.window();
        timedFrom(enterText(QStringLiteral("paste")), [&] { button(window, "pushButtonSaveAsMakro")->click(); });
        QTreeWidgetItem *entry = nullptr;
        for (int i = 0; i < window.itemMakro.childCount(); ++i) {
            if (window.itemMakro.child(i)->text(0) == QLatin1String("paste"))
                entry = window.itemMakro.child(i);
        }
        if (!entry)
            return Timing();
        QTreeWidget *palette = entry->treeWidget();
        palette->clearSelection();
        palette->setCurrentItem(entry);
        entry->setSelected(true);
        QMimeData data;
        data.setData(QStringLiteral("kalvo/makro"), QByteArray());
        const QPoint at = project.emptyPoint();
        Answers answers;
        answers.startNow();
        // What the view's drop handler does with a drop from the palette.
        GraphicsView *view = project.view();
        view->dropFromPalette(palette, &data, at);
        view->setInteractive(true);
        answers.finish();
        const Timing time = timingOf(answers);
        project.reopen();
        return time;
    });
}

// A click on the zoom button, in and out on alternate rounds around the
// view's zoom.
void BM_ZoomStep(benchmark::State &state)
{
    runPair(state, true, 0, [](Project &project, int round) {
        const char *which = round % 2 == 0 ? "pushButton" : "pushButton_2";
        return timed([&] { button(project.window(), which)->click(); });
    });
}

// A rubber band from empty space over the whole view: one mouse move of it.
void BM_RubberBandMove(benchmark::State &state)
{
    runPair(state, true, 0, [](Project &project, int) { return timedLastMove(project, project.startRubberBand()); });
}

// The same rubber band's release, which leaves its items selected.
void BM_RubberBandRelease(benchmark::State &state)
{
    runPair(state, true, 0, [](Project &project, int) { return timedRelease(project, project.startRubberBand()); });
}

// The port panel, from the click on its button until it is up and the loop
// rests; it is taken away again untimed.
void BM_PortPanel(benchmark::State &state)
{
    runPair(state, false, 0, [](Project &project, int) {
        const Timing time = timed([&] { button(project.window(), "pushButtonSimulationInfo")->click(); });
        GraphicsView *view = project.view();
        if (view->panel) {
            view->panel->hide();
            delete view->panel;
            view->panel = nullptr;
        }
        bench::settle();
        return time;
    });
}

// A full repaint of the view (the first fills the caches, untimed).
// Target at the open zoom under 5 ms.
void BM_Repaint(benchmark::State &state)
{
    runPair(state, true, target(state, 5, 0), [](Project &project, int round) {
        if (round == 0)
            project.viewport()->repaint();
        return timed([&] { project.viewport()->repaint(); });
    });
}

// Closing the project through the close button and its question, from the
// answer Yes; the project is opened again afterwards, untimed.
void BM_Close(benchmark::State &state)
{
    runPair(state, false, 0, [](Project &project, int) {
        const Timing time = timedFrom(answerYes(), [&] { button(project.window(), "pushButtonClose")->click(); });
        project.reopen();
        return time;
    });
}

// Every action in both views: the argument is the ViewZoom.
void bothViews(benchmark::internal::Benchmark *b)
{
    b->ArgName("whole")->Arg(openZoom)->Arg(wholeDiagram)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_OpenPair)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFreshProcessPair)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePair)->Iterations(5)->Arg(openZoom)->ArgName("whole")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrame)->Iterations(30)->Apply(bothViews);
BENCHMARK(BM_Drop)->Iterations(30)->Apply(bothViews);
BENCHMARK(BM_Deselect)->Iterations(30)->Apply(bothViews);
BENCHMARK(BM_DeleteAll)->Iterations(6)->Apply(bothViews);
BENCHMARK(BM_Paste)->Iterations(8)->Apply(bothViews);
BENCHMARK(BM_ZoomStep)->Iterations(10)->Apply(bothViews);
BENCHMARK(BM_RubberBandMove)->Iterations(10)->Apply(bothViews);
BENCHMARK(BM_RubberBandRelease)->Iterations(10)->Apply(bothViews);
BENCHMARK(BM_MacroSave)->Iterations(3)->Apply(bothViews);
BENCHMARK(BM_PortPanel)->Iterations(3)->Apply(bothViews);
BENCHMARK(BM_Repaint)->Iterations(20)->Apply(bothViews);
BENCHMARK(BM_Close)->Iterations(4)->Apply(bothViews);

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
