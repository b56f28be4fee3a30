#pragma once

#include "logicmodul.h"

// Four digital inputs; true when every connected input is true (also when none is).
class LogicModul_AND : public LogicModul
{
public:
    LogicModul_AND(QString name, int a, int b);
    void execute() override;
};
