#pragma once

#include "logicmodul.h"

// A text label on the diagram; no ports.
class LogicModul_TXT : public LogicModul
{
public:
    LogicModul_TXT(QString name, int a, int b);
    void execute() override;
};
