#pragma once

#include "logicmodul.h"

// Counts rising edges of input 1 up to the limit "COUNT"; input 2 held true
// clears the count. The output is true while the count equals the limit.
class LogicModul_COUNT : public LogicModul
{
public:
    LogicModul_COUNT(QString name, int a, int b);

    void execute() override;

    bool lastIn1 = false;

private:
    void readOptions();

    OptionStamp m_read;
    NumberOption m_counter{QStringLiteral("CUR_COUNTER")};
    int m_limit = 0;
};
