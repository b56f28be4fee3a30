// One simulation step of a diagram of n blocks and n wires, made through the
// factory as the editor makes them: gates, timers and value blocks, each
// block fed by the ones before it. Prints blocks, wires and the time per
// step and per block; the time per block should stay flat as n grows.
//
//   build/benchmarks-bin/bench_simulation [--benchmark_filter=...]

#include "blockfactory.h"
#include "clock.h"
#include "creatorapp.h"
#include "graphicsitem.h"
#include "graphicsview.h"
#include "link.h"
#include "logicmodul.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char *const mix[] = {"AND",   "OR",    "XOR",  "INV",   "NAND",  "NOR",   "TIMER",     "TAKT",
                           "DELAY", "IMPULS", "VALUE", "COUNT", "SCHWELLE", "BEREICH", "CALC", "WEEKTIMER"};

struct BigDiagram
{
    GraphicsView view;
    int wires = 0;

    explicit BigDiagram(int n)
    {
        const int perRow = 70;
        for (int i = 0; i < n; ++i) {
            const QString type = QString::fromLatin1(mix[i % (sizeof mix / sizeof *mix)]);
            LogicModul *block = createLogicModul(type, type + QString::number(i + 1), -1, -1);
            view.createItem(block, block->name(), (i % perRow) * 140, (i / perRow) * 130);
        }
        // First every block from its neighbour before it, then further inputs
        // from blocks further back, until there are as many wires as blocks.
        for (int reach = 1; wires < n && reach < n; reach += 6) {
            for (int i = 0; i < n && wires < n; ++i) {
                GraphicsItem *to = view.items.at(i);
                GraphicsItem *from = view.items.at((i - reach + n) % n);
                for (int k = 0; to->input(k); ++k) {
                    if (!to->input(k)->isConnected()) {
                        view.onPortOutputClicked(from, 0);
                        view.onPortInputClicked(to, k);
                        ++wires;
                        break;
                    }
                }
            }
        }
    }
};

enum class Run { Plain, WithPanel, SystemClock };

// Steps on the fixed clock of the tests (10 ms per step), or on the real
// clock the editor reads.
void advance(Run run)
{
    if (run != Run::SystemClock)
        Clock::advanceMSecs(10);
}

void runSteps(benchmark::State &state, Run run)
{
    const int n = int(state.range(0));
    if (run != Run::SystemClock)
        Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(7, 59, 0)));
    auto diagram = std::make_unique<BigDiagram>(n);
    GraphicsView &view = diagram->view;
    if (run == Run::WithPanel)
        view.showSimulationInfo();
    view.startSimulation();
    view.stepTimer.stop(); // the benchmark drives the steps itself
    for (int i = 0; i < 100; ++i) { // past the start-up of timers and counters
        advance(run);
        view.onSimulationStep();
    }

    QElapsedTimer clock;
    qint64 ns = 0;
    for (auto _ : state) {
        advance(run);
        clock.start();
        view.onSimulationStep();
        ns += clock.nsecsElapsed();
    }
    const double steps = double(state.iterations());
    state.counters["blocks"] = n;
    state.counters["wires"] = diagram->wires;
    state.counters["us_per_step"] = ns / 1000.0 / steps;
    state.counters["ns_per_block"] = ns / steps / n;
    view.stopSimulation();
    Clock::useSystemClock();
}

void BM_SimulationStep(benchmark::State &state)
{
    runSteps(state, Run::Plain);
}

// The panel refreshes all its buttons after each step.
void BM_SimulationStepWithPanel(benchmark::State &state)
{
    runSteps(state, Run::WithPanel);
}

// The time blocks read the system's local time, as in the editor.
void BM_SimulationStepSystemClock(benchmark::State &state)
{
    runSteps(state, Run::SystemClock);
}

} // namespace

BENCHMARK(BM_SimulationStep)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulationStepWithPanel)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulationStepSystemClock)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The blocks and the view write debug lines; they would drown the table.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char **argv)
{
    qInstallMessageHandler(quiet);
    // Offscreen: the benchmark needs no display.
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    std::vector<char *> qtArgs{argv[0], platform, offscreen};
    int qtArgc = int(qtArgs.size());
    initCreatorResources();
    QApplication app(qtArgc, qtArgs.data());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
