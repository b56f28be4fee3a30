#pragma once

#include "logicmodul.h"

// Block of a 2-channel bus input module: output k is channel k as the
// module reports it.
class LogicModul_BUS_IN_II : public LogicModul
{
public:
    LogicModul_BUS_IN_II(QString id, int a, int b);

    void execute() override {}
    void onBusData(uchar busID, QString data) override;
};
