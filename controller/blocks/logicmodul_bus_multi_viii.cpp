/*
 * Sends eight inputs to the module on change or after more than 5000 ms, and puts eight returned
 * readings on the outputs. The bus id is cached in the first step, so later edits of the option do
 * not reach this block.
 */
#include "logicmodul_bus_multi_viii.h"

#include "busdata.h"
#include "clock.h"

LogicModul_BUS_MULTI_VIII::LogicModul_BUS_MULTI_VIII(QString id, int a, int b)
    : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_MULTI_VIII);
    for (int k = 0; k < 8; ++k)
        addInput(0);
    for (int k = 0; k < 8; ++k)
        addOutput(1);
    BusData::addModuleOptions(*this, 8);
}

void LogicModul_BUS_MULTI_VIII::execute()
{
    if (firstRun) {
        busId = quint8(BusData::busIdOption(*this));
        sendTime = Clock::currentTime();
        firstRun = false;
    }
    const qint64 elapsed = BusData::elapsedMSecs(sendTime);
    const quint8 bits = quint8(BusData::inputBits(*this, 1, 8));
    if (bits != lastBits || elapsed > BusData::resendMSecs)
        sendInputs();
    lastBits = bits;
}

void LogicModul_BUS_MULTI_VIII::sendInputs()
{
    QString text;
    // Eight fields of four digits, input 1 first: with only input 2 true the text starts
    // "00000001" and continues with zeros, 32 characters in all.
    for (int k = 0; k < 8; ++k)
        text += BusData::hex4(inputs[k]->isTrue() ? 1 : 0);
    emit sendBusData(busId, text, true);
    sendTime = Clock::currentTime();
}

void LogicModul_BUS_MULTI_VIII::onBusData(uchar busID, QString data)
{
    if (busID != busId)
        return;
    BusData::receiveTenthsFields(*this, 8, data);
}
