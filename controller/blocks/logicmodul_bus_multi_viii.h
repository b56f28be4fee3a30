#pragma once

#include "logicmodul.h"

#include <QTime>

// Block of the 8-channel multi module: sends the state of its inputs, one
// 16-bit field each, and puts out the module's eight values in tenths.
class LogicModul_BUS_MULTI_VIII : public LogicModul
{
public:
    LogicModul_BUS_MULTI_VIII(QString id, int a, int b);

    void execute() override;
    void onBusData(uchar busID, QString data) override;
    void sendInputs();

    quint8 busId = 0; // cached in the first step of the block's life
    QTime sendTime;
    bool firstRun = true;
    quint8 lastBits = 0;
};
