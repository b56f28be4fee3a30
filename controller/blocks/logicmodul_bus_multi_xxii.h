#pragma once

#include "logicmodul.h"

#include <QTime>

// Block of the 22-channel multi module. Channels 1 to 8 and 15 to 22 travel
// as bits of two bytes, channels 9 to 14 as 16-bit fields (values in tenths
// from the module).
class LogicModul_BUS_MULTI_XXII : public LogicModul
{
public:
    static constexpr int channels = 22;

    LogicModul_BUS_MULTI_XXII(QString id, int a, int b);

    void init() override;
    void execute() override;
    void onBusData(uchar busID, QString data) override;

    bool lastIn[channels] = {};
    QTime sendTime; // the beat of the periodic send, started by the constructor
    int busId = 0;  // read whole at each run start
};
