/*
 * Passes bus texts to the shared bit decoder for eight channels; "81" sets outputs 1 and 8 and
 * clears the others.
 */
#include "logicmodul_bus_in_viii.h"

#include "busdata.h"

LogicModul_BUS_IN_VIII::LogicModul_BUS_IN_VIII(QString id, int a, int b) : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_IN_VIII);
    for (int k = 0; k < 8; ++k)
        addOutput(0);
    BusData::addModuleOptions(*this, 8);
}

void LogicModul_BUS_IN_VIII::onBusData(uchar busID, QString data)
{
    BusData::receiveChannelBits(*this, 8, busID, data);
}
