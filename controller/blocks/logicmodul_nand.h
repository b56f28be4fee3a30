#pragma once

#include "logicmodul.h"

// Four digital inputs; the negation of AND over the connected inputs.
class LogicModul_NAND : public LogicModul
{
public:
    LogicModul_NAND(QString name, int a, int b);
    void execute() override;
};
