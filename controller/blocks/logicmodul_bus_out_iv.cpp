/*
 * Sends the state of four digital inputs over the bus; each step passes the stored send state to
 * the shared BusData::outputMaskStep.
 */
#include "logicmodul_bus_out_iv.h"

#include "busdata.h"

LogicModul_BUS_OUT_IV::LogicModul_BUS_OUT_IV(QString id, int a, int b) : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_OUT_IV);
    for (int k = 0; k < 4; ++k)
        addInput(0);
    BusData::addModuleOptions(*this, 4);
}

void LogicModul_BUS_OUT_IV::execute()
{
    BusData::outputMaskStep(*this, 4, busId, sendTime, firstRun, lastMask);
}
