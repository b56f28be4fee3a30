#pragma once

#include "logicmodul.h"

// Output terminal of a diagram: receives one analog value.
class LogicModul_OUT : public LogicModul
{
public:
    LogicModul_OUT(QString name, int a, int b);
    void execute() override;
};
