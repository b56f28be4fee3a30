/*
 * Exchanges a mixed frame with a module: two bytes of switch states followed by six 16-bit fields,
 * in both directions. Each step compares the inputs with the previous step and sends the whole
 * frame on a change or when the resend period has passed. Init reads the bus id again, while the
 * resend clock starts in the constructor.
 */
#include "logicmodul_bus_multi_xxii.h"

#include "busdata.h"
#include "clock.h"

LogicModul_BUS_MULTI_XXII::LogicModul_BUS_MULTI_XXII(QString id, int a, int b)
    : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_MULTI_XXII);
    for (int k = 0; k < channels; ++k)
        addInput(0);
    for (int k = 0; k < channels; ++k)
        addOutput(1);
    sendTime = Clock::currentTime();
    BusData::addModuleOptions(*this, channels);
}

void LogicModul_BUS_MULTI_XXII::init()
{
    busId = BusData::busIdOption(*this);
}

void LogicModul_BUS_MULTI_XXII::execute()
{
    bool changed = false;
    // The loop runs to the end even after a change is found, because each lastIn entry must be
    // updated; a skipped one would report the same change again in the next step.
    for (int k = 0; k < channels; ++k) {
        const bool in = inputs[k]->isTrue();
        if (in != lastIn[k])
            changed = true;
        lastIn[k] = in;
    }
    // The periodic send keeps its own beat; sends on change do not move it.
    if (BusData::elapsedMSecs(sendTime) > BusData::resendMSecs)
        sendTime = Clock::currentTime();
    else if (!changed)
        return;

    // Inputs 1-8 as a byte, inputs 15-22 as a byte, then inputs 9-14 as fields.
    QString text = BusData::hex2(BusData::inputBits(*this, 1, 8)) + BusData::hex2(BusData::inputBits(*this, 15, 8));
    // With the two bytes this makes 28 characters; a true input is "0001".
    for (int k = 9; k <= 14; ++k)
        text += BusData::hex4(inputs[k - 1]->isTrue() ? 1 : 0);
    emit sendBusData(quint8(busId), text, true);
}

void LogicModul_BUS_MULTI_XXII::onBusData(uchar busID, QString data)
{
    if (int(busID) != busId)
        return;
    // "018000FA" sets outputs 1 and 22 to true and output 9 to 25.0; the fields missing after it
    // read 0.
    const uint low = BusData::hexField(data, 0, 2) & 0xFF;
    const uint high = BusData::hexField(data, 2, 2) & 0xFF;
    for (int k = 0; k < 8; ++k) {
        outputs[k]->setValue(bool((low >> k) & 1));
        outputs[14 + k]->setValue(bool((high >> k) & 1));
    }
    // The six fields start at character 4, after the two bytes, and fill outputs 9 to 14.
    for (int j = 0; j < 6; ++j)
        outputs[8 + j]->setValue(BusData::signedTenths(BusData::hexField(data, 4 + 4 * j, 4)));
}
