#pragma once

#include "logicmodul.h"

// A value stepped by rising edges (input 1 up, input 2 down), set from input 3
// when that changes, and held between MIN and MAX.
class LogicModul_VALUE : public LogicModul
{
public:
    LogicModul_VALUE(QString name, int a, int b);
    void execute() override;

    bool lastIn1 = false;
    bool lastIn2 = false;
    double lastIn3 = 0;

private:
    void readOptions();

    OptionStamp m_read;
    double m_increment = 0;
    double m_max = 0;
    double m_min = 0;
};
