#pragma once

#include "logicmodul.h"

// Block of the two-channel pulse/frequency module: puts out the module's two
// 32-bit channel values and marks a channel to the module when its input rises.
class LogicModul_BUS_FREQ_II : public LogicModul
{
public:
    LogicModul_BUS_FREQ_II(QString id, int a, int b);

    void init() override;
    void execute() override;
    void onBusData(uchar busID, QString data) override;

    quint8 busId = 0; // read at each run start
    bool lastIn1 = false;
    bool lastIn2 = false;
};
