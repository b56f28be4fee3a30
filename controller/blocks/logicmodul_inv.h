#pragma once

#include "logicmodul.h"

// Inverter: the negation of its one input.
class LogicModul_INV : public LogicModul
{
public:
    LogicModul_INV(QString name, int a, int b);
    void execute() override;
};
