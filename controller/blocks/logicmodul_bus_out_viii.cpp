/*
 * Sends the state of eight digital inputs over the bus; each step passes the stored send state to
 * the shared BusData::outputMaskStep.
 */
#include "logicmodul_bus_out_viii.h"

#include "busdata.h"

LogicModul_BUS_OUT_VIII::LogicModul_BUS_OUT_VIII(QString id, int a, int b) : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_OUT_VIII);
    for (int k = 0; k < 8; ++k)
        addInput(0);
    BusData::addModuleOptions(*this, 8);
}

void LogicModul_BUS_OUT_VIII::execute()
{
    BusData::outputMaskStep(*this, 8, busId, sendTime, firstRun, lastMask);
}
