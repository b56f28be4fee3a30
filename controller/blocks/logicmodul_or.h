#pragma once

#include "logicmodul.h"

// Four digital inputs; true when a connected input is true.
class LogicModul_OR : public LogicModul
{
public:
    LogicModul_OR(QString name, int a, int b);
    void execute() override;
};
