// Shared by the editor's benchmarks: a diagram of n blocks and 1.75 n wires
// made through the factory and the view as the editor makes them, and the
// offscreen application around a benchmark run.
#pragma once

#include "blockfactory.h"
#include "creatorapp.h"
#include "graphicsitem.h"
#include "graphicslink.h"
#include "graphicsview.h"
#include "link.h"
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

// Gates, timers, value blocks, inputs, outputs, bus modules and text
// blocks, in a shuffled order so that no type sits in a run of its own
// kind. The gates of four inputs come twice: they are most of a real
// diagram and give it the inputs for 1.75 wires a block.
inline QStringList blockMix(int n)
{
    static const char *const mix[] = {"AND",    "OR",         "XOR",        "INV",      "NAND",   "NOR",
                                      "TIMER",  "TAKT",       "DELAY",      "IMPULS",   "VALUE",  "COUNT",
                                      "SCHWELLE", "BEREICH",  "CALC",       "WEEKTIMER", "IN",    "OUT",
                                      "BUS-IN-II", "BUS-OUT-II", "BUS-TEMP-II", "BUS-IN-IV", "TXT",
                                      "AND",    "OR",         "NAND",       "NOR"};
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

// The notes users write on their diagrams. The text field of a text block
// takes one line, so a note of a few lines' worth of words shows as one
// wide line.
inline QString noteText(int i)
{
    static const char *const notes[] = {
        "Flur EG: Bewegungsmelder schaltet das Licht, nachts nur gedimmt",
        "Heizung Bad: Sollwert morgens 22 Grad, tagsueber 19 Grad, am Wochenende bis 10 Uhr 22 Grad",
        "Rollladen Sued: zu bei Sonne ueber Schwelle und Temperatur innen ueber 24 Grad, auf bei Wind",
        "Alarm",
        "Garage: Tor offen laenger als 10 Minuten meldet per Mail, nach 30 Minuten Hupe"};
    return QString::fromLatin1(notes[i % int(sizeof notes / sizeof *notes)]);
}

// Blocks in rows of 70 cells of 140 by 130 points; a block sits at the top
// of its cell, the free band below it carries wires along the row.
constexpr int cellsPerRow = 70;
constexpr int cellWidth = 140;
constexpr int cellHeight = 130;
constexpr int topMargin = 20;
// Heights in the band below a block's top, under its picture (at most 50
// high) and over the labels of the next row (from 110): two, so that the
// wire's middle segment never shrinks to nothing.
constexpr int inputBand = 70;
constexpr int outputBand = 90;

// Drags a horizontal segment of a wire up or down to height y, as the user
// does: the segment and its neighbours take their new lines when it is let go.
inline void dragSegment(GraphicsLink *segment, double y)
{
    segment->lineAtPress = segment->line();
    const QLineF was = segment->line();
    const QPointF p1(was.x1(), GraphicsLink::snap(y));
    const QPointF p2(was.x2(), GraphicsLink::snap(y));
    segment->setLine(QLineF(p1, p2));
    emit segment->onPosChange(p1, p2);
}

// Turns a fresh wire of two corners into one of four that runs along the
// free bands below its two blocks: its segment at the input is dragged into
// the band below the input's block, the one at the output into the band
// below the output's block.
inline void routeThroughBands(Link *link, const GraphicsItem *from, const GraphicsItem *to)
{
    dragSegment(link->segments.first(), to->y() + inputBand);
    dragSegment(link->segments.last(), from->y() + outputBand);
}

// n blocks (one in 27 a text block with a note), then 1.75 n wires:
// first every block fed from its neighbour before it, then further inputs
// from blocks further back; every third wire has four corners.
inline int buildDiagram(GraphicsView &view, int n)
{
    const QStringList types = blockMix(n);
    for (int i = 0; i < n; ++i) {
        LogicModul *block = createLogicModul(types.at(i), types.at(i) + QString::number(i + 1), -1, -1);
        GraphicsItem *item = view.createItem(block, block->name(), (i % cellsPerRow) * cellWidth,
                                             (i / cellsPerRow) * cellHeight + topMargin);
        if (types.at(i) == QLatin1String("TXT")) {
            block->setOption(QStringLiteral("TEXT"), noteText(i));
            item->updateToolTip();
        }
    }
    const int target = n * 7 / 4;
    int wires = 0;
    for (int reach = 1; wires < target && reach < n; reach += 6) {
        for (int i = 0; i < n && wires < target; ++i) {
            GraphicsItem *to = view.items.at(i);
            GraphicsItem *from = view.items.at((i - reach + n) % n);
            if (!from->output(0))
                continue;
            for (int k = 0; to->input(k); ++k) {
                if (!to->input(k)->isConnected()) {
                    view.onPortOutputClicked(from, 0);
                    view.onPortInputClicked(to, k);
                    if (wires % 3 == 2)
                        routeThroughBands(view.links.last(), from, to);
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
    if (type == QtDebugMsg || type == QtInfoMsg || message.contains(QLatin1String("propagateSizeHints")) ||
        message.startsWith(QLatin1String("This plugin does not support")))
        return;
    fprintf(stderr, "%s\n", qPrintable(message));
}

// Runs `body` inside a quiet offscreen application made for the program
// `program` and gives its result.
template <typename Body>
int withApplication(char *program, Body body)
{
    qInstallMessageHandler(quiet);
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    std::vector<char *> qtArgs{program, platform, offscreen};
    int qtArgc = int(qtArgs.size());
    initCreatorResources();
    QApplication app(qtArgc, qtArgs.data());
    return body();
}

// Runs the registered benchmarks inside an offscreen application.
inline int runBenchmarks(int argc, char **argv)
{
    return withApplication(argv[0], [&] {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}

} // namespace bench
