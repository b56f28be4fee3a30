#pragma once

#include "logicmodul.h"

#include <QTime>

// Block of a 2-channel temperature module: asks the module for its
// readings every 5 seconds and puts each out in degrees (tenths / 10).
class LogicModul_BUS_TEMP_II : public LogicModul
{
public:
    LogicModul_BUS_TEMP_II(QString id, int a, int b);

    void execute() override;
    void onBusData(uchar busID, QString data) override;

    quint8 busId = 0; // cached in the first step of the block's life
    QTime pollTime;
    bool firstRun = true;
};
