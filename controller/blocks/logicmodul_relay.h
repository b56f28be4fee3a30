#pragma once

#include "logicmodul.h"

// Passes input 1 while input 3 is true, else input 2.
class LogicModul_RELAY : public LogicModul
{
public:
    LogicModul_RELAY(QString name, int a, int b);
    void execute() override;
};
