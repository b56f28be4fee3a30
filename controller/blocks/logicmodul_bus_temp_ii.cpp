/*
 * Polls the module from execute through BusData::pollStep; answers arrive separately in onBusData,
 * which drops data for other bus ids before the two fields are read.
 */
#include "logicmodul_bus_temp_ii.h"

#include "busdata.h"

LogicModul_BUS_TEMP_II::LogicModul_BUS_TEMP_II(QString id, int a, int b) : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_TEMP_II);
    for (int k = 0; k < 2; ++k)
        addOutput(1);
    BusData::addModuleOptions(*this, 2);
}

void LogicModul_BUS_TEMP_II::execute()
{
    BusData::pollStep(*this, busId, pollTime, firstRun);
}

void LogicModul_BUS_TEMP_II::onBusData(uchar busID, QString data)
{
    if (busID != busId)
        return;
    BusData::receiveTenthsFields(*this, 2, data);
}
