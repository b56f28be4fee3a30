// Simulates a loaded diagram of any bytes: the project is loaded into a
// fresh diagram view as an open does, the simulation starts, and its steps
// run by hand on the fixed test clock, 10 ms apart, with the IN blocks'
// outputs switched now and then as a user's clicks do. The first byte picks
// the file form (bit 0) and the number of steps (bits 1 to 5, 1 to 32); the
// rest is the file's content. The simulation must stop cleanly and leave
// every block item editable again, with its wires whole and the diagram
// saving.
//
// It starts a GUI and answers every box the simulation shows (fuzzcreator.h).
#include "clock.h"
#include "fuzzcreator.h"
#include "graphicsitem.h"
#include "graphicsview.h"
#include "logicmodul.h"

#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int steps = 1 + ((data[0] >> 1) & 31);

    // Just before a full minute and midnight, so that time blocks see both.
    Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59, 900)));
    auto *view = new GraphicsView;
    view->load(FuzzCreator::projectText(data, size), true, QString());
    view->startSimulation();
    // The steps run here alone: no event loop runs the view's own step timer.
    for (int i = 0; i < steps && view->stepTimer.isActive(); ++i) {
        Clock::advanceMSecs(10);
        if (i % 4 == 3) {
            for (const GraphicsItem *item : qAsConst(view->items)) {
                if (item->modul->typeName() == QLatin1String("IN"))
                    view->onPortChangeState(item->modul->name(), 0);
            }
        }
        view->onSimulationStep();
    }
    if (view->stepTimer.isActive())
        view->stopSimulation();
    for (const GraphicsItem *item : qAsConst(view->items)) {
        if (!item->isMovable())
            __builtin_trap();
    }
    FuzzCreator::finish(view);
    return 0;
}
