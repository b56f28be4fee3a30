/*
 * Shows two module channels as outputs, driven by incoming bus texts alone. The bus id option is
 * read at each text, so no init is needed.
 */
#include "logicmodul_bus_in_ii.h"

#include "busdata.h"

LogicModul_BUS_IN_II::LogicModul_BUS_IN_II(QString id, int a, int b) : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_IN_II);
    for (int k = 0; k < 2; ++k)
        addOutput(0);
    BusData::addModuleOptions(*this, 2);
}

void LogicModul_BUS_IN_II::onBusData(uchar busID, QString data)
{
    BusData::receiveChannelBits(*this, 2, busID, data);
}
