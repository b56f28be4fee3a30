#pragma once

#include "logicmodul.h"

#include <QTime>

// Block of a 2-channel bus output module: sends the mask of its inputs at
// each change and again after more than 5000 ms without a send.
class LogicModul_BUS_OUT_II : public LogicModul
{
public:
    LogicModul_BUS_OUT_II(QString id, int a, int b);

    void execute() override;

    quint8 busId = 0; // cached in the first step of the block's life
    QTime sendTime;
    bool firstRun = true;
    quint8 lastMask = 0;
};
