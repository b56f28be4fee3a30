/*
 * Sends a channel mark to the module on a rising input and puts the two counts it reports on the
 * outputs. The bus id cached by init serves both directions.
 */
#include "logicmodul_bus_freq_ii.h"

#include "busdata.h"

LogicModul_BUS_FREQ_II::LogicModul_BUS_FREQ_II(QString id, int a, int b)
    : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_FREQ_II);
    addInput(0);
    addInput(0);
    addOutput(1);
    addOutput(1);
    BusData::addModuleOptions(*this, 2);
}

void LogicModul_BUS_FREQ_II::init()
{
    busId = quint8(BusData::busIdOption(*this));
}

void LogicModul_BUS_FREQ_II::execute()
{
    const bool in1 = inputs[0]->isTrue();
    const bool in2 = inputs[1]->isTrue();
    // The first byte marks channel 1 and the second channel 2; if both inputs rise in one step,
    // two separate texts are sent.
    if (!lastIn1 && in1)
        emit sendBusData(busId, QStringLiteral("0100"), true);
    if (!lastIn2 && in2)
        emit sendBusData(busId, QStringLiteral("0001"), true);
    lastIn1 = in1;
    lastIn2 = in2;
}

void LogicModul_BUS_FREQ_II::onBusData(uchar busID, QString data)
{
    if (busID != busId)
        return;
    // Each channel takes eight digits: "0000000A00000014" gives 10 and 20.
    for (int i = 0; i < 2; ++i) {
        // Each field must fit a signed 32-bit number; a larger one reads 0.
        quint32 v = BusData::hexField(data, 8 * i, 8);
        if (v > 0x7FFFFFFFu)
            v = 0;
        outputs[i]->setValue(double(v));
    }
}
