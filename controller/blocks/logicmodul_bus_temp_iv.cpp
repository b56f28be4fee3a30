/*
 * Polls the module from execute through BusData::pollStep; answers arrive separately in onBusData,
 * which drops data for other bus ids before the four fields are read.
 */
#include "logicmodul_bus_temp_iv.h"

#include "busdata.h"

LogicModul_BUS_TEMP_IV::LogicModul_BUS_TEMP_IV(QString id, int a, int b) : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_TEMP_IV);
    for (int k = 0; k < 4; ++k)
        addOutput(1);
    BusData::addModuleOptions(*this, 4);
}

void LogicModul_BUS_TEMP_IV::execute()
{
    BusData::pollStep(*this, busId, pollTime, firstRun);
}

void LogicModul_BUS_TEMP_IV::onBusData(uchar busID, QString data)
{
    if (busID != busId)
        return;
    BusData::receiveTenthsFields(*this, 4, data);
}
