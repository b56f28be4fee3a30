#pragma once

#include "logicmodul.h"

// Stands for a timer kept elsewhere, known by its "ID". Its step leaves the
// output alone: the output is switched from outside (by hand in the simulation).
class LogicModul_WEBTIMER : public LogicModul
{
public:
    LogicModul_WEBTIMER(QString name, int a, int b);

    void execute() override {}
};
