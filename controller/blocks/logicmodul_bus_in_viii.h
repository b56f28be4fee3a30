#pragma once

#include "logicmodul.h"

// Block of a 8-channel bus input module: output k is channel k as the
// module reports it.
class LogicModul_BUS_IN_VIII : public LogicModul
{
public:
    LogicModul_BUS_IN_VIII(QString id, int a, int b);

    void execute() override {}
    void onBusData(uchar busID, QString data) override;
};
