// Shared by the editor's benchmarks: a diagram of n blocks and n wires made
// through the factory and the view as the editor makes them, and the
// offscreen application around a benchmark run.
#pragma once

#include "blockfactory.h"
#include "creatorapp.h"
#include "graphicsitem.h"
#include "graphicsview.h"
#include "logicmodul.h"
#include "port.h"

#include <QApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace bench {

// Gates, timers, value blocks, inputs, outputs and bus modules, in a
// shuffled order so that no type sits in a run of its own kind.
inline QStringList blockMix(int n)
{
    static const char *const mix[] = {"AND",    "OR",         "XOR",        "INV",      "NAND",   "NOR",
                                      "TIMER",  "TAKT",       "DELAY",      "IMPULS",   "VALUE",  "COUNT",
                                      "SCHWELLE", "BEREICH",  "CALC",       "WEEKTIMER", "IN",    "OUT",
                                      "BUS-IN-II", "BUS-OUT-II", "BUS-TEMP-II", "BUS-IN-IV"};
    const int kinds = int(sizeof mix / sizeof *mix);
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i % kinds;
    std::mt19937 random(20260302u);
    std::shuffle(order.begin(), order.end(), random);
    QStringList types;
    for (int kind : order)
        types << QString::fromLatin1(mix[kind]);
    return types;
}

// n blocks in rows of 70, then n wires: first every block fed from its
// neighbour before it, then further inputs from blocks further back.
inline int buildDiagram(GraphicsView &view, int n)
{
    const int perRow = 70;
    const QStringList types = blockMix(n);
    for (int i = 0; i < n; ++i) {
        LogicModul *block = createLogicModul(types.at(i), types.at(i) + QString::number(i + 1), -1, -1);
        view.createItem(block, block->name(), (i % perRow) * 140, (i / perRow) * 130 + 20);
    }
    int wires = 0;
    for (int reach = 1; wires < n && reach < n; reach += 6) {
        for (int i = 0; i < n && wires < n; ++i) {
            GraphicsItem *to = view.items.at(i);
            GraphicsItem *from = view.items.at((i - reach + n) % n);
            if (!from->output(0))
                continue;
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
    return wires;
}

// The blocks and the view write debug lines, the offscreen platform a note
// per shown window; they would drown the table.
inline void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || message.contains(QLatin1String("propagateSizeHints")))
        return;
    fprintf(stderr, "%s\n", qPrintable(message));
}

// Runs the registered benchmarks inside an offscreen application.
inline int runBenchmarks(int argc, char **argv)
{
    qInstallMessageHandler(quiet);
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

} // namespace bench
