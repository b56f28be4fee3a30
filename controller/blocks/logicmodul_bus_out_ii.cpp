/*
 * Sends the state of two digital inputs over the bus; each step passes the stored send state to
 * the shared BusData::outputMaskStep.
 */
#include "logicmodul_bus_out_ii.h"

#include "busdata.h"

LogicModul_BUS_OUT_II::LogicModul_BUS_OUT_II(QString id, int a, int b) : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_OUT_II);
    for (int k = 0; k < 2; ++k)
        addInput(0);
    BusData::addModuleOptions(*this, 2);
}

void LogicModul_BUS_OUT_II::execute()
{
    BusData::outputMaskStep(*this, 2, busId, sendTime, firstRun, lastMask);
}
