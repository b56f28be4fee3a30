/*
 * Passes bus texts to the shared bit decoder for four channels. The decoder writes outputs[0] to
 * outputs[3], so the constructor must add four.
 */
#include "logicmodul_bus_in_iv.h"

#include "busdata.h"

LogicModul_BUS_IN_IV::LogicModul_BUS_IN_IV(QString id, int a, int b) : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_IN_IV);
    for (int k = 0; k < 4; ++k)
        addOutput(0);
    BusData::addModuleOptions(*this, 4);
}

void LogicModul_BUS_IN_IV::onBusData(uchar busID, QString data)
{
    BusData::receiveChannelBits(*this, 4, busID, data);
}
