#pragma once

#include "logicmodul.h"

// A one-second square wave in phase with the wall clock: true in the second
// half of each second.
class LogicModul_TAKT : public LogicModul
{
public:
    LogicModul_TAKT(QString name, int a, int b);

    void execute() override;
};
