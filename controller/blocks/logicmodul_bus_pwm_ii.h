#pragma once

#include "logicmodul.h"

#include <QTime>

// Block of the two-channel LED dimmer: sends the low byte of each input at
// each change of their whole values and again after more than 5000 ms.
class LogicModul_BUS_PWM_II : public LogicModul
{
public:
    LogicModul_BUS_PWM_II(QString id, int a, int b);

    void execute() override;

    QTime sendTime; // null until the first send
    qint32 lastPwm1 = 0;
    qint32 lastPwm2 = 0;
};
