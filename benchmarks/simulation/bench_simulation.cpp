// One simulation step of a diagram of n blocks and 1.75 n wires, made
// through the factory as the editor makes them: gates, timers, value
// blocks, inputs, outputs, bus modules and text blocks in a shuffled order,
// each block fed by the ones before it. Prints blocks, wires and the time
// per step and per block; the time per block should stay flat as n grows.
// BM_SimulationStepShown steps a shown view and times each step until the
// event loop has come to rest after it, the repaint of the wires whose
// colour changed included; BM_SimulationStepWithPanel does the same with
// the port panel open. BM_SimulationStepPair steps a 500- and a 5000-block
// diagram in one run and prints the ratio of their times per block (flat
// is 1) and the 5000-block step against its target of 0.25 ms (below 1
// meets it).
//
//   build/benchmarks-bin/bench_simulation [--benchmark_filter=...]

#include "bigdiagram.h"
#include "settle.h"

#include "clock.h"

#include <QElapsedTimer>

#include <memory>

namespace {

struct BigDiagram
{
    GraphicsView view;
    int wires = 0;

    explicit BigDiagram(int n) { wires = bench::buildDiagram(view, n); }
};

enum class Run { Plain, WithPanel, SystemClock, Shown };

// Steps on the fixed clock of the tests (10 ms per step), or on the real
// clock the editor reads.
void advance(Run run)
{
    if (run != Run::SystemClock)
        Clock::advanceMSecs(10);
}

std::unique_ptr<BigDiagram> startedDiagram(int n, Run run)
{
    auto diagram = std::make_unique<BigDiagram>(n);
    GraphicsView &view = diagram->view;
    if (run == Run::Shown) {
        view.resize(1280, 800);
        view.show();
    }
    if (run == Run::WithPanel)
        view.showSimulationInfo();
    view.startSimulation();
    view.stepTimer.stop(); // the benchmark drives the steps itself
    for (int i = 0; i < 100; ++i) { // past the start-up of timers and counters
        advance(run);
        view.onSimulationStep();
    }
    return diagram;
}

qint64 timedStep(GraphicsView &view, Run run)
{
    advance(run);
    QElapsedTimer clock;
    clock.start();
    view.onSimulationStep();
    if (run == Run::Shown || run == Run::WithPanel)
        bench::settle();
    return clock.nsecsElapsed();
}

void runSteps(benchmark::State &state, Run run)
{
    const int n = int(state.range(0));
    if (run != Run::SystemClock)
        Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(7, 59, 0)));
    auto diagram = startedDiagram(n, run);
    bench::settle();
    bench::ViewPaintCounter paints;
    qint64 ns = 0;
    for (auto _ : state)
        ns += timedStep(diagram->view, run);
    const double steps = double(state.iterations());
    state.counters["blocks"] = n;
    state.counters["wires"] = diagram->wires;
    state.counters["us_per_step"] = ns / 1000.0 / steps;
    state.counters["ns_per_block"] = ns / steps / n;
    if (run == Run::Shown)
        state.counters["paints_per_step"] = double(paints.paints) / steps;
    diagram->view.stopSimulation();
    diagram.reset();
    bench::settle(); // what the view left to deleteLater goes before the next run
    Clock::useSystemClock();
}

void BM_SimulationStep(benchmark::State &state)
{
    runSteps(state, Run::Plain);
}

// The panel refreshes all its buttons after each step; each step waits
// until the event loop has come to rest after it, the panel's repaint
// included.
void BM_SimulationStepWithPanel(benchmark::State &state)
{
    runSteps(state, Run::WithPanel);
}

// The time blocks read the system's local time, as in the editor.
void BM_SimulationStepSystemClock(benchmark::State &state)
{
    runSteps(state, Run::SystemClock);
}

// The view shown at the zoom it opens with; each step waits for its repaint.
void BM_SimulationStepShown(benchmark::State &state)
{
    runSteps(state, Run::Shown);
}

// Steps of a diagram whose blocks are back in the caches: one step
// untimed, then `steps` timed.
qint64 warmSteps(GraphicsView &view, int steps)
{
    timedStep(view, Run::Plain);
    qint64 ns = 0;
    for (int i = 0; i < steps; ++i)
        ns += timedStep(view, Run::Plain);
    return ns;
}

// 500 and 5000 blocks stepped in turn in one run, each in a row of warm steps.
void BM_SimulationStepPair(benchmark::State &state)
{
    const int steps = 10;
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(7, 59, 0)));
    auto small = startedDiagram(500, Run::Plain);
    auto large = startedDiagram(5000, Run::Plain);
    qint64 ns500 = 0;
    qint64 ns5000 = 0;
    for (auto _ : state) {
        ns500 += warmSteps(small->view, steps);
        ns5000 += warmSteps(large->view, steps);
    }
    const double timed = double(state.iterations()) * steps;
    state.counters["ns_per_block_500"] = ns500 / timed / 500;
    state.counters["ns_per_block_5000"] = ns5000 / timed / 5000;
    state.counters["ratio_5000_500"] = (ns5000 / 5000.0) / (ns500 / 500.0);
    state.counters["us_5000"] = ns5000 / 1000.0 / timed;
    state.counters["vs_target"] = ns5000 / 1000.0 / timed / 250;
    small->view.stopSimulation();
    large->view.stopSimulation();
    Clock::useSystemClock();
}

} // namespace

BENCHMARK(BM_SimulationStep)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulationStepWithPanel)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulationStepShown)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulationStepSystemClock)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulationStepPair)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
