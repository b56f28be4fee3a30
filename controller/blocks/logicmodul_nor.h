#pragma once

#include "logicmodul.h"

// Four digital inputs; the negation of OR over the connected inputs.
class LogicModul_NOR : public LogicModul
{
public:
    LogicModul_NOR(QString name, int a, int b);
    void execute() override;
};
