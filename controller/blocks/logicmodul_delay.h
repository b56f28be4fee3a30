#pragma once

#include "logicmodul.h"

#include <QTime>

// Switch-on and switch-off delay in whole seconds, counted on a one-second
// grid that starts when the block is made.
class LogicModul_DELAY : public LogicModul
{
public:
    LogicModul_DELAY(QString name, int a, int b);

    void init() override;
    void execute() override;

    bool lastIn1 = false;
    int onCountdown = 0;
    int offCountdown = 0;
    int startDelay = 0;
    int stopDelay = 0;
    QTime secondTick;
};
