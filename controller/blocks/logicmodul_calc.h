#pragma once

#include "logicmodul.h"

// Adds, subtracts, multiplies or divides its two inputs.
class LogicModul_CALC : public LogicModul
{
public:
    LogicModul_CALC(QString name, int a, int b);
    void execute() override;

private:
    OptionStamp m_read;
    bool m_hasOperation = false;
    int m_operation = 0;
};
