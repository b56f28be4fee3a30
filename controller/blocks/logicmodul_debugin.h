#pragma once

#include "logicmodul.h"

// The diagram's input that the user operates during a simulation: a switch,
// a push button (falls back after eleven steps) or an analog value. The
// editor writes its output port.
class LogicModul_DEBUGIN : public LogicModul
{
public:
    LogicModul_DEBUGIN(QString name, int a, int b);
    void execute() override;
    void init() override;

    // Steps counted while a push button's output is true.
    int pressSteps = 0;
    // The option "TYPE" as read by init: 0 switch, 10 push button, 1 analog.
    int inputType = 0;
};
