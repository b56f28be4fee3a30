#pragma once

#include "logicmodul.h"

// Two digital inputs; true when exactly one of them is true.
class LogicModul_XOR : public LogicModul
{
public:
    LogicModul_XOR(QString name, int a, int b);
    void execute() override;
};
